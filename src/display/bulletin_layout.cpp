/*
 * Draws the statistics screen line by line: titles, node and baud box, time usage box, pause line,
 * other uses box and footer. Both kinds of file run through the same calls, and LayoutFile drops
 * the colour sequences for ASCII, so the text cannot drift apart. Text and numbers are
 * right-aligned in fields whose widths add up to 76 after the left edge, which puts the right edge
 * in column 77. A colour stays in force until the next sequence, so the order of the calls also
 * decides the colours.
 */
#include "display/bulletin_layout.h"

#include <array>
#include <string_view>

namespace orb {
namespace {

constexpr char kTopLeft = static_cast<char>(201);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr char kBottomRight = static_cast<char>(188);
constexpr char kHorizontal = static_cast<char>(205);
constexpr char kVertical = static_cast<char>(186);
// The branches join two boxes: the top border of the time usage box is also the bottom of the node
// and baud box.
constexpr char kLeftBranch = static_cast<char>(204);
constexpr char kRightBranch = static_cast<char>(185);
constexpr int kInnerWidth = 75;

// Each sequence sets both brightness (1 or 0) and foreground, so the result doesn't depend on the
// colour before it.
constexpr std::string_view kBlue = "\x1b[1;34m";
constexpr std::string_view kRed = "\x1b[1;31m";
constexpr std::string_view kGreen = "\x1b[1;32m";
constexpr std::string_view kYellow = "\x1b[1;33m";
constexpr std::string_view kWhite = "\x1b[1;37m";
constexpr std::string_view kCyan = "\x1b[0;36m";
constexpr std::string_view kMagenta = "\x1b[1;35m";
constexpr std::string_view kNormal = "\x1b[0;37m";

constexpr std::string_view kFooter =
    "     Orb SysOp Stats v 1.0       Orb Software       (555) 555-0100 (BBS)";

struct LayoutFile {
  TextWriter& file;
  bool ansi;

