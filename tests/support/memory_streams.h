#pragma once
// Byte sources and sinks over memory.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/byte_stream.h"

namespace orb::testing {

// Hands out a fixed text, in pieces of at most `piece` bytes so tests can
// cross buffer boundaries anywhere.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes, std::size_t piece = 0)
      : bytes_(std::move(bytes)), piece_(piece == 0 ? bytes_.size() : piece) {}
  std::string_view next() override {
    const std::size_t n = bytes_.size() - offset_ < piece_ ? bytes_.size() - offset_ : piece_;
    std::string_view run(bytes_.data() + offset_, n);
    offset_ += n;
    return run;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t offset_ = 0;
};

class MemorySink : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace orb::testing
