// The callers log example of README.md, taken from the page itself between
// its markers, run through the built program: the display file must show the
// figures the page lists beside it, with CR LF line ends and with LF, and the
// page's two slips (an empty line, a "*" line without its details line) must
// cost the calls it says. The display file the page shows first is the
// sample BBS's golden one.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bbs_directory.h"
#include "text/cp437.h"

namespace orb::end_to_end {
namespace {

using Figures = std::map<std::string, std::string>;

std::vector<std::string> linesOf(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t at = text.find(end, from);
    if (at == std::string::npos) at = text.size();
    lines.push_back(text.substr(from, at - from));
    from = at + end.size();
  }
  return lines;
}

// The README's lines from the one after `begin` up to the one before `end`.
std::vector<std::string> readmeBetween(const std::string& begin, const std::string& end) {
  const std::vector<std::string> readme =
      linesOf(testing::readFile(std::string(ORBSTATS_SOURCE_DIR) + "/README.md"), "\n");
  std::vector<std::string> between;
  bool inside = false;
  for (const std::string& line : readme) {
    if (line == end) return between;
    if (inside) between.push_back(line);
    if (line == begin) inside = true;
  }
  ADD_FAILURE() << "README.md has no " << begin << " ... " << end;
  return {};
}

// The lines of the fenced block between the markers.
std::vector<std::string> readmeBlock(const std::string& name) {
  std::vector<std::string> block =
      readmeBetween("<!-- " + name + " -->", "<!-- end of " + name + " -->");
  if (block.size() < 2 || block.front() != "```" || block.back() != "```") {
    ADD_FAILURE() << name << " is not one fenced block";
    return {};
  }
  return {block.begin() + 1, block.end() - 1};
}

std::string collapsedSpaces(const std::string& text) {
  std::istringstream words(text);
  std::string word, collapsed;
  while (words >> word) collapsed += (collapsed.empty() ? "" : " ") + word;
  return collapsed;
}

// The figures the README lists: "| figure | shows |" rows after the header.
Figures readmeFigures() {
  Figures figures;
  const std::regex row(R"(^\| *([^|]*[^| ]) *\| *([^|]*[^| ]) *\|$)");
  for (const std::string& line : readmeBetween("<!-- callers-log-example-counts -->",
                                               "<!-- end of callers-log-example-counts -->")) {
    std::smatch match;
    if (!std::regex_match(line, match, row) || match[1] == "figure" || match[1] == "---") continue;
    figures[collapsedSpaces(match[1])] = match[2];
  }
  EXPECT_GT(figures.size(), 1u) << "no figures listed in the README";
  return figures;
}

// Every "label : number" of an ASCII display file, and its date range as
// "date range"; box-drawing codes (128 and up) read as spaces.
Figures displayFigures(const std::string& bbsFile) {
  Figures figures;
  const std::vector<std::string> lines = linesOf(bbsFile, "\r\n");
  if (lines.size() > 1) figures["date range"] = collapsedSpaces(lines[1]);
  const std::regex figure(R"(([A-Za-z0-9][A-Za-z0-9 -]*?) +: +([0-9]+))");
  for (std::string line : lines) {
    for (char& c : line) {
      if (static_cast<unsigned char>(c) >= 128) c = ' ';
    }
    for (std::sregex_iterator it(line.begin(), line.end(), figure), end; it != end; ++it) {
      figures[collapsedSpaces((*it)[1])] = (*it)[2];
    }
  }
  return figures;
}

struct Slip {
  const char* what;
  std::function<void(std::vector<std::string>&)> edit;
  Figures changes;  // the figures that differ from the README's list
  const char* lineEnd = "\r\n";
};

class ReadmeExample : public BbsDirectory {
 protected:
  Figures runOn(const std::vector<std::string>& log, const std::string& lineEnd) {
    std::string bytes;
    for (const std::string& line : log) bytes += line + lineEnd;
    writeFile(bbs() + "/mwork/callers.log", bytes);
    configure("N");
    const ProgramRun result = run({"r"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return displayFigures(readFile(bbsFile()));
  }
};

TEST_F(ReadmeExample, TheDisplayFileShowsTheFiguresTheReadmeLists) {
  const std::vector<std::string> log = readmeBlock("callers-log-example");
  // The README names the example's "*" lines by number.
  ASSERT_EQ(log.size(), 21u);
  for (const std::size_t star : {0, 7, 16}) EXPECT_EQ(log[star].substr(0, 1), "*") << star + 1;

  const Figures listed = readmeFigures();
  const std::vector<Slip> slips = {
      {"as it stands", [](std::vector<std::string>&) {}, {}},
      {"with LF line ends", [](std::vector<std::string>&) {}, {}, "\n"},
      {"an empty line before line 8",
       [](std::vector<std::string>& lines) { lines.insert(lines.begin() + 7, ""); },
       {{"Total", "2"}, {"Node 1", "0"}, {"9600 Baud", "0"}, {"9 - 10 am", "0"}}},
      {"a * line before line 1",
       [](std::vector<std::string>& lines) { lines.insert(lines.begin(), "* Call #0: Joe Sysop"); },
       {{"date range", "01/03/96 - 01/03/96"},
        {"Node 2", "0"},
        {"2400 Baud", "0"},
        {"2 - 3 pm", "0"}}},
  };
  for (const Slip& slip : slips) {
    SCOPED_TRACE(slip.what);
    std::vector<std::string> edited = log;
    slip.edit(edited);
    Figures expected = listed;
    for (const auto& [figure, shows] : slip.changes) expected[figure] = shows;
    const Figures shown = runOn(edited, slip.lineEnd);
    // The date range and 51 figures: 3 nodes, Total, Local and 9 speeds, 24
    // hours, 13 events.
    EXPECT_EQ(shown.size(), 52u);
    for (const auto& [figure, shows] : expected) {
      ASSERT_EQ(shown.count(figure), 1u) << "the display file has no figure \"" << figure << "\"";
      EXPECT_EQ(shown.at(figure), shows) << figure;
    }
    for (const auto& [figure, shows] : shown) {
      if (expected.count(figure) == 0) {
        EXPECT_EQ(shows, "0") << figure;
      }
    }
  }
}

// The display file the README shows is the sample BBS's, in UTF-8.
TEST(ReadmeDisplay, IsTheSampleBbsDisplayFile) {
  std::string sample;
  for (const char c : readFile(std::string(ORBSTATS_SOURCE_DIR) + "/tests/golden/sample.bbs")) {
    // CR LF as a line end of this page; every other code as its PC glyph.
    if (c == '\n') {
      sample += c;
    } else if (c != '\r') {
      appendUtf8OfCp437(sample, static_cast<unsigned char>(c));
    }
  }
  std::string shown;
  for (const std::string& line : readmeBlock("sample-display")) shown += line + "\n";
  EXPECT_EQ(shown, sample);
}

}  // namespace
}  // namespace orb::end_to_end
