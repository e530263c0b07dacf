#pragma once
// Where named files come from. The host file system maps DOS names onto the
// host; the memory file system lets every module be tested without a disk.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "textio/byte_stream.h"

namespace orb {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file; a failure ends the program by the failure rule.
  virtual std::unique_ptr<ByteSource> openForReading(std::string_view name) = 0;
  // A new file that takes the place of `name` only when committed; until then
  // an earlier file of that name stays as it was.
  virtual std::unique_ptr<ByteSink> createReplacement(std::string_view name) = 0;
};

FileSystem& hostFileSystem();

// Files held in memory under their exact names, for tests.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::size_t readPiece = 0;  // 0: each file in one piece

  std::unique_ptr<ByteSource> openForReading(std::string_view name) override;
  std::unique_ptr<ByteSink> createReplacement(std::string_view name) override;
};

}  // namespace orb
