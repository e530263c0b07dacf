#include "host/windows/random_access_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "host/windows/last_error.h"

namespace orb {

RandomAccessFile::RandomAccessFile(HANDLE file, std::string hostPath, std::string_view shownName)
    : hostPath_(std::move(hostPath)), shownName_(shownName) {
  if (::GetFileType(file) != FILE_TYPE_DISK) return;
  // The same sharing as the handle it comes from, so that a BBS node that
  // has the log open is not stopped.
  file_.reset(::ReOpenFile(file, GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           FILE_FLAG_OVERLAPPED));
}

std::uint64_t RandomAccessFile::size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file_.get(), &size)) {
    failFromLastError(IoDirection::kRead, hostPath_, "read", shownName_);
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t RandomAccessFile::readAt(std::uint64_t offset, char* into, std::size_t count) const {
  // Each read waits on an event of its own: the handle itself is signalled
  // by whichever of the threads' reads ends first.
  const UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done.valid()) failFromLastError(IoDirection::kRead, hostPath_, "read", shownName_);
  std::size_t taken = 0;
  while (taken < count) {
    const std::uint64_t at = offset + taken;
    OVERLAPPED request{};
    request.Offset = static_cast<DWORD>(at);
    request.OffsetHigh = static_cast<DWORD>(at >> 32);
    request.hEvent = done.get();
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(count - taken, 1u << 30));
    DWORD got = 0;
    const bool started = ::ReadFile(file_.get(), into + taken, asked, nullptr, &request) ||
                         ::GetLastError() == ERROR_IO_PENDING;
    if (!started || !::GetOverlappedResult(file_.get(), &request, &got, TRUE)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      failFromLastError(IoDirection::kRead, hostPath_, "read", shownName_);
    }
    if (got == 0) break;
    taken += got;
  }
  return taken;
}

int RandomAccessFile::concurrentReaders() const {
  // The CPUs this process may run on, which an affinity set by `start
  // /affinity` or a job object narrows. A process whose threads span several
  // processor groups has no single mask: then every active CPU counts.
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    return std::popcount(static_cast<std::uint64_t>(process));
  }
  const DWORD active = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return active > 0 ? static_cast<int>(active) : 1;
}

}  // namespace orb
