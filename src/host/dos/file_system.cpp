/*
 * Reads files and replaces them through INT 21h, so that a target's old contents stay until the
 * new ones are complete. A replacement runs in a fixed order: the constructor creates a temporary
 * file beside the target, write fills it, prepare commits and closes it, and publish swaps it in
 * by renames. After that, settle deletes the earlier file or unpublish puts it back. A replacement
 * destroyed before it is published removes its temporary file and leaves the target as it was.
 */
#include "host/file_system.h"

#include <cstdint>
#include <memory>
#include <string>

#include "host/dos/dos_calls.h"
#include "host/errors.h"
#include "host/interrupts.h"
#include "textio/failure.h"

namespace orb {
namespace {

// Small enough for the one data segment, large enough that a long log is
// read in few calls.
constexpr std::size_t kReadBufferSize = 4096;

constexpr std::uint16_t kReadOnly = 0x01;
constexpr std::uint16_t kDirectory = 0x10;
// The attributes a replaced file keeps: read-only, hidden, system, archive.
constexpr std::uint16_t kKeptAttributes = 0x27;

// Call this before any other DOS call: errorOf may ask DOS for the extended error, which describes
// the last failed call.
[[noreturn]] void failWith(const dos::Registers& r, IoDirection direction,
                           std::string_view operation, std::string_view name) {
  failFromHostError(dos::errorOf(r), direction, "", operation, name);
}

// Names reach DOS as they are, ended by a NUL.
bool callWithName(dos::Registers& r, const std::string& name) {
  r.dx = dos::offsetOf(name.c_str());
  return dos::callDos(r);
}

void closeHandle(std::uint16_t handle) noexcept {
  dos::Registers r;
  r.ax = 0x3e00;
  r.bx = handle;
  dos::callDos(r);
}

bool removeFile(const std::string& name) noexcept {
  dos::Registers r;
  r.ax = 0x4100;
  return callWithName(r, name);
}

class DosFileSource : public ByteSource {
 public:
  DosFileSource(std::uint16_t handle, std::string_view shownName)
      : handle_(handle), shownName_(shownName), buffer_(new char[kReadBufferSize]) {}
  ~DosFileSource() override { closeHandle(handle_); }
  // The object owns its handle; a copy would close the same handle a second time.
  DosFileSource(const DosFileSource&) = delete;
  DosFileSource& operator=(const DosFileSource&) = delete;

  // The view points into buffer_, so the next call overwrites it; at end of file it is empty.
  std::string_view next() override {
    dos::Registers r;
    r.ax = 0x3f00;
    r.bx = handle_;
    r.cx = kReadBufferSize;
    r.dx = dos::offsetOf(buffer_.get());
    if (!dos::callDos(r)) failWith(r, IoDirection::kRead, "read", shownName_);
    return {buffer_.get(), r.ax};
  }

 private:
  std::uint16_t handle_;
  std::string shownName_;
  std::unique_ptr<char[]> buffer_;
};

// A file written under a temporary name in its target's directory and put
// in place by renames only, as DOS cannot rename over an existing file: the
// earlier file first takes a second name, the new one its place, and the
// earlier one then goes (or comes back, for a pair whose other file failed).
class DosReplacement : public ByteSink {
 public:
  DosReplacement(std::string target, std::string_view shownName)
      : target_(std::move(target)), shownName_(shownName) {
    dos::Registers attributes;
    attributes.ax = 0x4300;
    // Read-only files and directories are refused before anything is created. Error 2, no such
    // file, is the one failure that lets the work go on, with replacing_ left false.
    if (callWithName(attributes, target_)) {
      if ((attributes.cx & (kReadOnly | kDirectory)) != 0)
        fail(kAccessDenied, "create", shownName_);
      earlierAttributes_ = attributes.cx & kKeptAttributes;
      replacing_ = true;
    } else if (dos::errorOf(attributes) != 2) {
      failWith(attributes, IoDirection::kWrite, "create", shownName_);
    }
    temporary_ = freeNameBeside("create");
    dos::Registers create;
    create.ax = 0x5b00;  // create new: fails where the name is taken meanwhile
    create.cx = 0;
    if (!callWithName(create, temporary_))
      failWith(create, IoDirection::kWrite, "create", shownName_);
    handle_ = create.ax;
    open_ = true;
    // Registered only once the create has succeeded, so the name stands for a file this run made
    // and not one that took the name first.
    interruptId_ = rememberTemporaryFile(temporary_);
  }
  ~DosReplacement() override {
    if (open_) closeHandle(handle_);
    if (!published_) removeFile(temporary_);
    forgetTemporaryFile(interruptId_);
  }
  DosReplacement(const DosReplacement&) = delete;
  DosReplacement& operator=(const DosReplacement&) = delete;

  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const std::size_t part = bytes.size() < 0x8000 ? bytes.size() : 0x8000;
      dos::Registers r;
      r.ax = 0x4000;
      r.bx = handle_;
      r.cx = static_cast<std::uint16_t>(part);
      r.dx = dos::offsetOf(bytes.data());
      if (!dos::callDos(r)) failWith(r, IoDirection::kWrite, "write", shownName_);
      // A full disk shows up as a short count without the carry flag.
      if (r.ax < part) fail(kDiskWriteError, "write", shownName_);
      bytes.remove_prefix(part);
    }
  }

  void prepare() override {
    // Function 68h has DOS write its buffers for the file to disk, so the data is there before any
    // rename touches the target.
    dos::Registers commit;
    commit.ax = 0x6800;
    commit.bx = handle_;
    if (!dos::callDos(commit)) failWith(commit, IoDirection::kWrite, "write", shownName_);
    // Cleared before the close is tried, so that after a failed close the destructor does not
    // close the handle again.
    open_ = false;
    dos::Registers close;
    close.ax = 0x3e00;
    close.bx = handle_;
    if (!dos::callDos(close)) failWith(close, IoDirection::kWrite, "close", shownName_);
  }

