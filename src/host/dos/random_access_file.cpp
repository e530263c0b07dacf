#include "host/random_access_file.h"

namespace orb {

// DOS reads the log front to back: one thread, no split scan.
struct RandomAccessFile::State {};

RandomAccessFile::RandomAccessFile(std::unique_ptr<State> state, std::string hostPath,
                                   std::string_view shownName)
    : state_(std::move(state)), hostPath_(std::move(hostPath)), shownName_(shownName) {}

RandomAccessFile::~RandomAccessFile() = default;

bool RandomAccessFile::valid() const {
  return false;
}

std::uint64_t RandomAccessFile::size() const {
  return 0;
}

std::size_t RandomAccessFile::readAt(std::uint64_t, char*, std::size_t) const {
  return 0;
}

}  // namespace orb
