/*
 * Reads a source front to back through pointers into the current run. When the cursor meets the
 * end of the run, an operation calls refill(), which fetches bytes, settles how line ends are read
 * once a CR or LF turns up, and has lone LFs rewritten where needed. Positions count the source's
 * stored bytes, so the run's stored start and size are kept beside the pointers.
 */
#include "text_streams/text_reader.h"

#include "failure/failure.h"

namespace orb {

void TextReader::openForReading(FileSystem& files, const FileName& name) {
  openOnSource(files.openForReading(name.view()), name.view());
}

void TextReader::openOnSource(std::unique_ptr<ByteSource> source, std::string_view name,
                              LineEnds lineEnds) {
  source_ = std::move(source);
  name_ = name;
  // Equal pointers make the first operation fetch a run.
  cursor_ = end_ = run_ = firstEndOfFileCode_ = nullptr;
  runOffset_ = runSourceBytes_ = 0;
  ended_ = false;
  lineEnds_ = lineEnds;
  loneLineFeeds_.reset();
  unread_ = {};
}

bool TextReader::refill() {
  if (!source_) fail(kNotOpenForInput, "read", name_);
  // Done before the end is known, so that offset() at the end of the file still counts the last
  // run.
  runOffset_ += runSourceBytes_;
  runSourceBytes_ = 0;
  if (unread_.empty() && !ended_) {
    unread_ = source_->next();
    ended_ = unread_.empty();
    // Runs given out before this is settled held no CR or LF, so rewriting can begin here without
    // changing them.
    if (lineEnds_ == LineEnds::kNotYetSeen) lineEnds_ = lineEndsFrom(unread_);
  }
  if (unread_.empty()) {
    cursor_ = end_ = run_ = nullptr;
    return false;
  }
  std::string_view run = unread_;
  if (lineEnds_ == LineEnds::kLoneLineFeedsAsCrLf) {
    if (!loneLineFeeds_) loneLineFeeds_ = std::make_unique<LoneLineFeeds>(unread_.size());
    run = loneLineFeeds_->next(unread_);
    // "a\nb" becomes four bytes with one CR put in, so the run holds three of the source's.
    runSourceBytes_ = run.size() - loneLineFeeds_->insertedBefore(run.size());
  } else {
    unread_ = {};
    runSourceBytes_ = run.size();
  }
  cursor_ = run_ = run.data();
  end_ = run.data() + run.size();
  const auto* code26 = static_cast<const char*>(std::memchr(run_, kEndOfFileCode, run.size()));
  firstEndOfFileCode_ = code26 != nullptr ? code26 : end_;
  return true;
}

std::size_t TextReader::bufferedBefore(std::uint64_t sourceOffset) const {
  const auto left = static_cast<std::size_t>(end_ - cursor_);
  if (sourceOffset >= offsetAfterBuffered()) return left;
  const std::uint64_t position = offset();
  if (sourceOffset <= position) return 0;
  const auto stored = static_cast<std::size_t>(sourceOffset - runOffset_);
  // The index counts from the run's start, so what the cursor has already passed comes off below.
  const std::size_t index = loneLineFeeds_ ? loneLineFeeds_->indexOfStored(stored) : stored;
  return index - static_cast<std::size_t>(cursor_ - run_);
}

std::size_t TextReader::readField(char* into, std::size_t limit) {
  std::size_t taken = 0;
  while (taken < limit) {
    if (cursor_ == end_ && !refill()) break;
    const std::size_t room = limit - taken;
    // Lengths are compared first, so that no pointer past the run's end is formed.
    const char* stop = static_cast<std::size_t>(end_ - cursor_) < room ? end_ : cursor_ + room;
    const char* p = fieldEnd(cursor_, stop);
    const auto count = static_cast<std::size_t>(p - cursor_);
    std::memcpy(into + taken, cursor_, count);
    taken += count;
    cursor_ = p;
    if (p != stop) break;  // in front of CR or code 26
  }
  return taken;
}

void TextReader::skipFieldAcrossRuns(std::size_t limit) {
  char dropped[256];
  while (limit > 0) {
    const std::size_t chunk = limit < sizeof dropped ? limit : sizeof dropped;
    const std::size_t taken = readField(dropped, chunk);
    // A short read means CR, code 26 or the end of the file. A limit of 300 is taken as 256 and
    // then 44.
    if (taken < chunk) return;
    limit -= taken;
  }
}

void TextReader::skipPastSpaces(int count) {
  while (count > 0) {
    if (cursor_ == end_ && !refill()) return;
    const char* p = cursor_;
    for (; p != end_; ++p) {
      const char c = *p;
      if (c == kCarriageReturn || c == kEndOfFileCode) {
        cursor_ = p;
        return;
      }
      // Only a space lowers the count, and the cursor ends behind the last one wanted.
      if (c == ' ' && --count == 0) {
        cursor_ = p + 1;
        return;
      }
    }
    cursor_ = p;
  }
}

void TextReader::skipLineAcrossRuns() {
  for (;;) {
    if (cursor_ == end_ && !refill()) return;
    const auto* cr =
        static_cast<const char*>(std::memchr(cursor_, kCarriageReturn, end_ - cursor_));
    // A code 26 matters only in front of the CR; one after it belongs to a later line.
    const char* limit = cr != nullptr ? cr : end_;
    const auto* eof =
        static_cast<const char*>(std::memchr(cursor_, kEndOfFileCode, limit - cursor_));
    if (eof != nullptr) {
      cursor_ = eof;
      return;
    }
    if (cr != nullptr) {
      cursor_ = cr + 1;
      // The CR may be the run's last byte, with its LF first in the next run.
      if (cursor_ == end_ && !refill()) return;
      if (*cursor_ == kLineFeed) ++cursor_;
      return;
    }
    cursor_ = end_;
  }
}

}  // namespace orb
