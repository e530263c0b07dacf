#include "text_streams/text_writer.h"

#include "failure/failure.h"

namespace orb {
namespace {
// What a file's writer holds before handing it on; a host with a small data
// segment (DOS) builds with less.
#ifndef ORB_WRITER_HOLD_BYTES
#define ORB_WRITER_HOLD_BYTES 65536
#endif
constexpr std::size_t kHoldLimit = ORB_WRITER_HOLD_BYTES;
}  // namespace

void TextWriter::openForWriting(FileSystem& files, const FileName& name) {
  if (sink_ != nullptr) close();
  name_ = name.view();
  ownedSink_ = files.createReplacement(name.view());
  sink_ = ownedSink_.get();
  showAtOnce_ = false;
  console_ = false;
  held_.clear();
  held_.reserve(kHoldLimit);
}

void TextWriter::openOnSink(ByteSink& sink, std::string_view name, bool showAtOnce) {
  if (sink_ != nullptr) close();
  name_ = name;
  ownedSink_.reset();
  sink_ = &sink;
  showAtOnce_ = showAtOnce;
  console_ = false;
  held_.clear();
}

void TextWriter::openOnConsole(ByteSink& sink, std::string_view name, ScreenCharset screen) {
  openOnSink(sink, name, true);
  console_ = true;
  screen_ = screen;
}

void TextWriter::requireOpen() {
  if (sink_ == nullptr) fail(kNotOpenForOutput, "write", name_);
}

void TextWriter::pad(int width, std::size_t length) {
  if (width > 0 && static_cast<std::size_t>(width) > length) {
    held_.append(static_cast<std::size_t>(width) - length, ' ');
  }
}

void TextWriter::finishOperation() {
  if (showAtOnce_ || held_.size() >= kHoldLimit) flush();
}

// The width counts characters, so a character shown in several bytes still fills one column.
void TextWriter::append(std::string_view text) {
  if (!console_) {
    held_.append(text);
    return;
  }
  for (char c : text) appendVisibleOnConsole(held_, static_cast<unsigned char>(c), screen_);
}

void TextWriter::writeText(std::string_view text, int width) {
  requireOpen();
  pad(width, text.size());
  append(text);
  finishOperation();
}

void TextWriter::writeChar(char c, int width) {
  requireOpen();
  pad(width, 1);
  append({&c, 1});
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

void TextWriter::writeSequence(std::string_view bytes) {
  requireOpen();
  held_.append(bytes);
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
  held_.swap(pending);
}

void TextWriter::close() {
  if (sink_ == nullptr) fail(kFileNotOpen, "close", name_);
  flush();
  if (ownedSink_ != nullptr) ownedSink_->commit();
  sink_ = nullptr;
  ownedSink_.reset();
}

std::unique_ptr<Replacement> TextWriter::closePrepared() {
  if (sink_ == nullptr || ownedSink_ == nullptr) fail(kFileNotOpen, "close", name_);
  flush();
  ownedSink_->prepare();
  sink_ = nullptr;
  return std::move(ownedSink_);
}

}  // namespace orb
