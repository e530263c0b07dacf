#pragma once
// Files held in memory under their exact names.

#include <map>
#include <string>
#include <string_view>

#include "textio/file_system.h"

namespace orb::testing {

class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::size_t readPiece = 0;  // 0: each file in one piece

  std::unique_ptr<ByteSource> openForReading(std::string_view name) override;
  std::unique_ptr<ByteSink> createReplacement(std::string_view name) override;
};

}  // namespace orb::testing
