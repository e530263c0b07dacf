#pragma once
// Texts of at most 255 8-bit characters: longer values are cut when stored or
// joined. They compare as std::string_view does, which is by unsigned
// character codes, a text that begins another being the smaller.

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace orb {

template <std::size_t Max>
class Text {
  static_assert(Max >= 1 && Max <= 255, "a text holds 1 to 255 characters");

 public:
  static constexpr std::size_t kMax = Max;

  Text() = default;
  Text(std::string_view value) { assign(value); }  // NOLINT: implicit, cuts like a store

  void assign(std::string_view value) {
    length_ = value.size() < Max ? value.size() : Max;
    if constexpr (Max <= 16) {
      // Short texts, such as dates and times, copy without a call.
      if (length_ == Max) {
        std::memcpy(chars_.data(), value.data(), Max);
      } else {
        for (std::size_t i = 0; i < length_; ++i) chars_[i] = value[i];
      }
    } else if (length_ > 0) {
      std::memcpy(chars_.data(), value.data(), length_);
    }
  }
  void clear() { length_ = 0; }
  // Appends one character unless the text is full; what does not fit is dropped.
  void append(char c) {
    if (length_ < Max) chars_[length_++] = c;
  }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  char operator[](std::size_t i) const { return chars_[i]; }
  std::string_view view() const { return {chars_.data(), length_}; }
  operator std::string_view() const { return view(); }  // NOLINT: texts are read as views
  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }

 private:
  std::array<char, Max> chars_{};
  std::size_t length_ = 0;
};

using LongText = Text<255>;

// Joins two texts; what lies beyond 255 characters is cut off. File names are
// joined whole instead, by joinFileName.
inline LongText joinTexts(std::string_view a, std::string_view b) {
  LongText joined(a);
  for (char c : b) joined.append(c);
  return joined;
}

// Only a to z change; every other code, accented letters included, stays.
inline char upperCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char lowerCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace orb
