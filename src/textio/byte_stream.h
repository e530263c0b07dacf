#pragma once
// What the text streams read from and write to: a file, the console, or
// memory in tests.

#include <string_view>

namespace orb {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next run of bytes, valid until the following call; empty at the end.
  virtual std::string_view next() = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  // Makes everything written final (for a replaced file: puts it in place).
  virtual void commit() {}
};

}  // namespace orb
