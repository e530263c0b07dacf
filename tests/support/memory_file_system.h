#pragma once
// Files held in memory under their exact names.

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "textio/file_system.h"

namespace orb::testing {

class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::size_t readPiece = 0;  // 0: each file in one piece
  // Names whose replacement fails when it is put in place, with this code.
  std::map<std::string, int, std::less<>> failingPublish;
  // Names that are read-only: their create fails, and their publish.
  std::set<std::string, std::less<>> readOnly;
  // A file system that keeps no way back to a replaced file.
  bool keepsNoEarlier = false;
  // False: a rename fails on a name that exists, as on DOS; an earlier file
  // is then moved aside under its name + ".aside" first.
  bool renamesOver = true;
  // Names whose earlier file cannot be moved aside, with this code.
  std::map<std::string, int, std::less<>> failingAside;

  std::unique_ptr<ByteSource> openForReading(std::string_view name) override;
  std::unique_ptr<ByteSink> createReplacement(std::string_view name) override;
};

}  // namespace orb::testing
