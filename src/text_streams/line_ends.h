#pragma once
// How a file's line ends are read. A callers log that went through a
// text-mode transfer, or a configuration saved by an editor of another
// system, has its lines ended by LF alone; such a file, known by its first
// line end being an LF, is read as if each LF without a CR before it were CR
// LF, and so counts as the same file with CR LF. Every other file is read as
// it is stored.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "text/byte_stream.h"

namespace orb {

enum class LineEnds {
  kNotYetSeen,  // no CR or LF read yet: nothing to read otherwise so far
  kAsStored,
  kLoneLineFeedsAsCrLf,
};

// The way of a file whose bytes up to `bytes` held no CR or LF, from the
// next bytes: kNotYetSeen while these hold none either.
LineEnds lineEndsFrom(std::string_view bytes);

// The way of a whole file, from its first CR or LF; kAsStored when it has none.
LineEnds lineEndsOf(const RandomAccessSource& file);

// Each lone LF of a file's runs of bytes as CR LF, one run of at most
// kRunBytes at a time, and where the CRs it put in stand, so that a reader
// can tell the file's own offsets.
class LoneLineFeeds {
 public:
  static constexpr std::size_t kRunBytes = std::size_t{1} << 16;

  // Runs of up to twice `runBytes`, the size of the source's runs, and at most kRunBytes.
  explicit LoneLineFeeds(std::size_t runBytes);

  // As much of `bytes` as fits in one run, taken off its front; the run stays
  // valid until the next call.
  std::string_view next(std::string_view& bytes);

  // The CRs put in before `index` of the last run.
  std::size_t insertedBefore(std::size_t index) const;
  // The index in the last run of the byte `stored` bytes from its stored start
  // (of its CR put in, for a lone LF).
  std::size_t indexOfStored(std::size_t stored) const;

 private:
  std::size_t capacity_;
  std::unique_ptr<char[]> run_;
  std::unique_ptr<std::uint32_t[]> inserted_;  // rising indexes in run_
  std::size_t insertedCount_ = 0;
  bool afterCr_ = false;  // the last byte taken was a CR
};

}  // namespace orb
