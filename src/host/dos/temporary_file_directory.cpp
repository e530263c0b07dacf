#include "host/temporary_file_directory.h"

#include "files/dos_paths.h"
#include "files/temporary_file_rules.h"
#include "host/dos/dos_files.h"

namespace orb {
namespace {

// The BIOS tick count at the first name, so that two runs seldom meet.
unsigned firstNumber() {
  static const unsigned ticks = dos::farByte(0x40, 0x6c) | (dos::farByte(0x40, 0x6d) << 8);
  return ticks;
}

// DOS has no process to ask about and no age is needed: the only sweep is the
// lock holder's (removeLeftTemporaryFiles), which lists and removes.
class DirectoryAnswers : public TemporaryFileQuestions {
 public:
  explicit DirectoryAnswers(std::string directory) : directory_(std::move(directory)) {}

  std::vector<std::string> names() override {
    std::vector<std::string> names;
    char found[43] = {};  // DOS's find record; the name from byte 30 on
    dos::Registers dta;
    dta.ax = 0x1a00;
    dta.dx = dos::offsetOf(found);
    dos::callDos(dta);
    dos::Registers r;
    r.ax = 0x4e00;
    r.cx = 0;  // plain files only
    const std::string pattern = dosPathIn(directory_, "*.*");
    for (bool more = dos::callWithName(r, pattern); more; more = dos::callDos(r)) {
      names.emplace_back(found + 30);
      r = dos::Registers{};
      r.ax = 0x4f00;
    }
    return names;
  }
  std::optional<std::int64_t> ageOfPlainFile(const std::string&) override { return std::nullopt; }
  bool processRunning(std::uint64_t) override { return true; }
  std::uint64_t ownProcess() override { return 0; }
  void remove(const std::string& name) override { dos::removeFile(dosPathIn(directory_, name)); }

 private:
  std::string directory_;
};

}  // namespace

std::string temporaryFileIn(const std::string& directory, unsigned attempt) {
  return dosPathIn(directory, shortTemporaryFileName(firstNumber() + attempt));
}

void removeStaleTemporaryFiles(const std::string&) {}

void removeLeftTemporaryFiles(const std::string& directory) {
  DirectoryAnswers answers(directory);
  removeLeftTemporaryFiles(answers);
}

}  // namespace orb
