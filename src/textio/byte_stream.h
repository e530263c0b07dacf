#pragma once
// What the text streams read from and write to: a file, the terminal, or memory in tests.

#include <cstddef>
#include <string>
#include <string_view>

namespace orb {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next run of bytes, valid until the following call; empty at the end.
  virtual std::string_view next() = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  // Makes everything written final (for a replaced file: puts it in place).
  virtual void commit() {}
};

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

}  // namespace orb
