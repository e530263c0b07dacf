#include "host/posix/terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "failure/failure.h"
#include "terminal_runner.h"

namespace orb {
namespace {

// Keeps what the editor echoes and the terminal's settings at that moment.
class EchoSink : public ByteSink {
 public:
  EchoSink(int terminal, bool failing) : terminal_(terminal), failing_(failing) {}
  void write(std::string_view bytes) override {
    shown += bytes;
    ::tcgetattr(terminal_, &duringEcho);
    if (failing_) fail(kWriteFault, "write", "console");
  }
  std::string shown;
  termios duringEcho{};

 private:
  int terminal_;
  bool failing_;
};

class KeyboardOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&keys_, &terminal_, nullptr, nullptr, nullptr), 0);
    ::tcgetattr(terminal_, &before_);
  }
  void TearDown() override {
    if (typist_.joinable()) typist_.join();
    ::close(keys_);
    ::close(terminal_);
  }

  // Types once the keyboard edits the line itself; typed before, the
  // terminal's own line editing would have taken them.
  void typeWhenEditing(const std::string& keys) {
    typist_ = std::thread([this, keys] {
      for (int i = 0; i < 20000; ++i) {
        termios now{};
        ::tcgetattr(terminal_, &now);
        if ((now.c_lflag & ICANON) == 0) break;
        ::usleep(100);
      }
      EXPECT_EQ(::write(keys_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    });
  }
  termios now() const {
    termios settings{};
    ::tcgetattr(terminal_, &settings);
    return settings;
  }

  int keys_ = -1;
  int terminal_ = -1;
  termios before_{};
  std::thread typist_;
};

TEST_F(KeyboardOnATerminal, EditsEachLineItselfAndPutsTheSettingsBack) {
  EchoSink echo(terminal_, false);
  const auto keyboard = openTerminalKeyboard(terminal_, echo, true);
  typeWhenEditing("ab\x1b[Dc\x7f\xc3\xbc\rnext\r\n");
  EXPECT_EQ(keyboard->next(), "ab\x81\r\n");
  EXPECT_TRUE(testing::sameSettings(now(), before_)) << testing::describeSettings(now());
  // Keys typed past Enter wait for the next line.
  EXPECT_EQ(keyboard->next(), "next\r\n");
  EXPECT_EQ(echo.shown, "abc\b \b\xc3\xbc\r\nnext\r\n");
  EXPECT_TRUE(testing::sameSettings(now(), before_));

  const termios& editing = echo.duringEcho;
  EXPECT_EQ(editing.c_lflag & (ICANON | ECHO | ECHONL | IEXTEN), 0u);
  EXPECT_NE(editing.c_lflag & ISIG, 0u);  // Ctrl-C still interrupts
  EXPECT_EQ(editing.c_iflag & ICRNL, 0u);
  EXPECT_EQ(editing.c_cc[VMIN], 1);
  EXPECT_EQ(editing.c_oflag, before_.c_oflag);
}

TEST_F(KeyboardOnATerminal, AFailureWhileEditingPutsTheSettingsBack) {
  EchoSink echo(terminal_, true);
  const auto keyboard = openTerminalKeyboard(terminal_, echo, false);
  // The typist is the child's own: the failure ends the process it fails in.
  EXPECT_EXIT(
      {
        typeWhenEditing("x");
        keyboard->next();
      },
      ::testing::ExitedWithCode(kWriteFault), "Runtime error 160 at write console");
  EXPECT_TRUE(testing::sameSettings(now(), before_)) << testing::describeSettings(now());
}

// NOLINTBEGIN(concurrency-mt-unsafe): a test runs alone; no thread reads the environment meanwhile
TEST(Locale, Utf8OnlyWhenTheEnvironmentNamesAUtf8CharacterSet) {
  const char* before = std::getenv("LC_ALL");
  const std::string saved = before != nullptr ? before : "";
  for (const auto& [name, utf8] : {std::pair{"C.UTF-8", true}, {"C", false}, {"POSIX", false}}) {
    ::setenv("LC_ALL", name, 1);
    EXPECT_EQ(localeIsUtf8(), utf8) << name;
  }
  if (before != nullptr) {
    ::setenv("LC_ALL", saved.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}
// NOLINTEND(concurrency-mt-unsafe)

}  // namespace
}  // namespace orb
