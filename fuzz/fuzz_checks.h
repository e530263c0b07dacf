#pragma once
// What must hold for any input, shared by the fuzz targets and by the test
// that replays their corpus and every input that once found a fault. Each
// check returns an empty text when all holds, else what failed.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_loader.h"
#include "config/stats_config.h"
#include "console/edited_bytes.h"
#include "display/bulletin_layout.h"
#include "display_helpers.h"
#include "files/file_name_rules.h"
#include "files/file_system.h"
#include "log/first_date.h"
#include "log/scanner.h"
#include "memory_file_system.h"
#include "memory_random_access.h"
#include "memory_streams.h"
#include "split_scan/split_scan.h"
#include "test_util.h"
#include "text/byte_stream.h"
#include "text/cp437.h"
#include "text/utf8.h"
#include "text_streams/line_ends.h"
#include "text_streams/text_writer.h"

namespace orb::fuzz {

using testing::MemoryFileSystem;
using testing::MemorySource;

inline CallStats scanBytes(std::string_view bytes, std::size_t piece) {
  TextReader reader;
  reader.openOnSource(std::make_unique<MemorySource>(std::string(bytes), piece), "fuzz");
  return scanCallersLog(reader);
}

inline std::string checkScan(std::string_view bytes) {
  const CallStats stats = scanBytes(bytes, 0);
  Counter hours = 0, bauds = 0, nodes = 0;
  for (Counter c : stats.hourCalls) hours += c;
  for (Counter c : stats.baudCalls) bauds += c;
  for (Counter c : stats.nodeCalls) nodes += c;
  if (hours > stats.totalCalls || bauds > stats.totalCalls || nodes > stats.totalCalls) {
    return "an array counts more calls than totalCalls";
  }
  if (stats.nodeCalls[0] != 0) return "a call counted on node 0";
  // Above the starting value only a well-formed date, which a calendar compare chose.
  if (stats.firstDate.view() > "12/31/99" && !isWellFormedDate(stats.firstDate)) {
    return "a malformed firstDate above 12/31/99";
  }
  if (stats.lastDate.view() < "00/00/00") return "lastDate below 00/00/00";
  // The buffer's boundaries must not change a count: a reader fed one byte at
  // a time takes the character-by-character rules throughout.
  if (stats != scanBytes(bytes, 1)) return "counts depend on the buffer";
  if (stats != scanBytes(bytes, 7)) return "counts depend on the buffer (7)";
  // Every record through the reader, as the DOS build scans, in pieces of
  // its 2 KiB and of 5 bytes, which put the reader's reads across pieces.
  for (std::size_t piece : {2048, 5}) {
    TextReader reader;
    reader.openOnSource(std::make_unique<MemorySource>(std::string(bytes), piece), "fuzz");
    if (stats != scanCallersLogByReader(reader)) return "counts differ through the reader";
  }
  TextReader reused;
  reused.openOnSource(std::make_unique<testing::OneBufferSource>(std::string(bytes), 256), "fuzz");
  if (stats != scanCallersLog(reused)) return "counts depend on a buffer refilled in place";
  // A log whose first line end is an LF counts as its twin with CR LF.
  if (lineEndsFrom(bytes) == LineEnds::kLoneLineFeedsAsCrLf &&
      stats != scanBytes(testing::withCrLf(bytes), 0)) {
    return "an LF log counts otherwise than its twin with CR LF";
  }
  return "";
}

inline CallStats scanSplit(std::string_view bytes, const ScanSplit& split) {
  const testing::MemoryRandomAccess file{std::string(bytes)};
  return scanCallersLogSplit(file, split);
}

// The first three bytes choose how the rest is split: 1 to 16 threads,
// chunks of 1 to 256 bytes, read buffers of 1 to 1021 bytes. Every split must
// count exactly as the one sequential pass.
inline std::string checkParallel(std::string_view bytes) {
  if (bytes.size() < 3) return "";
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  ScanSplit split;
  split.threads = 1 + byte(0) % 16;
  split.chunkBytes = 1 + byte(1);
  split.readBytes = 1 + std::size_t{byte(2)} * 4;
  const std::string_view log = bytes.substr(3);
  if (scanSplit(log, split) != scanBytes(log, 0)) return "the split scan counts otherwise";
  return "";
}

inline std::string checkConfig(std::string_view bytes) {
  MemoryFileSystem files;
  files.files["OrbStats.CFG"] = std::string(bytes);
  // Whatever bbsPath is, the callers log name it gives must be found.
  const LongText firstLine = [&] {
    TextReader reader;
    reader.openOnSource(std::make_unique<MemorySource>(std::string(bytes)), "cfg");
    LongText line;
    reader.readField(line);
    return line;
  }();
  const std::string logName(joinFileName({firstLine, kCallersLogSuffix}).view());
  // A BBS directory no host can take (a NUL in it, say) ends the run with 3 by
  // the file-name rule, as it must; there is nothing more to check then.
  if (noHostTakes(logName)) return "";
  files.files[logName] = "";
  const StatsConfig config = loadConfig(files);
  TextReader log;
  log.openForReading(files, callersLogName(config));
  for (const LongText* field :
       {&config.bbsPath, &config.sysopName, &config.bbsName, &config.statsName, &config.ansiFlag}) {
    for (char c : field->view()) {
      if (c == '\r' || c == 26) return "a value holds a line end or code 26";
    }
  }
  if (!log.atEndOfFile()) return "the callers log was not opened at its start";
  return "";
}

// Configuration texts and counts taken from the bytes: four texts split at
// code 0, then the counters two bytes each.
inline std::string checkDisplay(std::string_view bytes) {
  StatsConfig config;
  LongText* texts[] = {&config.bbsName, &config.sysopName, &config.statsName, &config.bbsPath};
  for (LongText* text : texts) {
    const std::size_t zero = bytes.find('\0');
    text->assign(bytes.substr(0, zero));
    bytes.remove_prefix(zero == std::string_view::npos ? bytes.size() : zero + 1);
  }
  CallStats stats;
  // Two bytes of value and one of shift, so that counts of every width occur.
  auto next = [&bytes]() -> Counter {
    if (bytes.size() < 3) return 0;
    const Counter value = static_cast<unsigned char>(bytes[0]) |
                          static_cast<Counter>(static_cast<unsigned char>(bytes[1])) << 8;
    const int shift = static_cast<unsigned char>(bytes[2]) % 49;
    bytes.remove_prefix(3);
    return value << shift;
  };
  stats.firstDate.assign(std::string(static_cast<std::size_t>(next() & 15), '1'));
  stats.lastDate.assign(kLastDateAtStart);
  for (Counter& c : stats.hourCalls) c = next();
  for (Counter& c : stats.baudCalls) c = next();
  for (Counter& c : stats.nodeCalls) c = next();
  stats.totalCalls = next();
  for (const NamedCounter& event : kEventCounters) stats.*event.field = next();

  const std::string ascii = testing::screenOf(stats, config, DisplayKind::kAscii);
  const std::string ansi = testing::screenOf(stats, config, DisplayKind::kAnsi);
  // A configuration text may hold ESC itself; it goes into both files as it
  // stands, and only then do the sequences no longer tell themselves apart.
  bool textsHoldEscape = false;
  for (const LongText* text : texts)
    textsHoldEscape |= text->view().find('\x1b') != std::string_view::npos;
  if (!textsHoldEscape) {
    if (testing::countColourSequences(ansi) != testing::kAnsiColourSequences)
      return "not as many colour sequences as the screen has";
    if (testing::withoutColourSequences(ansi) != ascii + "\r\n")
      return "the ANSI screen is not the ASCII screen in colour";
  }
  if (ansi.size() != ascii.size() + testing::kAnsiExtraBytes)
    return "the ANSI screen is not longer by its colour sequences";

  bool countsFit = stats.totalCalls < 100000;
  for (int node = 1; node <= 3; ++node) countsFit &= stats.nodeCalls[node] < 100000;
  for (int baud = 0; baud <= 9; ++baud) countsFit &= stats.baudCalls[baud] < 100000;
  for (Counter c : stats.hourCalls) countsFit &= c < 1000;
  for (const NamedCounter& event : kEventCounters) countsFit &= stats.*event.field < 1000;
  // The three title lines as the golden files show them, whatever the texts
  // hold (line ends too): a centred title of n characters has 40 - n div 2
  // blanks before it up to 81 characters and none beyond; the SysOp title is
  // cut to 255 characters; the first date ends in column 39.
  const auto centred = [](std::string_view title) {
    const std::size_t blanks = title.size() <= 81 ? 40 - title.size() / 2 : 0;
    return std::string(blanks, ' ') + std::string(title) + "\r\n";
  };
  const std::string sysopTitle = "SysOp(s): " + std::string(config.sysopName.view());
  const std::string_view firstDate = stats.firstDate.view();
  const std::string dates = std::string(39 - std::min<std::size_t>(39, firstDate.size()), ' ') +
                            std::string(firstDate) + " - " + std::string(stats.lastDate.view()) +
                            "\r\n";
  const std::string titles =
      centred(config.bbsName.view()) + dates + centred(std::string_view(sysopTitle).substr(0, 255));
  if (!ascii.starts_with(titles)) return "the title lines are not as centred";
  if (countsFit && ascii.size() != testing::kAsciiBytesBesideTitles + titles.size() - 6)
    return "the ASCII screen has the wrong size";
  return "";
}

// One echoed character at the front of `echo`, taken off it; empty when the
// front is no character the screen may be sent.
inline std::string takeEchoedCharacter(std::string_view& echo, bool utf8) {
  const auto first = static_cast<unsigned char>(echo.front());
  if (first < 0x80 || !utf8) {
    // Raw bytes 128 to 159 would be C1 controls on a terminal.
    if (first < 0x20 || first == 0x7F || (first >= 0x80 && first < 0xA0)) return "";
    echo.remove_prefix(1);
    return std::string(1, static_cast<char>(first));
  }
  Utf8Decoder decoder;
  for (std::size_t i = 0; i < echo.size() && i < 4; ++i) {
    const Utf8Output out = decoder.feed(static_cast<unsigned char>(echo[i]));
    if (out.count == 0) continue;
    if (out.count != 1 || cp437OfUnicode(out.chars[0]) < 0x80) return "";
    std::string character(echo.substr(0, i + 1));
    echo.remove_prefix(i + 1);
    return character;
  }
  return "";
}

// Keys typed into the line editor, the first byte choosing UTF-8 (odd) or
// 8-bit (even) keys.
inline std::string checkEditor(std::string_view bytes) {
  if (bytes.empty()) return "";
  const bool utf8 = (static_cast<unsigned char>(bytes.front()) & 1) != 0;
  bytes.remove_prefix(1);
  TypedBytesEditor editor(utf8);
  std::vector<std::string> screen;  // the characters the terminal shows of this line
  std::size_t shown = 0, erased = 0;
  const auto screenShowsLine = [&] {
    std::string onScreen;
    for (const std::string& character : screen) onScreen += character;
    return onScreen ==
           visibleOnConsole(editor.line(), utf8 ? ScreenCharset::kUtf8 : ScreenCharset::kTerminal);
  };
  bool entered = false;
  for (char key : bytes) {
    std::string echo;
    entered = editor.feed(static_cast<unsigned char>(key), echo);
    std::string_view rest = echo;
    while (!rest.empty()) {
      if (rest.substr(0, 3) == "\b \b") {
        if (screen.empty()) return "erased before the start of the line";
        screen.pop_back();
        ++erased;
        rest.remove_prefix(3);
      } else if (rest == "\r\n") {
        if (!entered) return "CR LF echoed without Enter";
        rest.remove_prefix(2);
      } else {
        std::string character = takeEchoedCharacter(rest, utf8);
        if (character.empty()) return "echo holds a byte the screen must not get";
        screen.push_back(std::move(character));
        ++shown;
      }
    }
    if (entered && (echo.size() < 2 || echo.substr(echo.size() - 2) != "\r\n")) {
      return "Enter without CR LF echoed";
    }
    const std::string_view line = editor.line();
    if (line.size() > TypedBytesEditor::kMaxLength) return "more than 126 characters stored";
    for (char c : line) {
      const auto code = static_cast<unsigned char>(c);
      if (code < 0x20 || code == 0x7F) return "a control code stored";
    }
    if (shown - erased != line.size()) return "echoed less erased differs from the line";
    if (entered) {
      // Comparing whole lines only here and at the end keeps the fuzzer fast.
      if (!screenShowsLine()) return "the screen differs from the line";
      screen.clear();
      shown = erased = 0;
    }
  }
  // After Enter the finished line stays in the editor, and the screen is on the next one.
  if (!entered && !screenShowsLine()) return "the screen differs from the line";
  return "";
}

}  // namespace orb::fuzz
