/*
 * Settles from the first CR or LF whether lone LFs are read as CR LF, and does that rewriting one
 * bounded run at a time. Each run notes where its CRs were put in, and the two lookups use those
 * notes to convert between run and stored positions. Only the flag for a CR just taken lasts from
 * run to run.
 */
#include "text_streams/line_ends.h"

#include <algorithm>
#include <cstring>

#include "text_streams/text_reader.h"

namespace orb {

LineEnds lineEndsFrom(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == kCarriageReturn) return LineEnds::kAsStored;
    if (c == kLineFeed) return LineEnds::kLoneLineFeedsAsCrLf;
  }
  return LineEnds::kNotYetSeen;
}

LineEnds lineEndsOf(const RandomAccessSource& file) {
  char bytes[4096];
  for (std::uint64_t offset = 0;;) {
    const std::size_t count = file.readAt(offset, bytes, sizeof bytes);
    if (count == 0) return LineEnds::kAsStored;
    const LineEnds found = lineEndsFrom({bytes, count});
    if (found != LineEnds::kNotYetSeen) return found;
    offset += count;
  }
}

// At least 2, so that a lone LF and its CR fit in an empty run; each pair takes two places, so
// half the capacity holds all the notes.
LoneLineFeeds::LoneLineFeeds(std::size_t runBytes)
    : capacity_(std::clamp<std::size_t>(2 * runBytes, 2, kRunBytes)),
      run_(new char[capacity_]),
      inserted_(new std::uint32_t[capacity_ / 2]) {}

std::string_view LoneLineFeeds::next(std::string_view& bytes) {
  insertedCount_ = 0;
  std::size_t out = 0, in = 0;
  while (in < bytes.size() && out < capacity_) {
    const std::size_t span = std::min(bytes.size() - in, capacity_ - out);
    const auto* lf = static_cast<const char*>(std::memchr(bytes.data() + in, kLineFeed, span));
    const std::size_t plain =
        lf != nullptr ? static_cast<std::size_t>(lf - (bytes.data() + in)) : span;
    std::memcpy(run_.get() + out, bytes.data() + in, plain);
    // With no plain bytes the flag stands, perhaps from the call before: a CR LF split between two
    // pieces gets no second CR.
    if (plain > 0) afterCr_ = bytes[in + plain - 1] == kCarriageReturn;
    out += plain;
    in += plain;
    if (lf == nullptr) continue;
    // An LF, with room for at least itself; a lone one needs room for its CR too.
    if (!afterCr_) {
      // The pair would overrun the buffer, so the LF stays in `bytes` for the next run.
      if (capacity_ - out < 2) break;
      inserted_[insertedCount_++] = static_cast<std::uint32_t>(out);
      run_[out++] = kCarriageReturn;
    }
    run_[out++] = kLineFeed;
    ++in;
    afterCr_ = false;
  }
  bytes.remove_prefix(in);
  return {run_.get(), out};
}

std::size_t LoneLineFeeds::insertedBefore(std::size_t index) const {
  return static_cast<std::size_t>(
      std::lower_bound(inserted_.get(), inserted_.get() + insertedCount_, index) - inserted_.get());
}

std::size_t LoneLineFeeds::indexOfStored(std::size_t stored) const {
  // The kth CR put in stands at its LF's stored offset plus k; those offsets
  // rise, so the CRs put in before `stored` are found by halving.
  std::size_t low = 0, high = insertedCount_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    // Stored "a\nb\n\nc" has CRs put in at 1, 4 and 6, so LFs at 1, 3 and 4; stored offset 4 has
    // two before it and gives index 6.
    if (inserted_[middle] - middle < stored) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return stored + low;
}

}  // namespace orb
