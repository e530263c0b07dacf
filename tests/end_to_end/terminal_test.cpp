// The program on a terminal of its own, as a SysOp at a shell prompt runs it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bbs_directory.h"
#include "terminal_runner.h"

namespace orb::end_to_end {
namespace {

// Each search resumes one character after the last match, so overlapping matches count too: "aa"
// is found twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The program on a terminal of its own, as a SysOp at a shell prompt runs it;
// keys are typed only once it edits the line itself.
class OnATerminal : public BbsDirectory {
 protected:
  // The locale is a parameter because it decides the character set in which the program reads keys
  // and shows text. inChild is a step for the child process, taken before the program starts.
  testing::TerminalProgram start(std::vector<std::string> arguments,
                                 const std::string& locale = "C.UTF-8",
                                 std::function<void()> inChild = {}, bool unprivileged = false) {
    ProgramOptions options;
    options.directory = root_;
    options.arguments = std::move(arguments);
    options.environment = {"LC_ALL=" + locale, "TERM=xterm"};
    options.inChild = std::move(inChild);
    if (unprivileged) {
      // A copy the unprivileged user can reach, as runUnprivileged has it.
      options.inChild = [before = options.inChild] {
        // The caller's step still has root's rights when it runs; the drop to the unprivileged
        // user comes last because it cannot be undone.
        if (before) before();
        testing::becomeUnprivileged();
      };
      // Only root has rights to give up; any other user goes on with the built binary. Naming a
      // binary makes execProgram leave out the ORBSTATS_WRAPPER words, so wrapped asks for them
      // again.
      if (testing::dropsToUnprivileged()) {
        options.binary = testing::copyProgramFor(programCopy());
        options.wrapped = true;
      }
    }
    return testing::startOnTerminal(options);
  }
  // Types the keys at the prompt-th "--> ".
  static bool answer(testing::TerminalProgram& program, int prompt, const std::string& keys) {
    // Prompts are counted from the start of the output: prompt 2 waits for the second "--> ". A
    // false return means that one of the waits gave up and no key was typed.
    if (!testing::waitForScreen(program, "--> ", prompt)) return false;
    if (!testing::waitForLineEditing(program)) return false;
    testing::typeKeys(program, keys);
    return true;
  }
};

const std::string kFarewellOnATerminal =
    "\r\n\x1b[0;5;35mThanks for using Orb SysOp Stats!!!!\r\n\x1b[0;37m\x1b[0m";

// Answers all six questions one at a time, compares the config and the screen byte by byte, then
// runs the program again on the config just written.
TEST_F(OnATerminal, TheDialogTypedKeyByKeyAsOnAPcThenARun) {
  ::unlink(config().c_str());
  // Eleven copies of the 12-character text make 132, cut back to 130. The dialog is expected to
  // keep 126 of them, so the four beyond that must reach neither the screen nor the file.
  std::string name130;
  while (name130.size() < 130) name130 += "The Orb BBS ";
  name130.resize(130);
  const std::string name126 = name130.substr(0, 126);
  testing::TerminalProgram program = start({"c"});
  const termios& before = program.before;
  // Had the left arrow moved the cursor, Backspace would take the last character of the path and
  // leave the X, and the first config line would differ.
  const std::string keys[] = {
      bbs() + "X\x1b[D\x7f\r",        // a left arrow does nothing; Backspace takes the X
      "J\xc3\xbcrgen Sysop\r",        // ü, typed in UTF-8
      name130 + "\r",                 // the last four are not taken, nor shown
      "y\r",                          //
      "Bullet8\x1bOA\x1b[15~\x07\r",  // up arrow, F5 and Ctrl-G leave no trace
      "y\r",
  };
  for (int prompt = 1; prompt <= 6; ++prompt) {
    ASSERT_TRUE(answer(program, prompt, keys[prompt - 1])) << prompt << "\n" << program.screen;
  }
  const testing::TerminalRun end = testing::finishOnTerminal(program);
  EXPECT_EQ(end.run.exitCode, 0);
  // The program edits lines under terminal settings of its own; left behind, they would disturb
  // the shell that gets the terminal next.
  EXPECT_TRUE(testing::sameSettings(end.settings, before))
      << testing::describeSettings(end.settings);
  // Six answers make five lines. The ü typed as C3 BC is stored as the single byte 81 of code page
  // 437, and the small y as a capital after the bulletin's name.
  EXPECT_EQ(readFile(config()),
            bbs() + "\r\nJ\x81rgen Sysop\r\n" + name126 + "\r\nBullet8\r\nY\r\n");
  // The X is taken back by a backspace, a space over it and another backspace. The whole output is
  // compared, so a bell or an echoed escape sequence from a refused key would break the equality.
  EXPECT_EQ(
      end.run.output,
      "\x1b[H\x1b[2J\r\n\r\n"
      "Please enter the location of your BBS program files (ie C:\\TRIBBS) \r\n--> " +
          bbs() + "X\b \b\r\n" + "Please enter the SysOp`s name.\r\n--> J\xc3\xbcrgen Sysop\r\n" +
          "Please enter the BBS`s name.\r\n--> " + name126 + "\r\n" +
          "Do you wish to create the Stats file as a Bulletin? (Y/N) \r\n--> y\r\n" +
          "Please enter the bulletin name. (ie Bullet8) \r\n--> Bullet8\r\n" +
          "Do you wish to create both ANSI and ASCII files?\r\n--> y\r\n" + kFarewellOnATerminal);

  // The next run names its files as typed, and the bulletin has the ü of code page 437.
  const ProgramRun result = run({"r"});
  EXPECT_EQ(result.exitCode, 0);
  // Yes to the last question asks for both forms, so two files are expected; listDirectory sorts
  // the names, which fixes their order.
  EXPECT_EQ(listDirectory(display()), (std::vector<std::string>{"Bullet8.ans", "Bullet8.bbs"}));
  EXPECT_NE(readFile(display() + "/Bullet8.bbs").find("SysOp(s): J\x81rgen Sysop"),
            std::string::npos);
}

// The keys come from the terminal while standard output goes to a file, so two records are
// compared: what the terminal showed and what the file received.
TEST_F(OnATerminal, KeysTypedAheadWaitForTheirLinesAndEchoOnTheTerminalWhenTheScreenIsAFile) {
  ::unlink(config().c_str());
  ProgramOptions options;
  options.directory = root_;
  options.arguments = {"c"};
  options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm"};
  options.outputPath = root_ + "/screen.log";
  testing::TerminalProgram program = testing::startOnTerminal(options);
  // The prompts go to the file, so answer() could not wait for them on the terminal. All five
  // answers are typed in one go once the first line is being edited.
  ASSERT_TRUE(testing::waitForLineEditing(program));
  testing::typeKeys(program, "C:\\BBS\rJ\xc3\xbcrgen\rOrb\rn\rMyStats\r");
  const testing::TerminalRun end = testing::finishOnTerminal(program);
  EXPECT_EQ(end.run.exitCode, 0);
  // The fourth answer, n, is stored last and as a capital, after the name typed fifth; with n
  // there is no sixth question.
  EXPECT_EQ(readFile(config()), "C:\\BBS\r\nJ\x81rgen\r\nOrb\r\nMyStats\r\nN\r\n");
  // The terminal shows the keys in its own character set, the file only the dialog's texts.
  EXPECT_EQ(end.run.output, "C:\\BBS\r\nJ\xc3\xbcrgen\r\nOrb\r\nn\r\nMyStats\r\n");
  const std::string screen = readFile(root_ + "/screen.log");
  // Two line ends and the word make these ten bytes. On a terminal the clearing sequence comes
  // before them, as the test above expects.
  EXPECT_EQ(screen.substr(0, 10), "\r\n\r\nPlease");
  EXPECT_EQ(screen.find("J\xc3\xbcrgen"), std::string::npos);
  EXPECT_EQ(screen.find('\x1b'), std::string::npos);
  EXPECT_TRUE(testing::sameSettings(end.settings, program.before));
}

TEST_F(OnATerminal, DatesThatHoldControlCodesAreShownWithQuestionMarks) {
  // Eight bytes, as long as a date: ESC [2J would clear the screen, then come a bell, the byte 9B
  // and 99. The literal is split because 99 would otherwise be read as further hex digits of the
  // escape.
  const std::string first =
      "\x1b[2J\a\x9b"
      "99";
  // Eight bytes as well; on an xterm, ESC ]2; sets the window title to the text up to the bell.
  const std::string last = "\x9b\x1b]2;xy\a";
  writeFile(bbs() + "/mwork/callers.log", "*\r\n     " + first +
                                              " 13:45  9600    1  Joe\r\n*\r\n     " + last +
                                              " 08:10  2400    2  Ann\r\n");
  struct Case {
    const char* what;
    bool onATerminal;
    const char* locale;
    // What the screen should show of both dates. ESC and the bell turn into question marks in all
    // three cases, while 9B, the cent sign of code page 437, stays a raw byte on the pipe, becomes
    // C2 A2 in UTF-8 and is a question mark in the C locale.
    std::string range;
  } cases[] = {
      {"a pipe", false, "C.UTF-8",
       "?[2J?\x9b"
       "99  to  \x9b?]2;xy?"},
      {"a UTF-8 terminal", true, "C.UTF-8",
       "?[2J?\xc2\xa2"
       "99  to  \xc2\xa2?]2;xy?"},
      // There 0x9B would start a sequence.
      {"another terminal", true, "C", "?[2J??99  to  ??]2;xy?"},
  };
  for (const Case& c : cases) {
    std::string output;
    if (c.onATerminal) {
      testing::TerminalProgram program = start({"r"}, c.locale);
      const testing::TerminalRun end = testing::finishOnTerminal(program);
      EXPECT_EQ(end.run.exitCode, 0) << c.what;
      output = end.run.output;
      EXPECT_EQ(occurrences(output, "\x1b[2J"), 1u) << c.what;  // its own, at the start
    } else {
      ProgramOptions options;
      options.directory = root_;
      options.arguments = {"r"};
      options.environment = {std::string("LC_ALL=") + c.locale};
      const ProgramRun result = testing::runProgram(options);
      EXPECT_EQ(result.exitCode, 0) << c.what;
      output = result.output;
      // Without a terminal the program sends no sequence of its own, so an ESC here could only
      // have come from the log.
      EXPECT_EQ(output.find('\x1b'), std::string::npos) << c.what;
    }
    EXPECT_NE(output.find("Preparing statistics for CALLERS.LOG  " + c.range + "\r\n"),
              std::string::npos)
        << c.what << "\n"
        << output;
    EXPECT_EQ(output.find('\a'), std::string::npos) << c.what;
    EXPECT_EQ(output.find("\x1b]"), std::string::npos) << c.what;
    // The display files keep every byte.
    EXPECT_NE(readFile(bbsFile()).find((first + " - ").append(last)), std::string::npos) << c.what;
  }
}

// Each way interrupts a half-typed first line; afterwards the terminal must have its earlier
// settings and the config its old content.
TEST_F(OnATerminal, TheSettingsComeBackOnEveryWayOutOfALine) {
  struct Way {
    const char* what;
    // Either types a key, which reaches the program through the terminal, or sends the signal
    // straight to its process.
    std::function<void(testing::TerminalProgram&)> take;
    int exitCode;  // -1: ended by `signal`
    int signal;
  } ways[] = {
      {"Ctrl-C", [](testing::TerminalProgram& p) { testing::typeKeys(p, "\x03"); }, 255, 0},
      {"Ctrl-\\", [](testing::TerminalProgram& p) { testing::typeKeys(p, "\x1c"); }, -1, SIGQUIT},
      {"SIGTERM", [](testing::TerminalProgram& p) { ::kill(p.pid, SIGTERM); }, -1, SIGTERM},
      {"SIGHUP", [](testing::TerminalProgram& p) { ::kill(p.pid, SIGHUP); }, -1, SIGHUP},
  };
  const std::string old = readFile(config());
  for (const Way& way : ways) {
    testing::TerminalProgram program = start({"c"}, "C.UTF-8", [] {
      // SIGQUIT dumps core by default; a limit of zero keeps a core file from being written.
      const rlimit none{0, 0};
      ::setrlimit(RLIMIT_CORE, &none);
    });
    const termios& before = program.before;
    ASSERT_TRUE(answer(program, 1, "Joe")) << way.what;
    // The echo shows that the program has taken the three keys. Without this wait the end could
    // come before them, and the text expected below would vary.
    ASSERT_TRUE(testing::waitForScreen(program, "--> Joe")) << way.what;
    way.take(program);
    const testing::TerminalRun end = testing::finishOnTerminal(program);
    EXPECT_EQ(end.run.exitCode, way.exitCode) << way.what;
    EXPECT_EQ(end.run.signal, way.signal) << way.what;
    EXPECT_TRUE(testing::sameSettings(end.settings, before))
        << way.what << ": " << testing::describeSettings(end.settings) << "\nbefore "
        << testing::describeSettings(before);
    EXPECT_EQ(readFile(config()), old) << way.what;
    if (way.exitCode == 255) {
      // The terminal did not echo the Ctrl-C itself, so the program shows it, once.
      const std::string shown = "--> Joe^C\r\n\x1b[0m";
      // The subtraction below would wrap round for an output shorter than the expected ending, so
      // the size is asserted first.
      ASSERT_GE(end.run.output.size(), shown.size());
      EXPECT_EQ(end.run.output.substr(end.run.output.size() - shown.size()), shown);
      EXPECT_EQ(occurrences(end.run.output, "^C"), 1u);
    }
  }
  expectNoTemporaryFiles();
}

TEST_F(OnATerminal, AFailureAfterTheDialogsLinesPutsTheSettingsBack) {
  ::chmod(root_.c_str(), 0555);  // OrbStats.CFG cannot be replaced
  // Root may write whatever the directory's mode says, so the program must run as the unprivileged
  // user for the replacement to fail.
  testing::TerminalProgram program = start({"c"}, "C.UTF-8", {}, true);
  const termios& before = program.before;
  // Three answers are enough: the expected error follows straight after the third, before a fourth
  // question is asked.
  for (int prompt = 1; prompt <= 3; ++prompt) ASSERT_TRUE(answer(program, prompt, "x\r"));
  const testing::TerminalRun end = testing::finishOnTerminal(program);
  ::chmod(root_.c_str(), 0777);
  // The exit code is the number of the runtime error shown, 005.
  EXPECT_EQ(end.run.exitCode, 5);
  const std::string shown =
      "Please enter the BBS`s name.\r\n--> x\r\nRuntime error 005 at create OrbStats.CFG: file "
      "access denied.\r\n"
      "\x1b[0m";
  ASSERT_GE(end.run.output.size(), shown.size());
  EXPECT_EQ(end.run.output.substr(end.run.output.size() - shown.size()), shown);
  EXPECT_TRUE(testing::sameSettings(end.settings, before))
      << testing::describeSettings(end.settings);
}

TEST_F(OnATerminal, AStopGivesTheSettingsBackAndContinuingEditsOn) {
  ::unlink(config().c_str());
  testing::TerminalProgram program = start({"c"});
  const termios& before = program.before;
  ASSERT_TRUE(answer(program, 1, "C:\\B\xc3\xbc"));
  ASSERT_TRUE(testing::waitForScreen(program, "C:\\B\xc3\xbc"));
  testing::typeKeys(program, "\x1a");  // Ctrl-Z
  ASSERT_TRUE(testing::waitForStop(program));
  // Read while the program is stopped, when a shell would be using the terminal.
  EXPECT_TRUE(testing::sameSettings(testing::terminalSettings(program), before))
      << testing::describeSettings(testing::terminalSettings(program));
  ::kill(program.pid, SIGCONT);
  ASSERT_TRUE(testing::waitForLineEditing(program));
  // The line so far is shown again, the shell having had the screen meanwhile.
  ASSERT_TRUE(testing::waitForScreen(program, "C:\\B\xc3\xbc", 2));
  // One Backspace takes the whole ü although it was typed as two bytes; the S then makes the line
  // C:\BS, as the config shows below.
  testing::typeKeys(program, "\x7fS\r");
  const std::string rest[] = {"Joe\r", "Orb\r", "n\r", "MyStats\r"};
  // Prompt 2 takes rest[0]; the n at the fourth question leaves five prompts in all.
  for (int prompt = 2; prompt <= 5; ++prompt)
    ASSERT_TRUE(answer(program, prompt, rest[prompt - 2]));
  const testing::TerminalRun end = testing::finishOnTerminal(program);
  EXPECT_EQ(end.run.exitCode, 0);
  EXPECT_EQ(readFile(config()), "C:\\BS\r\nJoe\r\nOrb\r\nMyStats\r\nN\r\n");
  EXPECT_TRUE(testing::sameSettings(end.settings, before))
      << testing::describeSettings(end.settings);
}

TEST_F(OnATerminal, CtrlCThatTheTerminalEchoedIsShownOnce) {
  // A log that never ends: the program is scanning, the terminal in its own
  // settings and echoing, when Ctrl-C comes.
  const std::string log = bbs() + "/mwork/callers.log";
  ::unlink(log.c_str());
  // A FIFO gives no end of file while a writer has it open, so the program keeps waiting for more
  // of the log.
  ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0);
  testing::TerminalProgram program = start({"r"});
  const termios& before = program.before;
  // Opening for writing blocks until the program opens the FIFO to read, so this must come after
  // start(). The descriptor stays open until the program has ended; closing it earlier would end
  // the log.
  const int writer = ::open(log.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_TRUE(testing::waitForScreen(program, "Now reading CALLERS.LOG . . . \r\n"));
  testing::typeKeys(program, "\x03");
  const testing::TerminalRun end = testing::finishOnTerminal(program);
  ::close(writer);
  EXPECT_EQ(end.run.exitCode, 255);
  // The terminal has written ^C itself here, so the program may add only the line end and the
  // colour reset.
  const std::string shown = "^C\r\n\x1b[0m";
  ASSERT_GE(end.run.output.size(), shown.size());
  EXPECT_EQ(end.run.output.substr(end.run.output.size() - shown.size()), shown);
  EXPECT_EQ(occurrences(end.run.output, "^C"), 1u);
  EXPECT_TRUE(testing::sameSettings(end.settings, before));
}

}  // namespace
}  // namespace orb::end_to_end
