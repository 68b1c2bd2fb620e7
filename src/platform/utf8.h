// UTF-8, strictly: a character is a Unicode scalar value (U+0000-U+10FFFF
// without the surrogates U+D800-U+DFFF) in its shortest form. Overlong
// forms, surrogates, code points past U+10FFFF, a continuation byte without
// its lead and the bytes C0h, C1h and F5h-FFh are never a character.
//
// Used wherever text meets bytes: the terminal's typed bytes, a page's key
// names, a command-line argument, the code page's glyphs on the way out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zb::utf8 {

inline constexpr std::size_t maxLength = 4;

constexpr bool isContinuation(std::uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// How many bytes a character that begins with this byte has: 1 for ASCII,
// 2 to 4 for a lead byte, 0 for a byte that no character begins with.
constexpr std::size_t lengthOfLead(std::uint8_t byte) {
  if (byte < 0x80) return 1;
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

constexpr bool isScalarValue(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// A character's bytes; length 0 for a code point that is no scalar value.
struct Encoded {
  std::array<char, maxLength> bytes{};
  std::uint8_t length = 0;
  constexpr std::string_view view() const { return {bytes.data(), length}; }
};

constexpr Encoded encode(char32_t c) {
  Encoded out;
  const auto put = [&out](std::uint32_t byte) {
    out.bytes[out.length++] = static_cast<char>(static_cast<std::uint8_t>(byte));
  };
  if (!isScalarValue(c)) return out;
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

// Bytes as they come, one at a time (a terminal's input, parted anywhere).
// The form is checked when the character is complete, so a malformed one
// of n bytes is one invalid character, as a terminal's user typed one key.
class Decoder {
 public:
  enum class Step : std::uint8_t {
    Pending,    // a character is under way
    Character,  // character() is complete and valid
    Invalid,    // the bytes are no character (they are taken, and gone)
    Broken,     // the unfinished character ends before this byte, which is
                // not taken: it begins something else
  };

  Step take(std::uint8_t byte);
  // Whether a character is under way.
  bool pending() const { return remaining_ > 0; }
  char32_t character() const { return value_; }
  void reset() { remaining_ = 0; }

 private:
  char32_t value_ = 0;
  char32_t smallest_ = 0;  // the least code point the length may encode
  std::size_t remaining_ = 0;
};

// The character at the start of text and its length in bytes; none when
// text does not start with a complete, valid character.
struct Leading {
  char32_t character;
  std::size_t length;
};
std::optional<Leading> decodeFirst(std::string_view text);
// The one character that text is, or none (empty, invalid, or more).
std::optional<char32_t> decodeSingle(std::string_view text);

}  // namespace zb::utf8
