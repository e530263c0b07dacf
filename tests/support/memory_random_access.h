#pragma once
// A log in memory read at any offset, as the host reads a file with pread.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "text/byte_stream.h"

namespace orb::testing {

class MemoryRandomAccess : public RandomAccessSource {
 public:
  explicit MemoryRandomAccess(std::string bytes) : bytes_(std::move(bytes)) {}

  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t readAt(std::uint64_t offset, char* into, std::size_t count) const override {
    ++reads_;
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(count, bytes_.size() - offset);
    std::memcpy(into, bytes_.data() + offset, n);
    return n;
  }
  int reads() const { return reads_; }

 private:
  std::string bytes_;
  mutable std::atomic<int> reads_{0};
};

// A source read front to back that also offers the same bytes at any offset,
// as a file on disk does.
class MemoryFileSource : public ByteSource {
 public:
  explicit MemoryFileSource(const MemoryRandomAccess& file) : file_(file) {}
  std::string_view next() override {
    const std::size_t n = file_.readAt(offset_, buffer_, sizeof buffer_);
    offset_ += n;
    return {buffer_, n};
  }
  const RandomAccessSource* randomAccess() const override { return &file_; }

 private:
  const MemoryRandomAccess& file_;
  std::uint64_t offset_ = 0;
  char buffer_[1 << 12];
};

}  // namespace orb::testing
