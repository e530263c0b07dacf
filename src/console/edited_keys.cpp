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
    if (!shown.empty()) echo_.write(shown);
    shown.clear();
    if (entered) {
      line_ = editor_.line();
      line_ += "\r\n";
      return line_;
    }
  }
}

}  // namespace orb
