#include "platform/shown_text.h"

#include <cstdint>
#include <optional>

#include "platform/utf8.h"

namespace zb::platform {

namespace {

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
      const std::optional<utf8::Leading> character = utf8::decodeFirst(text);
      if (character) length = character->length;
      control = character ? character->character < 0xA0 : byte < 0xA0;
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