  // Callers ask for colours without testing the kind of file; for ASCII the request writes
  // nothing.
  void colour(std::string_view sequence) {
    if (ansi) file.writeText(sequence, 0);
  }
};

using CountOf = Counter (*)(const CallStats&);

// One label and the count behind it; `coloured` puts the row's item colour
// before the label.
struct CountField {
  std::string_view label;
  int labelWidth;
  CountOf count;
  // When false, the label keeps the colour of the field before it. The first field of a row needs
  // true, or it would take the yellow of the frame.
  bool coloured;
};

// A framed row of one box: left edge, up to three fields, right edge.
struct BoxRow {
  // When false, the edge is still yellow in the ANSI file, because the line above ended with a
  // yellow right edge.
  bool leftEdgeColoured;
  std::array<CountField, 3> fields;
  // Array entries past this count are empty and their `count` is null, so they must not be called.
  int fieldCount;
  // Includes the edge character itself: 6 gives five blanks and the edge.
  int rightEdgeWidth;
};

// Part of the row sums: 15 + 5 + 20 + 5 + 20 + 5 and a right edge of 6 make 76. A changed width
// has to be made up elsewhere in the same row.
constexpr int kNodeBaudCountWidth = 5;
constexpr int kOtherCountWidth = 3;

// Node counts are indexed from 1, baud counts from 0 with local calls first. The fourth row has no
// node field, so its first label is 40 wide, the 15 + 5 + 20 that the other rows use up to the
// same column.
constexpr std::array<BoxRow, 5> kNodeBaudRows{{
    {true,
     {{{"Node 1 : ", 15, [](const CallStats& s) { return s.nodeCalls[1]; }, true},
       {"Local : ", 20, [](const CallStats& s) { return s.baudCalls[0]; }, false},
       {"9600 Baud : ", 20, [](const CallStats& s) { return s.baudCalls[5]; }, true}}},
     3,
     6},
    {true,
     {{{"Node 2 : ", 15, [](const CallStats& s) { return s.nodeCalls[2]; }, true},
       {"300 Baud : ", 20, [](const CallStats& s) { return s.baudCalls[1]; }, false},
       {"14400 Baud : ", 20, [](const CallStats& s) { return s.baudCalls[6]; }, true}}},
     3,
     6},
    {true,
     {{{"Node 3 : ", 15, [](const CallStats& s) { return s.nodeCalls[3]; }, true},
       {"1200 Baud : ", 20, [](const CallStats& s) { return s.baudCalls[2]; }, false},
       {"19200 Baud : ", 20, [](const CallStats& s) { return s.baudCalls[7]; }, true}}},
     3,
     6},
    {true,
     {{{"2400 Baud : ", 40, [](const CallStats& s) { return s.baudCalls[3]; }, true},
       {"38400 Baud : ", 20, [](const CallStats& s) { return s.baudCalls[8]; }, false}}},
     2,
     6},
    {false,
     {{{"Total  : ", 15, [](const CallStats& s) { return s.totalCalls; }, true},
       {"4800 Baud : ", 20, [](const CallStats& s) { return s.baudCalls[4]; }, false},
       {"56700 Baud : ", 20, [](const CallStats& s) { return s.baudCalls[9]; }, false}}},
     3,
     6},
}};

// A row that lacks a field gives its space to a neighbour: a label of 46 covers 23 + 3 + 20, or 20
// + 3 + 23 at the start of a row, and a right edge of 27 covers 20 + 3 + 4.
constexpr std::array<BoxRow, 6> kOtherUsesRows{{
    {false,
     {{{"Wrong Passwords : ", 20, [](const CallStats& s) { return s.wrongPasswords; }, true},
       {"SysOp Paged : ", 23, [](const CallStats& s) { return s.sysopPaged; }, false},
       {"Bulletins Read : ", 20, [](const CallStats& s) { return s.bulletinsRead; }, false}}},
     3,
     4},
    {false,
     {{{"Locked Out Call : ", 20, [](const CallStats& s) { return s.lockedOutCalls; }, true},
       {"Door Bulletins : ", 46, [](const CallStats& s) { return s.doorBulletins; }, false}}},
     2,
     4},
    {false,
     {{{"Messages Entered : ", 46, [](const CallStats& s) { return s.messagesEntered; }, true}}},
     1,
     27},
    {false,
     {{{"Exceeded Time : ", 20, [](const CallStats& s) { return s.exceededTime; }, true},
       {"Doors Executed : ", 46, [](const CallStats& s) { return s.doorsExecuted; }, false}}},
     2,
     4},
    {false,
     {{{"Keyboard Timeout : ", 20, [](const CallStats& s) { return s.keyboardTimeouts; }, true},
       {"Files Uploaded : ", 23, [](const CallStats& s) { return s.filesUploaded; }, false}}},
     2,
     27},
    {false,
     {{{"Dropped Carrier : ", 20, [](const CallStats& s) { return s.droppedCarrier; }, true},
       {"Files Downloaded : ", 23, [](const CallStats& s) { return s.filesDownloaded; }, false},
       {"New Users : ", 20, [](const CallStats& s) { return s.newUsers; }, false}}},
     3,
     4},
}};

// Labels A to D of the time usage rows; row r shows the hours r, r + 6, r + 12 and r + 18.
constexpr std::array<std::array<std::string_view, 4>, 6> kHourLabels{{
    {"12 - 1 am : ", "6 -  7 am : ", "12 - 1 pm : ", "6 -  7 pm : "},
    {" 1 - 2 am : ", "7 -  8 am : ", " 1 - 2 pm : ", "7 -  8 pm : "},
    {" 2 - 3 am : ", "8 -  9 am : ", " 2 - 3 pm : ", "8 -  9 pm : "},
    {" 3 - 4 am : ", "9 - 10 am : ", " 3 - 4 pm : ", "9 - 10 pm : "},
    {" 4 - 5 am : ", "10 - 11 am : ", " 4 - 5 pm : ", "10 - 11 pm : "},
    {" 5 - 6 am : ", "11 - 12 am : ", " 5 - 6 pm : ", "11 - 12 pm : "},
}};
// With four counts of 3 and a right edge of 4 these also reach 76: 14 + 16 + 14 + 16 + 12 + 4.
constexpr std::array<int, 4> kHourLabelWidths{14, 16, 14, 16};
constexpr int kHourCountWidth = 3;

void writeCentred(LayoutFile& out, std::string_view colour, std::string_view title) {
  out.colour(colour);
  out.file.writeText(title, centreWidth(title.size()));
  out.file.endLine();
}

// A border whose every character may carry its own colour sequence.
void writeBorder(LayoutFile& out, char left, char right, bool colourEach) {
  auto put = [&](char c) {
    if (colourEach) out.colour(kYellow);
    out.file.writeChar(c, 0);
  };
  put(left);
  // With the two corners this makes 77 characters, the width of every framed line whose counts fit
  // their fields.
  for (int i = 0; i < kInnerWidth; ++i) put(kHorizontal);
  put(right);
  out.file.endLine();
}

void writeEmptyFramedLine(LayoutFile& out, bool coloured) {
  if (coloured) out.colour(kYellow);
  out.file.writeChar(kVertical, 0);
  if (coloured) out.colour(kYellow);
  // One more than the inner width, since the field holds 75 blanks and the edge.
  out.file.writeChar(kVertical, kInnerWidth + 1);
  out.file.endLine();
}

void writeRightEdge(LayoutFile& out, int width) {
  out.colour(kYellow);
  out.file.writeChar(kVertical, width);
  out.file.endLine();
}

// `width` and `rightEdgeWidth` must add up to 76, as 44 + 32 and 47 + 29 do. The left edge takes
// the yellow left by the border above.
void writeHeading(LayoutFile& out, std::string_view colour, std::string_view text, int width,
                  int rightEdgeWidth) {
  out.file.writeChar(kVertical, 0);
  out.colour(colour);
  out.file.writeText(text, width);
  writeRightEdge(out, rightEdgeWidth);
}

void writeBoxRow(LayoutFile& out, const BoxRow& row, const CallStats& stats, int countWidth) {
  if (row.leftEdgeColoured) out.colour(kYellow);
  out.file.writeChar(kVertical, 0);
  for (int i = 0; i < row.fieldCount; ++i) {
    const CountField& field = row.fields[i];
    if (field.coloured) out.colour(kWhite);
    out.file.writeText(field.label, field.labelWidth);
    out.file.writeInt(field.count(stats), countWidth);
  }
  writeRightEdge(out, row.rightEdgeWidth);
}

void writeTitleBlock(LayoutFile& out, const CallStats& stats, const StatsConfig& config) {
  writeCentred(out, kBlue, config.bbsName);

  out.colour(kRed);
  // An eight-character date gets 31 blanks here, so the 19 characters of the date line are centred
  // on column 41.
  out.file.writeText(stats.firstDate, 39);
  out.file.writeText(" - ", 0);
  out.file.writeText(stats.lastDate, 0);
  out.file.endLine();

  writeCentred(out, kGreen, joinTexts("SysOp(s): ", config.sysopName));
}

// Draws no bottom border; writeTimeUsageBox has to follow directly and close the box with its
// branch border.
void writeNodeBaudBox(LayoutFile& out, const CallStats& stats) {
  writeBorder(out, kTopLeft, kTopRight, true);
  out.colour(kYellow);
  out.file.writeChar(kVertical, 0);
  out.colour(kWhite);
  // Written out here because writeHeading takes a single title; 18 + 36 + 22 again make 76.
  out.file.writeText("Node Usage", 18);
  out.file.writeText("Baud Rate Usage", 36);
  writeRightEdge(out, 22);
  writeEmptyFramedLine(out, true);
  for (const BoxRow& row : kNodeBaudRows) writeBoxRow(out, row, stats, kNodeBaudCountWidth);
}

void writeTimeUsageBox(LayoutFile& out, const CallStats& stats) {
  writeBorder(out, kLeftBranch, kRightBranch, false);
  writeHeading(out, kCyan, " Time Usage Table ", 44, 32);
  writeEmptyFramedLine(out, false);
  for (int r = 0; r < 6; ++r) {
    out.file.writeChar(kVertical, 0);
    out.colour(kCyan);
    for (int column = 0; column < 4; ++column) {
      out.file.writeText(kHourLabels[r][column], kHourLabelWidths[column]);
      // The hours run down the columns: row 2, column 3 is hour 2 + 18 = 20, labelled 8 - 9 pm.
      out.file.writeInt(stats.hourCalls[r + 6 * column], kHourCountWidth);
    }
    writeRightEdge(out, 4);
  }
  writeBorder(out, kBottomLeft, kBottomRight, false);
}

void writeOtherUsesBox(LayoutFile& out, const CallStats& stats) {
  writeBorder(out, kTopLeft, kTopRight, true);
  writeHeading(out, kWhite, "Other Uses & Stats", 47, 29);
  writeEmptyFramedLine(out, false);
  for (const BoxRow& row : kOtherUsesRows) writeBoxRow(out, row, stats, kOtherCountWidth);
  writeBorder(out, kBottomLeft, kBottomRight, false);
}

}  // namespace

int centreWidth(std::size_t length) {
  // Half the length, rounded up, plus half the line: 17 characters give 8 + 1 + 40 = 49, so 32
  // blanks come first. From 80 characters on no blanks are left.
  return static_cast<int>(length / 2 + length % 2 + 40);
}

void writeBulletinLayout(TextWriter& file, const CallStats& stats, const StatsConfig& config,
                         DisplayKind kind) {
  LayoutFile out{file, kind == DisplayKind::kAnsi};
  writeTitleBlock(out, stats, config);
  writeNodeBaudBox(out, stats);
  writeTimeUsageBox(out, stats);

  // A control line for the BBS that shows the file.
  file.writeText("@MOREON@@MORE@", 0);
  file.endLine();

  writeOtherUsesBox(out, stats);

  out.colour(kMagenta);
  file.writeText(kFooter, 0);
  file.endLine();
  // The one place where the files differ in more than colour: the ANSI file ends with an extra
  // line that holds only the reset to normal.
  if (out.ansi) {
    out.colour(kNormal);
    file.endLine();
  }
}

}  // namespace orb
