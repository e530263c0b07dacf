#pragma once
// What the text streams read from and write to: a file, the console, or
// memory in tests.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orb {

// A file that any number of threads may read at once, each at offsets of its
// own: the callers log, for a scan split over the CPUs.
class RandomAccessSource {
 public:
  virtual ~RandomAccessSource() = default;
  virtual std::uint64_t size() const = 0;
  // Up to `count` bytes from `offset` on; fewer only at the end of the file.
  virtual std::size_t readAt(std::uint64_t offset, char* into, std::size_t count) const = 0;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next run of bytes, valid until the following call; empty at the end.
  virtual std::string_view next() = 0;
  // The same bytes from the start, read at any offset, where the source allows it.
  virtual const RandomAccessSource* randomAccess() const { return nullptr; }
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  // A replaced file is made final in two steps, so that two files can take
  // their places together. prepare: everything written is on the disk, the
  // earlier file still in place; a failure here changes nothing.
  virtual void prepare() {}
  // Keeps what unpublish needs to put the earlier file back (a second name
  // for it, or a copy of its bytes); only a file that others follow needs it.
  virtual void keepEarlier() {}
  // Puts the prepared file in place.
  virtual void publish() {}
  // Puts the earlier file back after publish, for a pair whose other file failed.
  virtual void unpublish() noexcept {}
  // Once every file of a set is in place: drops what unpublish would need.
  virtual void settle() noexcept {}
  void commit() {
    prepare();
    publish();
    settle();
  }
};

}  // namespace orb
