// Code page 437: the glyph of every byte (01h-1Fh as their pictures) and the
// byte of a Unicode character.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zb::platform {

char32_t glyphOf(std::uint8_t c);
// The glyph as UTF-8 (1 to 3 bytes).
std::string_view utf8GlyphOf(std::uint8_t c);
// The byte whose glyph this is; none when code page 437 has no such glyph.
std::optional<std::uint8_t> codePage437ByteOf(char32_t codePoint);
// The byte of a character of text that came as Unicode (an environment
// entry, a typed character code): the control characters U+0001-U+001F and
// U+007F are the bytes they stand for, every other one its glyph's byte.
std::optional<std::uint8_t> codePage437ByteOfText(char32_t codePoint);

}  // namespace zb::platform
