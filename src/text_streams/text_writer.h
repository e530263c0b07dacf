#pragma once
// Front-to-back text writing: values right-justified in a field of a given
// width and never cut, CR LF line ends, nothing added at the end.

#include <charconv>
#include <concepts>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "text/byte_stream.h"
#include "text/cp437.h"
#include "text/file_name.h"

namespace orb {

class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // A new file that replaces an earlier one of that name when closed.
  void openForWriting(FileSystem& files, const FileName& name);
  // Writes to a sink of the caller's; `showAtOnce` hands every operation on
  // at once, as the screen needs.
  void openOnSink(ByteSink& sink, std::string_view name, bool showAtOnce);
  // The console's screen: every operation shown at once, each character of a
  // text as the screen can show it (a control code as '?', see
  // visibleOnConsole). The CR LF of endLine and writeSequence are then the
  // only control codes the screen gets.
  void openOnConsole(ByteSink& sink, std::string_view name, ScreenCharset screen);

  void writeText(std::string_view text, int width);
  void writeChar(char c, int width);
  template <std::integral Integer>
  void writeInt(Integer value, int width) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    writeNumber({digits, static_cast<std::size_t>(result.ptr - digits)}, width);
  }
  void endLine();
  // Bytes as they stand, never mapped: the console's colour and clearing sequences.
  void writeSequence(std::string_view bytes);
  // Hands on everything held and makes a file of openForWriting final.
  void close();
  // Hands on everything held and prepares the file (see Replacement), which the
  // caller then puts in place; the writer is closed.
  std::unique_ptr<Replacement> closePrepared();
  // Hands on everything held.
  void flush();

 private:
  void writeNumber(std::string_view digits, int width);
  void requireOpen();
  void pad(int width, std::size_t length);
  void finishOperation();
  void append(std::string_view text);

  std::unique_ptr<Replacement> ownedSink_;
  ByteSink* sink_ = nullptr;
  std::string name_;
  std::string held_;
  bool showAtOnce_ = false;
  bool console_ = false;
  ScreenCharset screen_ = ScreenCharset::kCp437;
};

}  // namespace orb
