#include "host/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "host/errors.h"
#include "host/interrupts.h"
#include "host/posix/atomic_file.h"
#include "host/posix/host_path.h"
#include "host/posix/random_access_state.h"
#include "host/posix/retry_interrupted.h"
#include "host/posix/unique_fd.h"
#include "host/random_access_file.h"

namespace orb {
namespace {

// Large enough that reading a long log is not bound by system calls, small
// enough that the bytes are still in the cache when the scanner reads them.
constexpr std::size_t kReadBufferSize = 1 << 16;

class HostFileSource : public ByteSource {
 public:
  HostFileSource(UniqueFd descriptor, std::string hostPath, std::string_view shownName,
                 bool regularFile)
      : descriptor_(std::move(descriptor)),
        hostPath_(std::move(hostPath)),
        shownName_(shownName),
        buffer_(new char[kReadBufferSize]),
        randomAccess_(std::make_unique<RandomAccessFile::State>(
                          RandomAccessFile::State{descriptor_.get(), regularFile}),
                      hostPath_, shownName_) {}

  std::string_view next() override {
    const ssize_t n =
        retryInterrupted([&] { return ::read(descriptor_.get(), buffer_.get(), kReadBufferSize); });
    if (n < 0) failFromHostError(errno, IoDirection::kRead, hostPath_, "read", shownName_);
    return {buffer_.get(), static_cast<std::size_t>(n)};
  }

  // A pipe or a device is read front to back only.
  const RandomAccessSource* randomAccess() const override {
    return randomAccess_.valid() ? &randomAccess_ : nullptr;
  }

 private:
  UniqueFd descriptor_;
  std::string hostPath_;
  std::string shownName_;
  std::unique_ptr<char[]> buffer_;
  RandomAccessFile randomAccess_;  // on the same descriptor: pread leaves its offset alone
};

class HostFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openForReading(std::string_view name) override {
    // A name the host cannot hold names no file. Refused before the name is
    // looked up: the C library would end it at the NUL and find another file.
    if (name.find('\0') != std::string_view::npos) {
      failFromHostError(ENOENT, IoDirection::kRead, "", "open", name);
    }
    const std::string path = hostPathFor(name);
    UniqueFd descriptor(
        retryInterrupted([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
    if (!descriptor.valid()) failFromHostError(errno, IoDirection::kRead, path, "open", name);
    struct stat info {};
    const bool known = ::fstat(descriptor.get(), &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
      failFromHostError(EISDIR, IoDirection::kRead, path, "open", name);
    }
    ::posix_fadvise(descriptor.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<HostFileSource>(std::move(descriptor), path, name,
                                            known && S_ISREG(info.st_mode));
  }

  std::unique_ptr<ByteSink> createReplacement(std::string_view name) override {
    // As for reading: a link named after the part before a NUL is never followed.
    if (name.find('\0') != std::string_view::npos) {
      failFromHostError(EINVAL, IoDirection::kWrite, "", "create", name);
    }
    return std::make_unique<AtomicFile>(hostPathFor(name, IoDirection::kWrite), name);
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
