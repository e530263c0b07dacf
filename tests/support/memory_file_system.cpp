/*
 * Stands in for a disk in tests: a map from names to bytes, with switches that make chosen steps
 * fail, store short or wait. A replacement gathers bytes, can be read back, is prepared and then
 * published, and the earlier file can be brought back until settle drops it. With renamesOver the
 * new bytes stay outside the map until publish; without it each stage is a file in the map under
 * its own name. The replacement, recovery and sweep classes all work on the one MemoryFileSystem
 * they refer to, which must outlive them. Most changes to the map are followed by changed(), which
 * gives tests their snapshots.
 */
#include "memory_file_system.h"

#include <optional>

#include "failure/failure.h"
#include "files/file_name_rules.h"
#include "files/interrupted_replacement.h"
#include "files/temporary_file_rules.h"
#include "memory_streams.h"

namespace orb::testing {
namespace {

// Where renames replace nothing, every file of a replacement is on the
// "disk" under its own name, so that a cut after any step leaves what DOS would.
class MemoryReplacement : public Replacement {
 public:
  // Whether there is an earlier file is settled here, once; replacesEarlier keeps that answer even
  // after the file is moved aside.
  MemoryReplacement(MemoryFileSystem& owner, std::string name)
      : owner_(owner), name_(std::move(name)), replacing_(owner_.files.contains(name_)) {}
  ~MemoryReplacement() override {
    // The finished name depends on the target name alone, so a published replacement that erased
    // it could take away the prepared file of a later one for the same name.
    if (owner_.renamesOver || published_) return;
    if (owner_.files.erase(temporary_) + owner_.files.erase(finishedNameOf(name_)) > 0) {
      owner_.changed();
    }
  }
  MemoryReplacement(const MemoryReplacement&) = delete;
  MemoryReplacement& operator=(const MemoryReplacement&) = delete;

  void create() override {
    if (owner_.renamesOver) return;
    temporary_ = shortTemporaryFileName(++owner_.temporariesMade);
    // Indexing the map creates the empty file, so a cut straight after this step finds it there.
    owner_.files[temporary_];
    owner_.changed();
  }
  void writeBytes(std::string_view bytes) override {
    if (owner_.renamesOver) {
      pending_.append(bytes);
      return;
    }
    owner_.files[temporary_].append(bytes);
    owner_.changed();
  }
  void commitWritten() override {}
  // What the "disk" holds, which a file system that lies about its writes
  // holds short or changed.
  std::unique_ptr<ByteSource> readBack() override {
    // Works on a copy, so the faults below show only in what is read back; publish still puts the
    // full bytes in place. Without renamesOver this must come before markComplete, which takes the
    // temporary name away.
    std::string stored = owner_.renamesOver ? pending_ : owner_.files[temporary_];
    const auto shortened = owner_.storesShort.find(name_);
    if (shortened != owner_.storesShort.end() && shortened->second < stored.size()) {
      stored.resize(shortened->second);
    }
    // Flips one bit of the last byte left after any shortening: "new 1" cut to 3 bytes is "new",
    // and then reads "neW".
    if (owner_.storesChanged.contains(name_) && !stored.empty()) stored.back() ^= 0x20;
    return std::make_unique<MemorySource>(std::move(stored), owner_.readPiece);
  }
  void markComplete() override {
    // publish calls this again, so a replacement already prepared must not be moved twice.
    if (owner_.renamesOver || prepared_) return;
    move(temporary_, finishedNameOf(name_));
    prepared_ = true;
  }
  std::string_view shownName() const override { return name_; }
  bool replacesEarlier() const override { return replacing_; }
  Claim claimEarlier() override {
    if (!owner_.files.contains(name_)) return {};
    const auto held = owner_.heldOpen.find(name_);
    if (held != owner_.heldOpen.end() && held->second > 0) {
      // With a count of 2, two claims are refused with 5 and the third succeeds. kHeldForGood is
      // never counted down.
      if (held->second != MemoryFileSystem::kHeldForGood) --held->second;
      return {5, true};
    }
    owner_.claimed.insert(name_);
    return {};
  }
  void releaseEarlier() noexcept override { owner_.claimed.erase(name_); }
  bool targetReadOnly() const override { return owner_.readOnly.contains(name_); }
  // With renamesOver, publish overwrites the earlier bytes, so a copy taken here is the only way
  // back. False means there is none.
  bool keepEarlier() override {
    if (!owner_.renamesOver) return replacing_;  // the file aside is the way back
    const auto found = owner_.files.find(name_);
    if (owner_.keepsNoEarlier || found == owner_.files.end()) return false;
    earlier_ = found->second;
    return true;
  }
  bool renamesOverEarlier() const override { return owner_.renamesOver; }
  StepFailure moveEarlierAside() override {
    if (refusedByReader()) return {5, "close", name_, true};
    const auto failing = owner_.failingAside.find(name_);
    if (failing != owner_.failingAside.end()) return {failing->second, "close", name_};
    move(name_, asideNameOf(name_));
    return {};
  }
  StepFailure publish() override {
    if (refusedByReader()) return {5, "close", name_, true};
    const auto failing = owner_.failingPublish.find(name_);
    if (failing != owner_.failingPublish.end()) return {failing->second, "close", name_};
    if (owner_.renamesOver) {
      owner_.files[name_] = pending_;
      return {};
    }
    // Here a rename cannot replace, so moveEarlierAside must have freed the name first.
    if (owner_.files.contains(name_)) return {5, "close", name_};
    markComplete();
    move(finishedNameOf(name_), name_);
    published_ = true;
    return {};
  }
  void restoreEarlier() noexcept override {
    if (owner_.renamesOver) {
      if (earlier_) owner_.files[name_] = *earlier_;
      return;
    }
    // No file aside means the earlier one was never moved, so whatever has the name stays.
    if (!owner_.files.contains(asideNameOf(name_))) return;
    // The name has to be free before the move, and the two steps count as one change.
    owner_.files.erase(name_);
    move(asideNameOf(name_), name_);
  }
  void withdraw() noexcept override {
    owner_.files.erase(name_);
    owner_.changed();
  }
  // Ends the way back: the claim, the kept copy and the file aside all go, so restoreEarlier then
  // has nothing to restore.
  void settle() noexcept override {
    owner_.claimed.erase(name_);
    earlier_.reset();
    if (!owner_.renamesOver && owner_.files.erase(asideNameOf(name_)) > 0) owner_.changed();
  }

