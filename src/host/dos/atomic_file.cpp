#include "host/atomic_file.h"

#include <cstdint>
#include <optional>
#include <string>

#include "failure/failure.h"
#include "files/file_attributes.h"
#include "files/interrupted_replacement.h"
#include "host/dos/dos_files.h"
#include "host/dos/dos_runtime.h"
#include "host/dos/replacement_recovery.h"
#include "host/errors.h"
#include "host/host_file.h"
#include "host/host_path.h"
#include "host/interrupts.h"
#include "host/temporary_file_directory.h"

namespace orb {
namespace {

class AtomicFile final : public Replacement {
 public:
  struct State;

  AtomicFile(const std::string& hostTarget, std::string_view shownName);
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void create() override;
  void writeBytes(std::string_view bytes) override;
  void commitWritten() override;
  std::unique_ptr<ByteSource> readBack() override;
  void markComplete() override;
  std::string_view shownName() const override;
  bool replacesEarlier() const override;
  bool targetReadOnly() const override;
  Claim claimEarlier() override;
  void releaseEarlier() noexcept override;
  bool keepEarlier() override;
  bool renamesOverEarlier() const override;
  StepFailure moveEarlierAside() override;
  StepFailure publish() override;
  void restoreEarlier() noexcept override;
  void withdraw() noexcept override;
  void settle() noexcept override;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace

// Written under a temporary name in its target's directory and put in place
// by renames only, as DOS cannot rename over an existing file: complete, it
// takes its finished name, the earlier file the aside one, the new one its
// place, and the earlier one then goes (or comes back, for a pair whose other
// file failed). What a cut run left of these is put right first
// (files/interrupted_replacement.h).
struct AtomicFile::State {
  std::string target;
  std::string shownName;
  std::string temporary;
  std::string earlier;  // the earlier file's second name, while it is kept
  std::uint16_t handle = 0;
  // The earlier file, opened deny-all while no other program had it open
  // (this matters only under SHARE or on a network), until it is moved.
  std::uint16_t claim = 0;
  std::uint16_t earlierAttributes = 0;
  int interruptId = -1;
  bool open = false;
  bool claimed = false;
  bool replacing = false;
  bool published = false;
  std::optional<InterruptsHeld> held;  // while the target has no file
};

namespace {

void setAttributes(const std::string& name, std::uint16_t attributes) noexcept {
  dos::Registers r;
  r.ax = 0x4301;
  r.cx = attributes;
  dos::callWithName(r, name);
}

#ifdef ORB_DOS_CUT_TEST
// make dos-test's CUT.EXE alone: the run stops dead, as at a power cut, after
// the step whose number CUTAT.TXT in the current folder holds.
void cutAfterStep() noexcept {
  static int stepsLeft = -1;
  if (stepsLeft < 0) {
    stepsLeft = 0;
    char digits[4] = {};
    dos::Registers open;
    open.ax = 0x3d00;
    if (dos::callWithName(open, "CUTAT.TXT")) {
      dos::Registers read;
      read.ax = 0x3f00;
      read.bx = open.ax;
      read.cx = sizeof digits;
      read.dx = dos::offsetOf(digits);
      dos::callDos(read);
      dos::closeHandle(open.ax);
    }
    for (const char digit : digits) {
      if (digit < '0' || digit > '9') break;
      stepsLeft = stepsLeft * 10 + (digit - '0');
    }
  }
  if (stepsLeft > 0 && --stepsLeft == 0) dos::endProgram(99);
}
#else
void cutAfterStep() noexcept {}
#endif

StepFailure failureOf(int error, const AtomicFile::State& file) {
  return {failureCodeForHostError(error, IoDirection::kWrite, ""), "close", file.shownName};
}

void releaseClaim(AtomicFile::State& file) noexcept {
  if (file.claimed) dos::closeHandle(file.claim);
  file.claimed = false;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& hostTarget, std::string_view shownName)
    : state_(std::make_unique<State>()) {
  State& file = *state_;
  file.target = hostTarget;
  file.shownName = shownName;
  if (const StepFailure failed = dos::recoverBeforeReplacing(file.target, shownName)) {
    fail(failed.code, failed.operation, failed.name);
  }
  dos::Registers attributes;
  if (dos::attributesOf(file.target, attributes)) {
    file.earlierAttributes = static_cast<std::uint16_t>(keptAttributesOf(attributes.cx));
    file.replacing = true;
  } else if (dos::errorOf(attributes) != 2) {
    failFromHostError(dos::errorOf(attributes), IoDirection::kWrite, "", "create", shownName);
  }
}

void AtomicFile::create() {
  State& file = *state_;
  int error = dos::kFileExists;
  file.temporary = takeTemporaryName(
      hostDirectoryOf(file.target), file.interruptId, [&](const std::string& name) {
        dos::Registers create;
        create.ax = 0x5b00;  // create new: fails on a taken name
        create.cx = 0;
        if (dos::callWithName(create, name)) {
          file.handle = create.ax;
          return NameTry::kMade;
        }
        error = dos::errorOf(create);
        return error == dos::kFileExists ? NameTry::kTaken : NameTry::kFailed;
      });
  if (file.temporary.empty()) {
    failFromHostError(error, IoDirection::kWrite, "", "create", file.shownName);
  }
  file.open = true;
  cutAfterStep();
}

AtomicFile::~AtomicFile() {
  State& file = *state_;
  if (file.open) dos::closeHandle(file.handle);
  releaseClaim(file);
  if (!file.published && !file.temporary.empty()) dos::removeFile(file.temporary);
  forgetTemporaryFile(file.interruptId);
  settle();
}

void AtomicFile::writeBytes(std::string_view bytes) {
  State& file = *state_;
  while (!bytes.empty()) {
    const std::size_t part = bytes.size() < 0x8000 ? bytes.size() : 0x8000;
    dos::Registers r;
    r.ax = 0x4000;
    r.bx = file.handle;
    r.cx = static_cast<std::uint16_t>(part);
    r.dx = dos::offsetOf(bytes.data());
    if (!dos::callDos(r)) {
      failFromHostError(dos::errorOf(r), IoDirection::kWrite, "", "write", file.shownName);
    }
    if (r.ax < part) {
      failFromHostError(HostError{HostErrorKind::kDiskFull}, IoDirection::kWrite, "", "write",
                        file.shownName);
    }
    bytes.remove_prefix(part);
  }
}

void AtomicFile::commitWritten() {
  State& file = *state_;
  dos::Registers commit;
  commit.ax = 0x6800;
  commit.bx = file.handle;
  if (!dos::callDos(commit)) {
    failFromHostError(dos::errorOf(commit), IoDirection::kWrite, "", "write", file.shownName);
  }
  file.open = false;
  dos::Registers close;
  close.ax = 0x3e00;
  close.bx = file.handle;
  if (!dos::callDos(close)) {
    failFromHostError(dos::errorOf(close), IoDirection::kWrite, "", "close", file.shownName);
  }
}

std::unique_ptr<ByteSource> AtomicFile::readBack() {
  return std::make_unique<HostFile>(state_->temporary, state_->shownName);
}

void AtomicFile::markComplete() {
  State& file = *state_;
  // Complete: a later run puts it in place should this one be cut.
  std::string finished = finishedNameOf(file.target);
  const int error = dos::renameFile(file.temporary, finished);
  if (error != 0) failFromHostError(error, IoDirection::kWrite, "", "close", file.shownName);
  file.temporary = finished;
  forgetTemporaryFile(file.interruptId);
  file.interruptId = rememberTemporaryFile(file.temporary);
  cutAfterStep();
}

std::string_view AtomicFile::shownName() const {
  return state_->shownName;
}

bool AtomicFile::replacesEarlier() const {
  return state_->replacing;
}

// SHARE refuses the deny-all open of a file another program has open with
// 5, 32 or 33; the target is no read-only file, so each means in use.
Claim AtomicFile::claimEarlier() {
  State& file = *state_;
  if (!file.replacing || file.claimed) return {};
  dos::Registers open;
  open.ax = 0x3d10;  // read, deny all
  if (dos::callWithName(open, file.target)) {
    file.claim = open.ax;
    file.claimed = true;
    return {};
  }
  const int error = dos::errorOf(open);
  if (error == 2) return {};  // gone meanwhile: the new file takes a free name
  HostError refused = hostErrorOf(error);
  if (error == 5) refused.kind = HostErrorKind::kInUse;
  return {failureCodeForHostError(refused, IoDirection::kWrite, file.target),
          refused.kind == HostErrorKind::kInUse};
}

void AtomicFile::releaseEarlier() noexcept {
  releaseClaim(*state_);
}

bool AtomicFile::targetReadOnly() const {
  dos::Registers r;
  return dos::attributesOf(state_->target, r) && refusesReplacement(r.cx);
}

// The file aside is the way back, kept until settle.
bool AtomicFile::keepEarlier() {
  return state_->replacing;
}

bool AtomicFile::renamesOverEarlier() const {
  return false;
}

// Ctrl-C waits from here until the new file is in place or the earlier one
// back: in between the target has no file.
StepFailure AtomicFile::moveEarlierAside() {
  State& file = *state_;
  // DOS renames no file that is open, the claim's own handle included.
  releaseClaim(file);
  file.held.emplace();
  std::string aside = asideNameOf(file.target);
  const int error = dos::renameFile(file.target, aside);
  if (error != 0) {
    file.held.reset();
    return failureOf(error, file);
  }
  file.earlier = std::move(aside);
  cutAfterStep();
  return {};
}

StepFailure AtomicFile::publish() {
  State& file = *state_;
  InterruptsHeld held;
  const int error = dos::renameFile(file.temporary, file.target);
  if (error != 0) return failureOf(error, file);
  file.published = true;
  forgetTemporaryFile(file.interruptId);
  file.interruptId = -1;
  if (file.earlierAttributes != 0) setAttributes(file.target, file.earlierAttributes);
  file.held.reset();
  cutAfterStep();
  return {};
}

void AtomicFile::restoreEarlier() noexcept {
  State& file = *state_;
  if (file.earlier.empty()) return;
  InterruptsHeld held;
  if ((!file.published || dos::removeFile(file.target)) &&
      dos::renameFile(file.earlier, file.target) == 0) {
    file.earlier.clear();
  }
  file.held.reset();
}

void AtomicFile::withdraw() noexcept {
  if (state_->published) dos::removeFile(state_->target);
}

void AtomicFile::settle() noexcept {
  State& file = *state_;
  if (file.earlier.empty()) return;
  dos::removeFile(file.earlier);
  file.earlier.clear();
  cutAfterStep();
}

std::unique_ptr<Replacement> hostReplacementOf(const std::string& hostTarget,
                                               std::string_view shownName) {
  return std::make_unique<AtomicFile>(hostTarget, shownName);
}

}  // namespace orb
