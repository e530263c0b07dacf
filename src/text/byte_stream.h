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

// Where bytes go, front to back. A file that replaces another is a
// Replacement (files/replacement_file.h), with the steps that put it in place.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

}  // namespace orb
