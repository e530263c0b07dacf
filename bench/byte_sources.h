#pragma once
// The byte sources the benchmarks read a log through.

#include <memory>
#include <string_view>
#include <utility>

#include "text/byte_stream.h"

namespace orb::bench {

// The file read front to back only, as a pipe would be, so that the reader
// makes the one pass.
class FrontToBack : public orb::ByteSource {
 public:
  explicit FrontToBack(std::unique_ptr<orb::ByteSource> file) : file_(std::move(file)) {}
  std::string_view next() override { return file_->next(); }

 private:
  std::unique_ptr<orb::ByteSource> file_;
};

// A log held elsewhere in memory, handed out in 64 KiB pieces as the file
// reader does.
class PiecesOf : public orb::ByteSource {
 public:
  explicit PiecesOf(std::string_view bytes) : rest_(bytes) {}
  std::string_view next() override {
    const std::string_view piece = rest_.substr(0, 1 << 16);
    rest_.remove_prefix(piece.size());
    return piece;
  }

 private:
  std::string_view rest_;
};

}  // namespace orb::bench