 private:
  // A file that another program has open refuses every step on it but the
  // claim, which waits for it to be closed.
  bool refusedByReader() const {
    const auto held = owner_.heldOpen.find(name_);
    return held != owner_.heldOpen.end() && held->second > 0 && !owner_.claimed.contains(name_);
  }
  // The name `to` must be free: inserting a node under a taken key leaves the old entry, and the
  // moved bytes would be lost. A missing `from` is passed over and records no change.
  void move(const std::string& from, const std::string& to) {
    auto file = owner_.files.extract(from);
    if (file.empty()) return;
    file.key() = to;
    owner_.files.insert(std::move(file));
    owner_.changed();
  }

  MemoryFileSystem& owner_;
  std::string name_;
  bool replacing_;
  // Empty until create names it, and unused with renamesOver.
  std::string temporary_;
  bool prepared_ = false;
  bool published_ = false;
  std::string pending_;
  std::optional<std::string> earlier_;
};

// The recovery's questions, answered from the files in memory.
class MemoryRecovery : public InterruptedReplacementQuestions {
 public:
  explicit MemoryRecovery(MemoryFileSystem& owner) : owner_(owner) {}
  bool exists(const std::string& name) override { return owner_.files.contains(name); }
  int rename(const std::string& from, const std::string& to) override {
    if (const int code = refused(from)) return code;
    // Checked before the source is looked for, so a taken target gives kAccessDenied even when
    // `from` is missing.
    if (owner_.files.contains(to)) return kAccessDenied;
    auto file = owner_.files.extract(from);
    if (file.empty()) return kFileNotFound;
    file.key() = to;
    owner_.files.insert(std::move(file));
    owner_.changed();
    return 0;
  }
  int remove(const std::string& name) override {
    if (const int code = refused(name)) return code;
    // Removing a name that is not there succeeds, but records no change.
    if (owner_.files.erase(name) > 0) owner_.changed();
    return 0;
  }

