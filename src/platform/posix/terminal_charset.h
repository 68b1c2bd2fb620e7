// The character set the terminal speaks, as the locale says
// (nl_langinfo(CODESET) once setlocale(LC_CTYPE, "") has run): UTF-8, or an
// 8-bit set such as ISO-8859-1 or -15. For an 8-bit set the screen's code
// page 437 glyphs go out as that set's bytes, and the bytes A0h-FFh the
// terminal sends are that set's characters, given to the key decoder as
// UTF-8; so are 80h-9Fh in a set that has characters there (KOI8-R,
// the Windows sets), where the ISO 8859 sets have the C1 controls. The C and POSIX locales keep UTF-8: their ASCII is what a process
// without a locale gets (a container, an ssh session that did not pass one
// on), not what its terminal speaks, and those terminals are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zb::platform {

class TerminalCharset {
 public:
  // UTF-8.
  TerminalCharset() = default;

  // The set of LC_CTYPE as it is now set.
  static TerminalCharset ofLocale();
  // The set of this name as iconv knows it: UTF-8 for "UTF-8", for the
  // ASCII of the C locale, for a set of several bytes a character (which
  // this program does not read) and for a name iconv does not know.
  static TerminalCharset named(std::string_view codeset);

  bool isUtf8() const { return !eightBit_; }

  // The bytes that show the glyph of a code page 437 byte: its UTF-8, or
  // the 8-bit set's byte; where the set lacks the glyph, a plain ASCII
  // stand-in (box drawing as - = | +, blocks and shades as #, arrows and
  // triangles as < > ^ v, anything else as ?).
  std::string_view glyph(std::uint8_t c) const;

  // The most bytes a typed byte becomes in appendTyped.
  static constexpr std::size_t mostBytesPerTypedByte = 3;
  // Typed bytes for the key decoder, which reads UTF-8: in an 8-bit set the
  // bytes from A0h (from 80h in a set with characters there) become the
  // UTF-8 of that set's characters (U+FFFD for a byte the set leaves
  // unassigned); every other byte (ASCII, the C1 controls 80h-9Fh of an
  // ISO 8859 set, all bytes of a UTF-8 terminal) stays as it is.
  void appendTyped(std::string_view bytes, std::string& out) const;

 private:
  struct Encoded {
    std::array<char, 3> bytes{};
    std::uint8_t length = 0;
    std::string_view view() const { return {bytes.data(), length}; }
  };

  bool eightBit_ = false;
  std::array<char, 256> glyphBytes_{};     // 8-bit: the byte of each glyph
  std::uint8_t firstCharacter_ = 0xA0;     // 8-bit: the first typed byte that is a character
  std::array<Encoded, 0x80> typedUtf8_{};  // 8-bit: the UTF-8 of 80h-FFh
};

// The stand-in for a glyph that a terminal's character set lacks.
char standInFor(char32_t glyph);

}  // namespace zb::platform
