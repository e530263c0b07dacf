#pragma once
// Helpers shared by the tests: consoles and readers over memory.

#include <memory>
#include <string>

#include "textio/byte_stream.h"
#include "textio/console.h"
#include "textio/text_reader.h"

namespace orb::testing {

inline void openReader(TextReader& reader, std::string bytes, std::size_t piece = 0) {
  reader.openOnSource(std::make_unique<MemorySource>(std::move(bytes), piece), "memory");
}

// A console whose screen is a memory sink and whose keyboard types `typed`.
struct MemoryConsole {
  MemorySink screenBytes;
  Console console;

  explicit MemoryConsole(std::string typed = "", bool escapes = false) {
    console.escapes = escapes;
    console.screen.openOnSink(screenBytes, "console", true);
    console.keyboard.openOnSource(
        std::make_unique<KeyboardLines>(std::make_unique<MemorySource>(std::move(typed))),
        "keyboard");
  }
  const std::string& shown() const { return screenBytes.bytes(); }
};

}  // namespace orb::testing
