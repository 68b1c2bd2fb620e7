#include "platform/shown_text.h"

#include <cstdint>

namespace zb::platform {

namespace {

// The length of the well-formed UTF-8 character at the start of text, or 0,
// with its code point.
std::size_t utf8CharacterAt(std::string_view text, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    smallest = 0x80;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    smallest = 0x800;
    codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    smallest = 0x10000;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80 || byte > 0xBF) return 0;
    codePoint = (codePoint << 6) | (byte & 0x3Fu);
  }
  const bool valid = codePoint >= smallest && codePoint <= 0x10FFFF &&
                     !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
  return valid ? length : 0;
}

void appendEscaped(std::string_view bytes, std::string& out) {
  static constexpr std::string_view hex = "0123456789abcdef";
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
  }
}

}  // namespace

std::string shownText(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    bool control = byte < 0x20 || byte == 0x7F;
    if (byte >= 0x80) {
      // The C1 controls start sequences too: as single bytes in the 8-bit
      // sets, as U+0080 to U+009F in UTF-8.
      char32_t codePoint = 0;
      const std::size_t character = utf8CharacterAt(text, codePoint);
      if (character > 0) length = character;
      control = character > 0 ? codePoint < 0xA0 : byte < 0xA0;
    }
    if (control) {
      appendEscaped(text.substr(0, length), out);
    } else {
      out += text.substr(0, length);
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace zb::platform
