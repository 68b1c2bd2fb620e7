#include "platform/utf8.h"

namespace zb::utf8 {

namespace {

constexpr std::array<char32_t, maxLength + 1> smallestOfLength{0, 0, 0x80, 0x800, 0x10000};
// The lead byte's bits of the code point, by the character's length.
constexpr std::array<std::uint8_t, maxLength + 1> leadBits{0, 0x7F, 0x1F, 0x0F, 0x07};

}  // namespace

Decoder::Step Decoder::take(std::uint8_t byte) {
  if (remaining_ > 0) {
    if (!isContinuation(byte)) {
      remaining_ = 0;
      return Step::Broken;
    }
    value_ = (value_ << 6) | (byte & 0x3Fu);
    if (--remaining_ > 0) return Step::Pending;
    return value_ >= smallest_ && isScalarValue(value_) ? Step::Character : Step::Invalid;
  }
  const std::size_t length = lengthOfLead(byte);
  if (length == 0) return Step::Invalid;
  value_ = byte & leadBits[length];
  smallest_ = smallestOfLength[length];
  remaining_ = length - 1;
  return remaining_ > 0 ? Step::Pending : Step::Character;
}

std::optional<Leading> decodeFirst(std::string_view text) {
  Decoder decoder;
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (decoder.take(static_cast<std::uint8_t>(text[i]))) {
      case Decoder::Step::Pending:
        continue;
      case Decoder::Step::Character:
        return Leading{decoder.character(), i + 1};
      case Decoder::Step::Invalid:
      case Decoder::Step::Broken:
        return std::nullopt;
    }
  }
  return std::nullopt;  // empty, or ends inside the character
}

std::optional<char32_t> decodeSingle(std::string_view text) {
  const std::optional<Leading> first = decodeFirst(text);
  if (!first || first->length != text.size()) return std::nullopt;
  return first->character;
}

}  // namespace zb::utf8
