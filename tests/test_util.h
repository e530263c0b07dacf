#pragma once
// Helpers shared by the tests: consoles and readers over memory.

#include <algorithm>
#include <memory>
#include <string>

#include "textio/byte_stream.h"
#include "textio/console.h"
#include "textio/text_reader.h"

namespace orb::testing {

// Hands out each piece in the same buffer, as the file reader does: what the
// reader knew of one buffer must not carry over to the next.
class OneBufferSource : public ByteSource {
 public:
  OneBufferSource(std::string bytes, std::size_t piece)
      : bytes_(std::move(bytes)), buffer_(piece, 0) {}
  std::string_view next() override {
    const std::size_t n = std::min(buffer_.size(), bytes_.size() - offset_);
    std::copy_n(bytes_.data() + offset_, n, buffer_.data());
    offset_ += n;
    return {buffer_.data(), n};
  }

 private:
  std::string bytes_;
  std::string buffer_;
  std::size_t offset_ = 0;
};

inline void openReader(TextReader& reader, std::string bytes, std::size_t piece = 0) {
  reader.openOnSource(std::make_unique<MemorySource>(std::move(bytes), piece), "memory");
}

// A console whose screen is a memory sink and whose keyboard types `typed`.
struct MemoryConsole {
  MemorySink screenBytes;
  Console console;

  explicit MemoryConsole(std::string typed = "", bool escapes = false) {
    console.escapes = escapes;
    console.screen.openOnSink(screenBytes, "console", true);
    console.keyboard.openOnSource(
        std::make_unique<KeyboardLines>(std::make_unique<MemorySource>(std::move(typed))),
        "keyboard");
  }
  const std::string& shown() const { return screenBytes.bytes(); }
};

}  // namespace orb::testing
