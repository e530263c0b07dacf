/*
 * Names a folder's lock file, polls the host until the lock is taken, and gives it up through the
 * FolderLock that holdFolderLock returns. A null files_ means nothing is held, as when no lock can
 * be made.
 */
#include "files/folder_lock.h"

#include "failure/failure.h"

namespace orb {

std::string folderLockOf(std::string_view fileInFolder) {
  const std::size_t part = fileInFolder.find_last_of("\\/:");
  const std::size_t base = part == std::string_view::npos ? 0 : part + 1;
  std::string lock(fileInFolder.substr(0, base));
  lock += kFolderLockName;
  return lock;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    // Must come before lockFile_ is overwritten: release passes the old name to the host.
    release();
    files_ = std::exchange(other.files_, nullptr);
    lockFile_ = std::move(other.lockFile_);
  }
  return *this;
}

void FolderLock::release() noexcept {
  if (files_ == nullptr) return;
  // files_ is nulled first, so a second release or the destructor does nothing.
  std::exchange(files_, nullptr)->releaseLock(lockFile_);
}

FolderLock holdFolderLock(FileSystem& files, const std::string& lockFile,
                          const std::function<void()>& sayWaiting) {
  const std::int64_t start = files.millisecondsNow();
  bool waiting = false;
  for (;;) {
    const LockTry tried = files.tryLock(lockFile);
    if (tried == LockTry::kNotMade) return {};
    if (tried == LockTry::kRefused) fail(kAccessDenied, "lock", lockFile);
    if (tried == LockTry::kTaken) {
      // Nothing else writes here while the lock is held: what stands is left over.
      files.removeTemporaryFilesBeside(lockFile);
      return FolderLock(files, lockFile);
    }
    if (!waiting) {
      waiting = true;
      sayWaiting();
    }
    // Checked only after a failed try: with exact pauses of 100 ms, the 300000 ms allow 3001
    // tries.
    if (files.millisecondsNow() - start >= kFolderLockWaitMilliseconds) {
      fail(kAccessDenied, "lock", lockFile);
    }
    files.pause(kFolderLockRetryMilliseconds);
  }
}

}  // namespace orb
