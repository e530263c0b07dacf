#pragma once
// Helpers shared by the tests: consoles and readers over memory.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "memory_streams.h"
#include "text/byte_stream.h"
#include "text_streams/text_reader.h"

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

// The same bytes with each LF that has no CR before it as CR LF: how a file
// whose first line end is an LF reads.
inline std::string withCrLf(std::string_view bytes) {
  std::string twin;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) twin += '\r';
    twin += bytes[i];
  }
  return twin;
}

// The same bytes without a CR: as a text-mode transfer leaves a log.
inline std::string withoutCr(std::string bytes) {
  std::erase(bytes, '\r');
  return bytes;
}

// A failure ends the process (failure/failure.h): a test of one runs it in a
// death test, which matches the report on standard error with this pattern
// of `text` as it stands (every punctuation escaped, as both of GoogleTest's
// regular expression flavours take it).
inline std::string literally(std::string_view text) {
  std::string pattern;
  for (const char c : text) {
    if ((c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
        (c >= '{' && c <= '~')) {
      pattern += '\\';
    }
    pattern += c;
  }
  return pattern;
}
#define EXPECT_FAILS_WITH(statement, code, report) \
  EXPECT_EXIT(statement, ::testing::ExitedWithCode(code), ::orb::testing::literally(report))

inline void openReader(TextReader& reader, std::string bytes, std::size_t piece = 0) {
  reader.openOnSource(std::make_unique<MemorySource>(std::move(bytes), piece), "memory");
}
// A reader that gives the bytes as they are, whatever their first line end:
// the bytes a reader's buffer holds once it has read a file.
inline void openReaderAsStored(TextReader& reader, std::string bytes, std::size_t piece = 0) {
  reader.openOnSource(std::make_unique<MemorySource>(std::move(bytes), piece), "memory",
                      LineEnds::kAsStored);
}

// A screen in memory and a keyboard that types `typed`. With `escapes` the
// screen is a terminal's: colours and clearing become its sequences.
class MemoryConsoleDevice : public ConsoleDevice {
 public:
  MemoryConsoleDevice(std::string typed, bool escapes, ScreenCharset charset)
      : keyboard_(std::move(typed)), escapes_(escapes), charset_(charset) {}
  ByteSink& screen() override { return screen_; }
  ByteSource& keyboard() override { return keyboard_; }
  void setColour(TextColour colour) override {
    if (escapes_) screen_.write(colourSequence(colour));
  }
  void clearScreen() override {
    if (escapes_) screen_.write(kClearSequence);
  }
  void resetColours() noexcept override {
    try {
      if (escapes_) screen_.write(kResetColours);
    } catch (...) {
    }
  }
  ScreenCharset screenCharset() const override { return charset_; }
  const std::string& shown() const { return screen_.bytes(); }

 private:
  MemorySink screen_;
  MemorySource keyboard_;
  bool escapes_;
  ScreenCharset charset_;
};

// A console on a memory device.
struct MemoryConsole {
  MemoryConsoleDevice device;
  Console console;

  explicit MemoryConsole(std::string typed = "", bool escapes = false,
                         ScreenCharset charset = ScreenCharset::kCp437)
      : device(std::move(typed), escapes, charset) {
    openConsole(console, device);
  }
  const std::string& shown() const { return device.shown(); }
};

}  // namespace orb::testing
