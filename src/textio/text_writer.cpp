/*
 * Gathers formatted text in held_ and passes it to a sink in large runs, or after each operation
 * when showAtOnce_ is set. Writes check that a sink is open, pad, append and then let
 * finishOperation decide on a flush. Only close commits.
 */
#include "textio/text_writer.h"

#include "textio/failure.h"

namespace orb {
namespace {
constexpr std::size_t kHoldLimit = 64 * 1024;
}

void TextWriter::openForWriting(FileSystem& files, const FileName& name) {
  // Reopening closes the earlier output first, which also commits it.
  if (sink_ != nullptr) close();
  name_ = name.view();
  ownedSink_ = files.createReplacement(name.view());
  sink_ = ownedSink_.get();
  showAtOnce_ = false;
  held_.clear();
  held_.reserve(kHoldLimit);
}

void TextWriter::openOnSink(ByteSink& sink, std::string_view name, bool showAtOnce) {
  if (sink_ != nullptr) close();
  name_ = name;
  ownedSink_.reset();
  sink_ = &sink;
  showAtOnce_ = showAtOnce;
  held_.clear();
}

void TextWriter::requireOpen() {
  if (sink_ == nullptr) fail(kNotOpenForOutput, "write", name_);
}

void TextWriter::pad(int width, std::size_t length) {
  // The sign is tested before the cast, as a negative width would become a huge unsigned one.
  if (width > 0 && static_cast<std::size_t>(width) > length) {
    held_.append(static_cast<std::size_t>(width) - length, ' ');
  }
}

void TextWriter::finishOperation() {
  if (showAtOnce_ || held_.size() >= kHoldLimit) flush();
}

void TextWriter::writeText(std::string_view text, int width) {
  requireOpen();
  pad(width, text.size());
  held_.append(text);
  finishOperation();
}

void TextWriter::writeChar(char c, int width) {
  requireOpen();
  pad(width, 1);
  held_.push_back(c);
  finishOperation();
}

void TextWriter::writeNumber(std::string_view digits, int width) {
  requireOpen();
  pad(width, digits.size());
  held_.append(digits);
  finishOperation();
}

void TextWriter::endLine() {
  requireOpen();
  held_.append("\r\n");
  finishOperation();
}

void TextWriter::flush() {
  if (sink_ == nullptr || held_.empty()) return;
  // Cleared first: a failing sink ends the program, and the report must not
  // hand the same bytes on a second time.
  std::string pending;
  pending.swap(held_);
  sink_->write(pending);
  pending.clear();
  // Hands the emptied string back so its allocated space is used again.
  held_.swap(pending);
}

void TextWriter::close() {
  if (sink_ == nullptr) fail(kFileNotOpen, "close", name_);
  flush();
  // If the commit throws, sink_ stays set and the writer still counts as open.
  sink_->commit();
  sink_ = nullptr;
  ownedSink_.reset();
}

}  // namespace orb