  // Has to come before publish, which otherwise deletes the earlier file as its last step. The
  // caller then owes a settle or an unpublish, as the destructor leaves the earlier file alone.
  void keepEarlier() override { keepEarlier_ = true; }

  void publish() override {
    if (replacing_) {
      earlier_ = freeNameBeside("rename");
      if (!renameFile(target_, earlier_)) failAt("rename");
    }
    if (!renameFile(temporary_, target_)) {
      // Saved first, because the rename that brings the earlier file back may fail too and
      // overwrite lastError_.
      const int error = lastError_;
      if (replacing_) renameFile(earlier_, target_);
      earlier_.clear();
      failFromHostError(error, IoDirection::kWrite, "", "rename", shownName_);
    }
    published_ = true;
    // The temporary name no longer exists and its file is now the target, so there is nothing left
    // for an interrupt to remove.
    forgetTemporaryFile(interruptId_);
    interruptId_ = -1;
    if (earlierAttributes_ != 0) setAttributes(target_, earlierAttributes_);
    if (!keepEarlier_) settle();
  }

  void unpublish() noexcept override {
    if (!published_) return;
    // The new file must go first, since DOS will not rename onto an existing name. If there was no
    // earlier file, the new one is just removed; if the earlier one is already settled, the new
    // one stays.
    if (replacing_ && !earlier_.empty()) {
      if (removeFile(target_)) renameFile(earlier_, target_);
    } else if (!replacing_) {
      removeFile(target_);
    }
    earlier_.clear();
  }

  void settle() noexcept override {
    if (!earlier_.empty()) removeFile(earlier_);
    earlier_.clear();
  }

 private:
  [[noreturn]] void failAt(std::string_view operation) {
    failFromHostError(lastError_, IoDirection::kWrite, "", operation, shownName_);
  }

  // "ORBnnnnn.TMP" in the target's directory, a name no file has yet.
  std::string freeNameBeside(std::string_view operation) {
    // Staying in the target's directory keeps the later renames on one drive. "C:\LOGS\A.TXT"
    // gives "C:\LOGS\", "C:A.TXT" gives "C:", and a bare name gives the current directory.
    const std::size_t slash = target_.find_last_of("\\:/");
    const std::string directory =
        slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::string name = directory + "ORB" + fiveDigits(nextNumber()) + ".TMP";
      dos::Registers r;
      r.ax = 0x4300;
      // Only error 2 proves a name free; any other answer moves on to the next number, up to 100
      // tries.
      if (!callWithName(r, name) && dos::errorOf(r) == 2) return name;
    }
    fail(kAccessDenied, operation, shownName_);
  }

  static std::string fiveDigits(unsigned number) {
    // Filled from the right, so 427 becomes "00427"; nextNumber stays below 100000, so five digits
    // suffice.
    std::string digits = "00000";
    for (std::size_t at = 5; at > 0; number /= 10)
      digits[--at] = static_cast<char>('0' + number % 10);
    return digits;
  }

  // The BIOS tick count seeds the numbers, so that two runs seldom meet.
  static unsigned nextNumber() {
    // Shared by all replacements in the run, so successive names differ; 0 means not yet seeded.
    static unsigned number = 0;
    if (number == 0) {
      number = dos::farByte(0x40, 0x6c) | (dos::farByte(0x40, 0x6d) << 8);
    }
    number = (number + 1) % 100000;
    return number;
  }

  // The result is ignored: by now the new file is in place, and lost attributes do not undo that.
  static void setAttributes(const std::string& name, std::uint16_t attributes) noexcept {
    dos::Registers r;
    r.ax = 0x4301;
    r.cx = attributes;
    callWithName(r, name);
  }

  bool renameFile(const std::string& from, const std::string& to) noexcept {
    dos::Registers r;
    r.ax = 0x5600;
    // DOS takes the new name in ES:DI, and as ES equals DS here the offset is enough.
    r.di = dos::offsetOf(to.c_str());
    if (callWithName(r, from)) return true;
    lastError_ = dos::errorOf(r);
    return false;
  }

  std::string target_;
  std::string shownName_;
  std::string temporary_;
  std::string earlier_;
  std::uint16_t handle_ = 0;
  std::uint16_t earlierAttributes_ = 0;
  int interruptId_ = -1;
  int lastError_ = 0;
  bool open_ = false;
  bool replacing_ = false;
  bool keepEarlier_ = false;
  bool published_ = false;
};

class DosFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openForReading(std::string_view name) override {
    const std::string path(name);
    dos::Registers r;
    r.ax = 0x3d40;  // read only, deny none: the BBS may be writing the log
    // DOS would stop at the NUL and open the file named by the part before it, so such a name is
    // refused as not found.
    if (path.find('\0') != std::string::npos) fail(kFileNotFound, "open", name);
    if (!callWithName(r, path)) failWith(r, IoDirection::kRead, "open", name);
    return std::make_unique<DosFileSource>(r.ax, name);
  }

  std::unique_ptr<ByteSink> createReplacement(std::string_view name) override {
    if (name.find('\0') != std::string_view::npos) fail(kPathNotFound, "create", name);
    return std::make_unique<DosReplacement>(std::string(name), name);
  }

  void publishTogether(std::span<ByteSink* const> prepared) override {
    // Ctrl-C is held back until the function returns, so it cannot end the run with some of the
    // files swapped and others not.
    InterruptsHeld held;
    publishInOrder(prepared);
  }
};

}  // namespace

FileSystem& hostFileSystem() {
  static DosFileSystem files;
  return files;
}

}  // namespace orb
