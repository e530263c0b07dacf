// Times the ways a Windows program may read one file on several threads, as
// the split scan does: chunk after chunk, 64 per thread, taken in turn.
//   x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -o windows_reads.exe
//   bench/windows_reads.cpp wine windows_reads.exe WAY THREADS READ_KIB FILE
// WAY: own-pointer (a synchronous handle per thread, read at its file
// pointer: what the Windows host does), own-offset (the same handles, each
// read at an OVERLAPPED offset), shared-offset (one synchronous handle, an
// OVERLAPPED offset), overlapped (one overlapped handle, an event per read),
// mapping (a view per chunk, copied out in reads of the size).

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

HANDLE openAgain(HANDLE file, DWORD flags) {
  return ::ReOpenFile(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      flags);
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "windows_reads: %s failed (%lu)\n", what, ::GetLastError());
  std::exit(1);
}

struct Reads {
  std::string way;
  HANDLE file = nullptr;  // the one all threads share, or the one to open again
  HANDLE mapping = nullptr;
  std::uint64_t size = 0;
  std::uint64_t chunkBytes = 0;
  std::size_t readBytes = 0;
  std::atomic<std::uint64_t> nextChunk{0};
  std::atomic<std::uint64_t> checksum{0};  // keeps the reads from being dropped
};

void readMapped(Reads& reads, std::uint64_t from, std::uint64_t to, std::vector<char>& buffer) {
  SYSTEM_INFO system;
  ::GetSystemInfo(&system);
  const std::uint64_t at = from / system.dwAllocationGranularity * system.dwAllocationGranularity;
  const auto* view = static_cast<const char*>(
      ::MapViewOfFile(reads.mapping, FILE_MAP_READ, static_cast<DWORD>(at >> 32),
                      static_cast<DWORD>(at), static_cast<SIZE_T>(to - at)));
  if (view == nullptr) fail("MapViewOfFile");
  for (std::uint64_t p = from; p < to; p += reads.readBytes) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(reads.readBytes, to - p));
    std::memcpy(buffer.data(), view + (p - at), n);
    reads.checksum += static_cast<unsigned char>(buffer[0]);
  }
  ::UnmapViewOfFile(view);
}

void readChunks(Reads& reads) {
  std::vector<char> buffer(reads.readBytes);
  const bool ownHandle = reads.way == "own-pointer" || reads.way == "own-offset";
  const HANDLE handle = ownHandle ? openAgain(reads.file, 0) : reads.file;
  if (handle == INVALID_HANDLE_VALUE) fail("ReOpenFile");
  for (std::uint64_t chunk; (chunk = reads.nextChunk++) * reads.chunkBytes < reads.size;) {
    const std::uint64_t from = chunk * reads.chunkBytes;
    const std::uint64_t to = std::min(reads.size, from + reads.chunkBytes);
    if (reads.way == "mapping") {
      readMapped(reads, from, to, buffer);
      continue;
    }
    if (reads.way == "own-pointer") {
      LARGE_INTEGER at{};
      at.QuadPart = static_cast<LONGLONG>(from);
      if (!::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) fail("SetFilePointerEx");
    }
    for (std::uint64_t p = from; p < to; p += reads.readBytes) {
      const auto asked = static_cast<DWORD>(std::min<std::uint64_t>(reads.readBytes, to - p));
      DWORD got = 0;
      OVERLAPPED request{};
      request.Offset = static_cast<DWORD>(p);
      request.OffsetHigh = static_cast<DWORD>(p >> 32);
      bool read = false;
      if (reads.way == "own-pointer") {
        read = ::ReadFile(handle, buffer.data(), asked, &got, nullptr);
      } else if (reads.way == "overlapped") {
        request.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        read = ::ReadFile(handle, buffer.data(), asked, nullptr, &request) ||
               ::GetLastError() == ERROR_IO_PENDING;
        read = read && ::GetOverlappedResult(handle, &request, &got, TRUE);
        ::CloseHandle(request.hEvent);
      } else {
        read = ::ReadFile(handle, buffer.data(), asked, &got, &request);
      }
      if (!read || got != asked) fail("ReadFile");
      reads.checksum += static_cast<unsigned char>(buffer[0]);
    }
  }
  if (ownHandle) ::CloseHandle(handle);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: windows_reads WAY THREADS READ_KIB FILE\n");
    return 2;
  }
  Reads reads;
  reads.way = argv[1];
  const int threads = std::max(1, std::atoi(argv[2]));
  reads.readBytes = static_cast<std::size_t>(std::max(1, std::atoi(argv[3]))) << 10;
  const HANDLE opened =
      ::CreateFileA(argv[4], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (opened == INVALID_HANDLE_VALUE) fail("CreateFileA");
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(opened, &size)) fail("GetFileSizeEx");
  reads.size = static_cast<std::uint64_t>(size.QuadPart);
  reads.chunkBytes = reads.size / (static_cast<std::uint64_t>(threads) * 64) + 1;
  reads.file = reads.way == "overlapped" ? openAgain(opened, FILE_FLAG_OVERLAPPED) : opened;
  if (reads.way == "mapping") {
    reads.mapping = ::CreateFileMappingW(opened, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (reads.mapping == nullptr) fail("CreateFileMappingW");
  }

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> helpers;
  for (int i = 1; i < threads; ++i) helpers.emplace_back([&reads] { readChunks(reads); });
  readChunks(reads);
  for (std::thread& helper : helpers) helper.join();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%s, %d threads, %zu KiB reads: %.3f s\n", reads.way.c_str(), threads,
              reads.readBytes >> 10, took.count());
}
