#pragma once
// One run at a time in a display folder: the lock's file, how long a run
// waits for it and what it says meanwhile, for every host alike. A host only
// tries the lock and gives it up again (FileSystem::tryLock); a holder that
// is gone, killed or cut off by a power failure, holds nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "files/file_system.h"

namespace orb {

// The lock's own file in the folder: an 8.3 name, so that DOS can hold it and
// nodes of every host that share the folder take turns by the same file.
inline constexpr std::string_view kFolderLockName = "ORBSTATS.LCK";

// A run that finds the lock held waits this long for it: several runs ahead
// of it may each scan a long log on a slow DOS machine.
inline constexpr std::int64_t kFolderLockWaitMilliseconds = std::int64_t{5} * 60 * 1000;
// How often a waiting run tries again.
inline constexpr unsigned kFolderLockRetryMilliseconds = 100;

// "C:\BBS\DISPLAY\MYSTATS.BBS" -> "C:\BBS\DISPLAY\ORBSTATS.LCK": the lock of
// the folder that `fileInFolder` lies in.
std::string folderLockOf(std::string_view fileInFolder);

// The lock of a folder while this object lives: given up when it goes, or
// by the host when the run ends however it ends.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(FileSystem& files, std::string lockFile)
      : files_(&files), lockFile_(std::move(lockFile)) {}
  ~FolderLock() { release(); }
  FolderLock(FolderLock&& other) noexcept
      : files_(std::exchange(other.files_, nullptr)), lockFile_(std::move(other.lockFile_)) {}
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return files_ != nullptr; }
  void release() noexcept;

 private:
  FileSystem* files_ = nullptr;
  std::string lockFile_;
};

// Takes the lock `lockFile` (folderLockOf), waiting while another run holds
// it: `sayWaiting` is called once, as the wait begins. Past the wait, or at
// once when the lock's file cannot be held, the run ends with 5, the report
// naming the lock. Once taken, every temporary file
// an earlier run left in the folder goes: no other run writes there now.
// Where no lock can be made (a folder that takes no new file, say), the run
// goes on without it, and the create of its files reports what is wrong.
[[nodiscard]] FolderLock holdFolderLock(FileSystem& files, const std::string& lockFile,
                                        const std::function<void()>& sayWaiting);

}  // namespace orb
