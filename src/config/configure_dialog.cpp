/*
 * Asks the questions in a fixed order and writes the answers as the lines loadConfig reads back.
 * The file is opened after three answers and stays open during the later questions, so input that
 * ends there fails with the new file unfinished and the earlier one in place.
 */
#include "config/configure_dialog.h"

#include "config/stats_config.h"
#include "text_streams/text_writer.h"

namespace orb {
namespace {

void ask(Console& console, std::string_view prompt) {
  console.output.writeText(prompt, 0);
  console.output.endLine();
  console.output.writeText("--> ", 0);
}

LongText askText(Console& console, std::string_view prompt) {
  ask(console, prompt);
  LongText answer;
  console.keyboard.readField(answer);
  // readField stops before the line end; without this call the next question would start on what
  // is left of this line.
  console.keyboard.skipLine();
  return answer;
}

// The first character of the line, upper-cased; the rest of the line is dropped.
char askChoice(Console& console, std::string_view prompt) {
  ask(console, prompt);
  const char choice = upperCase(console.keyboard.readChar());
  console.keyboard.skipLine();
  return choice;
}

}  // namespace

void runConfigureDialog(Console& console, FileSystem& files) {
  const LongText bbsPath =
      askText(console, "Please enter the location of your BBS program files (ie C:\\TRIBBS) ");
  const LongText sysopName = askText(console, "Please enter the SysOp`s name.");
  const LongText bbsName = askText(console, "Please enter the BBS`s name.");

  TextWriter file;
  file.openForWriting(files, FileName(kConfigFileName));
  for (const LongText* line : {&bbsPath, &sysopName, &bbsName}) {
    file.writeText(*line, 0);
    file.endLine();
  }

  char choice = askChoice(console, "Do you wish to create the Stats file as a Bulletin? (Y/N) ");
  const bool bulletin = choice == 'Y';
  const LongText statsName =
      askText(console, bulletin ? "Please enter the bulletin name. (ie Bullet8) "
                                : "Please enter the name of the Stats file. (ie MyStats)");
  // Without a bulletin the first answer stays in choice and becomes the flag: "nope" stores N. It
  // cannot be Y here, so the run writes no ANSI file.
  if (bulletin) choice = askChoice(console, "Do you wish to create both ANSI and ASCII files?");

  file.writeText(statsName, 0);
  file.endLine();
  file.writeChar(choice, 0);
  file.endLine();
  file.close();
}

}  // namespace orb
