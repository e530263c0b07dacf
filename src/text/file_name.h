#pragma once
// File names joined from texts. Unlike a Text they are never cut: a name cut
// at 255 characters is another file's name (the ANSI file over the ASCII one),
// so a name keeps every character and the host alone says when it is too long.

#include <initializer_list>
#include <string>
#include <string_view>

namespace orb {

class FileName {
 public:
  FileName() = default;
  explicit FileName(std::string_view name) : chars_(name) {}

  std::string_view view() const { return chars_; }
  std::size_t size() const { return chars_.size(); }
  friend bool operator==(const FileName&, const FileName&) = default;

 private:
  std::string chars_;
};

// The parts one after another, whole.
inline FileName joinFileName(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) joined += part;
  return FileName(joined);
}

}  // namespace orb