 private:
  int refused(const std::string& name) const {
    const auto found = owner_.failingRecovery.find(name);
    return found == owner_.failingRecovery.end() ? 0 : found->second;
  }
  MemoryFileSystem& owner_;
};

// The folder of a name: all up to its last separator.
std::string_view folderOf(std::string_view name) {
  // The separator stays on, so folder plus name gives the full name again: "C:\BBS\A.TXT" gives
  // "C:\BBS\", "C:A.TXT" gives "C:", and "A.TXT" gives an empty folder.
  const std::size_t part = name.find_last_of("\\/:");
  return name.substr(0, part == std::string_view::npos ? 0 : part + 1);
}

// The sweep's questions about the folder `folder`; every file in memory is
// a plain one, written just now, by a process that is not this one.
class MemoryDirectory : public TemporaryFileQuestions {
 public:
  MemoryDirectory(MemoryFileSystem& owner, std::string_view folder)
      : owner_(owner), folder_(folder) {}
  std::vector<std::string> names() override {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : owner_.files) {
      // The prefix alone would let in files of deeper folders: "A/B/x" starts with "A/" but its
      // folder is "A/B/".
      if (name.starts_with(folder_) && folderOf(name) == folder_) {
        names.push_back(name.substr(folder_.size()));
      }
    }
    return names;
  }
  std::optional<std::int64_t> ageOfPlainFile(const std::string&) override { return 0; }
  bool processRunning(std::uint64_t) override { return true; }
  std::uint64_t ownProcess() override { return 1; }
  void remove(const std::string& name) override {
    if (owner_.files.erase(folder_ + name) > 0) owner_.changed();
  }

 private:
  MemoryFileSystem& owner_;
  std::string folder_;
};

}  // namespace

std::unique_ptr<ByteSource> MemoryFileSystem::openForReading(std::string_view name) {
  if (noHostTakes(name)) fail(kPathNotFound, "open", name);
  const auto found = files.find(name);
  if (found == files.end()) fail(kFileNotFound, "open", name);
  // The source holds its own copy, so later changes to the file do not reach a reader already
  // open.
  return std::make_unique<MemorySource>(found->second, readPiece);
}

std::unique_ptr<Replacement> MemoryFileSystem::createReplacement(std::string_view name) {
  if (noHostTakes(name)) fail(kPathNotFound, "create", name);
  if (!renamesOver) {
    MemoryRecovery directory(*this);
    // Recovery runs before the replacement is built, because its constructor looks in the map for
    // an earlier file.
    const StepFailure failed = recoverInterruptedReplacement(directory, std::string(name), name);
    if (failed) fail(failed.code, failed.operation, failed.name);
  }
  return beginReplacement(std::make_unique<MemoryReplacement>(*this, std::string(name)));
}

// The lock's file stays where a holder was killed: a lock file alone holds nothing.
LockTry MemoryFileSystem::tryLock(std::string_view lockFile) {
  ++lockTries;
  if (!locksMade) return LockTry::kNotMade;
  if (otherHolderPauses > 0 && otherHolder == lockFile) return LockTry::kHeldElsewhere;
  if (locksHeld.contains(lockFile)) return LockTry::kHeldElsewhere;
  locksHeld.emplace(lockFile);
  // A file left by a killed holder is kept as it is, and the lock is still taken; only a newly
  // made file counts as a change.
  if (files.try_emplace(std::string(lockFile)).second) changed();
  return LockTry::kTaken;
}

void MemoryFileSystem::releaseLock(std::string_view lockFile) noexcept {
  const auto held = locksHeld.find(lockFile);
  // A lock this run does not hold is left alone, so another holder's file survives.
  if (held == locksHeld.end()) return;
  locksHeld.erase(held);
  const auto file = files.find(lockFile);
  if (file != files.end()) {
    files.erase(file);
    changed();
  }
}

void MemoryFileSystem::removeTemporaryFilesBeside(std::string_view name) {
  MemoryDirectory directory(*this, folderOf(name));
  removeLeftTemporaryFiles(directory);
}

// The second holder gives its lock up, and its file goes, after its pauses.
void MemoryFileSystem::pause(unsigned milliseconds) {
  now += milliseconds;
  ++pauses;
  pausedWhileClaiming = pausedWhileClaiming || !claimed.empty();
  // With 2 pauses left, the first leaves 1 and the lock is still refused; the second reaches 0,
  // removes the file, and the next tryLock can succeed.
  if (otherHolderPauses == 0 || otherHolderPauses == kForGood) return;
  if (--otherHolderPauses == 0 && files.erase(otherHolder) > 0) changed();
}

}  // namespace orb::testing
