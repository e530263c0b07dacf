/*
 * Connects the program's screen and keyboard to standard output and standard input. Output goes
 * through a sink that keeps writing until every byte is taken, while input comes from plain reads
 * or, at a terminal, from a line editor. The constructor settles once whether escape sequences are
 * written and which character set is reported, and the later calls rely on those answers.
 */
#include "host/console_device.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "host/errors.h"
#include "host/posix/terminal.h"

namespace orb {
namespace {

class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int descriptor) : descriptor_(descriptor) {}
  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      // The descriptor may take only part of the bytes: if 4 of 10 are written, the view shrinks
      // to the remaining 6 and the loop goes round again.
      const ssize_t n = ::write(descriptor_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      // A return of 0 sets no errno, so EIO stands in for it; going on instead could loop for
      // ever.
      if (n <= 0)
        failFromHostError(n < 0 ? errno : EIO, IoDirection::kWrite, "", "write", "console");
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  int descriptor_;
};

class DescriptorSource : public ByteSource {
 public:
  explicit DescriptorSource(int descriptor) : descriptor_(descriptor) {}
  // The view points into buffer_, so its bytes last only until the next call. An empty view means
  // the end of the input.
  std::string_view next() override {
    for (;;) {
      const ssize_t n = ::read(descriptor_, buffer_, sizeof buffer_);
      if (n >= 0) return {buffer_, static_cast<std::size_t>(n)};
      if (errno != EINTR) failFromHostError(errno, IoDirection::kRead, "", "read", "keyboard");
    }
  }

 private:
  int descriptor_;
  char buffer_[4096]{};
};

std::string environmentValue(std::string_view name) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the program changes its environment
  const char* value = std::getenv(std::string(name).c_str());
  // An unset variable and an empty one look the same to the caller.
  return value != nullptr ? value : "";
}

bool standardOutputTakesEscapes() {
  return coloursShown(::isatty(STDOUT_FILENO) != 0, environmentValue);
}

// A keyboard that is a terminal gets the program's own line editor; its echo
// goes to the screen, or back to that terminal when the screen is a file.
class StandardConsole : public ConsoleDevice {
 public:
  StandardConsole() : escapes_(standardOutputTakesEscapes()) {
    const bool utf8 = localeIsUtf8();
    const bool screenIsTerminal = ::isatty(STDOUT_FILENO) != 0;
    // With output to a file or pipe, charset_ keeps its initial kCp437 whatever the locale says.
    if (screenIsTerminal) charset_ = utf8 ? ScreenCharset::kUtf8 : ScreenCharset::kTerminal;
    if (::isatty(STDIN_FILENO) != 0) {
      terminalKeyboard_ =
          openTerminalKeyboard(STDIN_FILENO, screenIsTerminal ? output_ : keyboardTerminal_, utf8);
    }
  }
  ByteSink& screen() override { return output_; }
  ByteSource& keyboard() override {
    return terminalKeyboard_ ? *terminalKeyboard_ : static_cast<ByteSource&>(input_);
  }
  void setColour(TextColour colour) override {
    if (escapes_) output_.write(colourSequence(colour));
  }
  void clearScreen() override {
    if (escapes_) output_.write(kClearSequence);
  }
  // write() alone, so a signal handler may call it.
  void resetColours() noexcept override {
    if (!escapes_) return;
    std::string_view left = kResetColours;
    while (!left.empty()) {
      const ssize_t n = ::write(STDOUT_FILENO, left.data(), left.size());
      if (n < 0 && errno == EINTR) continue;
      // A failure is dropped, since reporting it through failFromHostError would be more than a
      // signal handler may do.
      if (n <= 0) return;
      left.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  ScreenCharset screenCharset() const override { return charset_; }

 private:
  DescriptorSink output_{STDOUT_FILENO};
  DescriptorSource input_{STDIN_FILENO};
  DescriptorSink keyboardTerminal_{STDIN_FILENO};
  // Null unless standard input is a terminal. Declared after the sinks, it is destroyed before
  // them.
  std::unique_ptr<ByteSource> terminalKeyboard_;
  bool escapes_;
  ScreenCharset charset_ = ScreenCharset::kCp437;
};

}  // namespace

ConsoleDevice& hostConsole() {
  static StandardConsole console;
  return console;
}

}  // namespace orb
