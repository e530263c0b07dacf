#include "textio/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "textio/failure.h"
#include "textio/host_errors.h"

namespace orb {
namespace {

constexpr std::size_t kKeyboardLineLimit = 126;

// PC colours 0 to 7 (black, blue, green, cyan, red, magenta, brown, light grey) as ANSI colours.
constexpr int kAnsiOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int descriptor) : descriptor_(descriptor) {}
  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(descriptor_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) failFromErrno(n < 0 ? errno : EIO, IoDirection::kWrite, "", "write", "console");
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  int descriptor_;
};

class DescriptorSource : public ByteSource {
 public:
  explicit DescriptorSource(int descriptor) : descriptor_(descriptor) {}
  std::string_view next() override {
    for (;;) {
      const ssize_t n = ::read(descriptor_, buffer_, sizeof buffer_);
      if (n >= 0) return {buffer_, static_cast<std::size_t>(n)};
      if (errno != EINTR) failFromErrno(errno, IoDirection::kRead, "", "read", "keyboard");
    }
  }

 private:
  int descriptor_;
  char buffer_[4096]{};
};

}  // namespace

std::string colourSequence(int value) {
  const int colour = value % 16;
  const int code = colour < 8 ? 30 + kAnsiOfPcColour[colour] : 90 + kAnsiOfPcColour[colour - 8];
  std::string sequence = "\x1b[0;";
  if (value >= 16) sequence += "5;";
  sequence += std::to_string(code);
  sequence += 'm';
  return sequence;
}

void setTextColour(Console& console, int value) {
  if (console.escapes) console.screen.writeText(colourSequence(value), 0);
}

void clearScreen(Console& console) {
  if (console.escapes) console.screen.writeText("\x1b[H\x1b[2J", 0);
}

bool hostWantsEscapes() {
  if (::isatty(STDOUT_FILENO) == 0) return false;
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour != nullptr && noColour[0] != '\0') return false;
  const char* term = std::getenv("TERM");
  return !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

void openHostConsole(Console& console) {
  static DescriptorSink standardOutput(STDOUT_FILENO);
  console.escapes = hostWantsEscapes();
  console.screen.openOnSink(standardOutput, "console", true);
  console.keyboard.openOnSource(
      std::make_unique<KeyboardLines>(std::make_unique<DescriptorSource>(STDIN_FILENO)),
      "keyboard");
}

std::string_view KeyboardLines::next() {
  // One more than the limit is kept, so a CR right before the LF can still be dropped.
  line_.clear();
  bool anyCharacter = false;
  for (;;) {
    while (!run_.empty()) {
      const char c = run_.front();
      run_.remove_prefix(1);
      if (c == '\n') return finishLine();
      anyCharacter = true;
      if (line_.size() <= kKeyboardLineLimit) line_.push_back(c);
    }
    if (rawEnded_) {
      if (anyCharacter) return finishLine();
      fail(kReadError, "read", "keyboard");
    }
    run_ = raw_->next();
    if (run_.empty()) rawEnded_ = true;
  }
}

std::string_view KeyboardLines::finishLine() {
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  if (line_.size() > kKeyboardLineLimit) line_.resize(kKeyboardLineLimit);
  line_ += "\r\n";
  return line_;
}

}  // namespace orb
