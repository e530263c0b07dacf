#pragma once
// An open file read at any offset, from any number of threads at once.

#include <string>
#include <string_view>

#include "textio/byte_stream.h"

namespace orb {

class RandomAccessFile : public RandomAccessSource {
 public:
  // `descriptor` stays the caller's and must outlive this.
  RandomAccessFile(int descriptor, std::string hostPath, std::string_view shownName)
      : descriptor_(descriptor), hostPath_(std::move(hostPath)), shownName_(shownName) {}

  std::uint64_t size() const override;
  std::size_t readAt(std::uint64_t offset, char* into, std::size_t count) const override;

 private:
  int descriptor_;
  std::string hostPath_;
  std::string shownName_;
};

}  // namespace orb
