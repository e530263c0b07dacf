#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const void* firstByByte(const unsigned char* p, unsigned char wanted, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (p[i] == wanted) return p + i;
  }
  return nullptr;
}

// Every length up to past four 64-byte steps, at every start modulo 16, with
// the byte nowhere, once, twice, just past the end, and as a value above 127
// passed as a negative int.
TEST(CRuntimeMemchr, FindsTheFirstOfTheByteWithinTheCountOnly) {
  std::vector<unsigned char> bytes(320 + 16);
  for (const unsigned char wanted :
       {static_cast<unsigned char>(26), static_cast<unsigned char>(0xF0)}) {
    const int asInt = wanted == 0xF0 ? -16 : wanted;
    for (std::size_t start = 0; start < 16; ++start) {
      for (std::size_t count = 0; count <= 320; ++count) {
        const unsigned char* p = bytes.data() + start;
        std::vector<std::size_t> places{count, count + 1};  // none within the count
        for (std::size_t at = 0; at < count; at += 7) places.push_back(at);
        if (count > 0) places.push_back(count - 1);
        for (const std::size_t at : places) {
          std::fill(bytes.begin(), bytes.end(), static_cast<unsigned char>('a'));
          bytes[start + at] = wanted;
          if (at + 3 < count) bytes[start + at + 3] = wanted;  // a later one is not taken
          ASSERT_EQ(std::memchr(p, asInt, count), firstByByte(p, wanted, count))
              << "start " << start << " count " << count << " at " << at;
        }
      }
    }
  }
}

// A count past the end of what may be read, as for a string that holds the
// byte: nothing after the byte's own 16-byte block is touched.
TEST(CRuntimeMemchr, ReadsNoPageAfterTheMatch) {
  SYSTEM_INFO system;
  ::GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
  auto* pages = static_cast<unsigned char*>(
      ::VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD was = 0;
  ASSERT_TRUE(::VirtualProtect(pages + page, page, PAGE_NOACCESS, &was));
  std::memset(pages, 'a', page);
  for (const std::size_t back : {1, 2, 15, 16, 17, 63, 64, 65, 200}) {
    unsigned char* const last = pages + page - 1;
    *last = 26;
    EXPECT_EQ(std::memchr(last - back + 1, 26, std::size_t{1} << 40), last) << back;
    EXPECT_EQ(std::memchr(pages + 3, 26, page - 3), last) << back;
    *last = 'a';
  }
  ::VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace
