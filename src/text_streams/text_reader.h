#pragma once
// Front-to-back text reading with the DOS text-file rules: a line ends at CR
// (an LF after it is skipped by skipLine, otherwise it is an ordinary
// character), and a code 26 counts as the end of the file for every operation
// except readChar, which takes it like any other character. A file whose
// first line end is an LF alone is read with its lone LFs as CR LF
// (line_ends.h).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "text/byte_stream.h"
#include "text/file_name.h"
#include "text/text.h"
#include "text_streams/line_ends.h"

namespace orb {

inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
inline constexpr char kEndOfFileCode = 26;

class TextReader {
 public:
  void openForReading(FileSystem& files, const FileName& name);
  // Reads from a source of the caller's, such as the keyboard's lines; a
  // source from the middle of a file takes the way of the whole file.
  void openOnSource(std::unique_ptr<ByteSource> source, std::string_view name,
                    LineEnds lineEnds = LineEnds::kNotYetSeen);

  // The character at the position, moving past it; code 26 at the end of the file.
  char readChar() {
    if (cursor_ == end_ && !refill()) return kEndOfFileCode;
    return *cursor_++;
  }

  // At most `limit` characters, stopping in front of CR or code 26.
  std::size_t readField(char* into, std::size_t limit);
  template <std::size_t Max>
  void readField(Text<Max>& into) {
    // Mostly the whole field is in the bytes read ahead: read in place.
    if (static_cast<std::size_t>(end_ - cursor_) >= Max) {
      const char* const from = cursor_;
      cursor_ = fieldEnd(from, from + Max);
      into.assign({from, static_cast<std::size_t>(cursor_ - from)});
      return;
    }
    char chars[Max];
    into.assign({chars, readField(chars, Max)});
  }
  // Like readField, dropping what it takes.
  void skipField(std::size_t limit) {
    if (static_cast<std::size_t>(end_ - cursor_) >= limit) {
      cursor_ = fieldEnd(cursor_, cursor_ + limit);
      return;
    }
    skipFieldAcrossRuns(limit);
  }
  // Reads until `count` spaces are read (the last one included) or the line
  // ends, as readChar would until atEndOfLine, in one pass over the bytes.
  void skipPastSpaces(int count);

  // Past the next CR and an LF right after it; stops in front of code 26.
  void skipLine() {
    // Mostly the line end and the byte after it are in the bytes read ahead.
    if (cursor_ != end_) {
      const auto left = static_cast<std::size_t>(end_ - cursor_);
      const auto* cr = static_cast<const char*>(std::memchr(cursor_, kCarriageReturn, left));
      if (cr != nullptr && cr + 1 != end_ && cr < firstEndOfFileCode_) {
        cursor_ = cr + 1;
        cursor_ += *cursor_ == kLineFeed;
        return;
      }
    }
    skipLineAcrossRuns();
  }

  bool atEndOfLine() {
    const int c = peek();
    return c < 0 || c == kCarriageReturn || c == kEndOfFileCode;
  }
  bool atEndOfFile() {
    const int c = peek();
    return c < 0 || c == kEndOfFileCode;
  }

  // The bytes read ahead of the position, fetching more when none are left;
  // empty at the end of the source. A code 26 among them is not looked for.
  std::string_view buffered() {
    if (cursor_ == end_ && !refill()) return {};
    return {cursor_, static_cast<std::size_t>(end_ - cursor_)};
  }
  // Moves past `count` of the bytes that buffered() gave.
  void advance(std::size_t count) { cursor_ += count; }
  // The source's bytes from its start to the position: a CR put in before a
  // lone LF is none of them.
  std::uint64_t offset() const {
    const auto inRun = static_cast<std::size_t>(cursor_ - run_);
    return runOffset_ + (loneLineFeeds_ ? inRun - loneLineFeeds_->insertedBefore(inRun) : inRun);
  }
  // The source's offset where the bytes that buffered() gave end.
  std::uint64_t offsetAfterBuffered() const { return runOffset_ + runSourceBytes_; }
  // How many of the bytes that buffered() gave lie before the source's
  // offset `sourceOffset`.
  std::size_t bufferedBefore(std::uint64_t sourceOffset) const;

  // The source's bytes for reading at any offset, whatever the position; null
  // when the source cannot be read so.
  const RandomAccessSource* randomAccess() const {
    return source_ ? source_->randomAccess() : nullptr;
  }

 private:
  // The code at the position, or -1 at the end of the file.
  int peek() {
    if (cursor_ == end_ && !refill()) return -1;
    return static_cast<unsigned char>(*cursor_);
  }
  // Fetches the next run of bytes; false at the end of the file.
  bool refill();
  void skipFieldAcrossRuns(std::size_t limit);
  void skipLineAcrossRuns();
  // The first CR or code 26 from `p` on, or `stop`.
  static const char* fieldEnd(const char* p, const char* stop) {
    while (p != stop && *p != kCarriageReturn && *p != kEndOfFileCode) ++p;
    return p;
  }

  std::unique_ptr<ByteSource> source_;
  std::string name_;
  const char* cursor_ = nullptr;
  const char* end_ = nullptr;
  const char* run_ = nullptr;         // the start of the current run
  std::uint64_t runOffset_ = 0;       // the source's offset of the run's start
  std::uint64_t runSourceBytes_ = 0;  // the source's bytes that the run holds
  bool ended_ = false;
  LineEnds lineEnds_ = LineEnds::kNotYetSeen;
  std::unique_ptr<LoneLineFeeds> loneLineFeeds_;  // for kLoneLineFeedsAsCrLf
  std::string_view unread_;  // of the source's last run, not yet in a run of ours
  // The run's first code 26, or its end: a line that ends before it holds none.
  const char* firstEndOfFileCode_ = nullptr;
};

}  // namespace orb
