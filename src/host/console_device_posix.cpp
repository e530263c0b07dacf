/*
 * Connects the console to the process's standard streams through plain read and write calls,
 * unbuffered on the output side. Whether escape sequences suit the output is decided once, when
 * hostConsole first builds its single console.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/console_device.h"
#include "host/errors.h"

namespace orb {
namespace {

class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int descriptor) : descriptor_(descriptor) {}
  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(descriptor_, bytes.data(), bytes.size());
      // A signal arrived before anything was written, so the same bytes are tried again.
      if (n < 0 && errno == EINTR) continue;
      // A result of 0 sets no errno, so EIO stands in for it.
      if (n <= 0)
        failFromHostError(n < 0 ? errno : EIO, IoDirection::kWrite, "", "write", "console");
      // write may take only part of the bytes; the loop sends the rest.
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  int descriptor_;
};

class DescriptorSource : public ByteSource {
 public:
  explicit DescriptorSource(int descriptor) : descriptor_(descriptor) {}
  // The view points into buffer_ and holds until the next call; an empty one means the end of
  // input.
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

bool standardOutputTakesEscapes() {
  if (::isatty(STDOUT_FILENO) == 0) return false;
  const char* noColour = std::getenv("NO_COLOR");
  // NO_COLOR counts only when it isn't empty.
  if (noColour != nullptr && noColour[0] != '\0') return false;
  const char* term = std::getenv("TERM");
  return !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

class StandardConsole : public ConsoleDevice {
 public:
  StandardConsole() : escapes_(standardOutputTakesEscapes()) {}
  ByteSink& screen() override { return output_; }
  ByteSource& keyboard() override { return input_; }
  bool takesEscapes() const override { return escapes_; }

 private:
  DescriptorSink output_{STDOUT_FILENO};
  DescriptorSource input_{STDIN_FILENO};
  bool escapes_;
};

}  // namespace

ConsoleDevice& hostConsole() {
  static StandardConsole console;
  return console;
}

}  // namespace orb
