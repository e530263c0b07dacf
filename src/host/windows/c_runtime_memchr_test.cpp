#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

const void* firstByByte(const unsigned char* p, unsigned char wanted, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (p[i] == wanted) return p + i;
  }
  return nullptr;
}

// Every length up to past two 64-byte steps, at every start modulo 16, with
// the byte nowhere, once, twice, just past the end, and as a value above 127
// passed as a negative int.
TEST(CRuntimeMemchr, FindsTheFirstOfTheByteWithinTheCountOnly) {
  std::vector<unsigned char> bytes(256 + 16);
  for (const unsigned char wanted :
       {static_cast<unsigned char>(26), static_cast<unsigned char>(0xF0)}) {
    const int asInt = wanted == 0xF0 ? -16 : wanted;
    for (std::size_t start = 0; start < 16; ++start) {
      for (std::size_t count = 0; count <= 150; ++count) {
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

}  // namespace
