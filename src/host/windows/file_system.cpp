#include "host/file_system.h"

#include <windows.h>

#include <memory>

#include "host/interrupts.h"
#include "host/random_access_file.h"
#include "host/windows/atomic_file.h"
#include "host/windows/host_path.h"
#include "host/windows/last_error.h"
#include "host/windows/random_access_state.h"
#include "host/windows/unique_handle.h"

namespace orb {
namespace {

// Large enough that reading a long log is not bound by system calls, small
// enough that the bytes are still in the cache when the scanner reads them.
constexpr DWORD kReadBufferSize = 1 << 16;

class HostFileSource : public ByteSource {
 public:
  HostFileSource(UniqueHandle file, std::string hostPath, std::string_view shownName)
      : file_(std::move(file)),
        hostPath_(std::move(hostPath)),
        shownName_(shownName),
        buffer_(new char[kReadBufferSize]),
        randomAccess_(std::make_unique<RandomAccessFile::State>(file_.get()), hostPath_,
                      shownName_) {}

  std::string_view next() override {
    DWORD got = 0;
    if (!::ReadFile(file_.get(), buffer_.get(), kReadBufferSize, &got, nullptr)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) return {};
      failFromLastError(IoDirection::kRead, hostPath_, "read", shownName_);
    }
    return {buffer_.get(), got};
  }

  // A pipe or a console is read front to back only.
  const RandomAccessSource* randomAccess() const override {
    return randomAccess_.valid() ? &randomAccess_ : nullptr;
  }

 private:
  UniqueHandle file_;
  std::string hostPath_;
  std::string shownName_;
  std::unique_ptr<char[]> buffer_;
  RandomAccessFile randomAccess_;  // a handle of its own: this one's file pointer stays
};

class HostFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openForReading(std::string_view name) override {
    const std::string path = hostPathFor(name);
    // A name the host cannot hold names no file.
    if (path.find('\0') != std::string::npos) {
      failFromHostError(ERROR_FILE_NOT_FOUND, IoDirection::kRead, "", "open", name);
    }
    // A BBS node may have the callers log open, writing to it or even
    // renaming it: every sharing is allowed, so none of that stops the run.
    UniqueHandle file(::CreateFileW(win32PathOf(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // A directory cannot be opened so: 5, as DOS gave.
    if (!file.valid()) failFromLastError(IoDirection::kRead, path, "open", name);
    return std::make_unique<HostFileSource>(std::move(file), path, name);
  }

  std::unique_ptr<ByteSink> createReplacement(std::string_view name) override {
    return std::make_unique<AtomicFile>(hostPathFor(name), name);
  }

  // Ctrl-C waits until every file is in place, or every earlier one back.
  void publishTogether(std::span<ByteSink* const> prepared) override {
    InterruptsHeld held;
    publishInOrder(prepared);
  }
};

}  // namespace

FileSystem& hostFileSystem() {
  static HostFileSystem files;
  return files;
}

}  // namespace orb
