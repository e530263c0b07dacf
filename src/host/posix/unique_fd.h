/*
 * Move-only holders that close in their destructors; a descriptor changes owner through release
 * and reset, with -1 standing for none.
 */
#pragma once
// Owners of POSIX descriptors and directory listings: whatever way a function
// is left, what it opened is closed.

#include <dirent.h>
#include <unistd.h>

#include <memory>

namespace orb {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int descriptor) : descriptor_(descriptor) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : descriptor_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return descriptor_; }
  bool valid() const { return descriptor_ >= 0; }
  // The caller must close what it gets; the destructor then finds -1 and does nothing.
  int release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
  }
  void reset(int descriptor = -1) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
  }

 private:
  int descriptor_ = -1;
};

struct DirectoryCloser {
  // unique_ptr skips its deleter when empty, so closedir is not handed the null of a failed
  // opendir.
  void operator()(DIR* listing) const { ::closedir(listing); }
};
using UniqueDir = std::unique_ptr<DIR, DirectoryCloser>;

}  // namespace orb
