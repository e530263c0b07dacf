#include "console/edited_keys.h"

namespace orb {

std::string_view EditedKeyLines::next() {
  editor_.reset();
  std::string shown;
  for (;;) {
    const EditKey key = keys_.nextKey();
    editor_.beginKey();
    // A console's Enter is one key, so an LF after it is another Enter.
    const bool entered = editor_.press(key, false, shown);
    if (finishKeys(echo_, shown, entered, editor_.line(), line_)) return line_;
  }
}

}  // namespace orb
