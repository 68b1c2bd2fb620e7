#include "platform/posix/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>

#include "platform/codepage437.h"
#include "platform/utf8.h"

namespace zb::platform {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
constexpr unsigned char firstHighByte = 0x80, firstIsoCharacter = 0xA0;

// A conversion descriptor that closes itself.
class Conversion {
 public:
  Conversion(const std::string& to, const std::string& from)
      : descriptor_(iconv_open(to.c_str(), from.c_str())) {}
  ~Conversion() {
    if (valid()) iconv_close(descriptor_);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  bool valid() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  // The whole text converted, or none when a character has no counterpart
  // (or stays incomplete).
  std::optional<std::string> convert(std::string_view text) {
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);  // the initial state
    std::array<char, 16> buffer{};
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    if (iconv(descriptor_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0) {
      return std::nullopt;
    }
    // A set with shift states may have something to say at the end.
    if (iconv(descriptor_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    return std::string(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
  }

 private:
  iconv_t descriptor_;
};

bool isUtf8Name(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    folded += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return folded == "UTF8";
}

// ASCII look-alikes, where there is one, for glyphs of code page 437 that
// an 8-bit set may lack.
struct StandIn {
  char32_t glyph;
  char standIn;
};
constexpr StandIn lookAlikes[] = {
    {0x2500, '-'}, {0x2550, '='}, {0x2502, '|'}, {0x2551, '|'},   // box drawing lines
    {0x2191, '^'}, {0x2193, 'v'}, {0x2192, '>'}, {0x2190, '<'},   // arrows
    {0x2194, '-'}, {0x2195, '|'}, {0x21A8, '|'},
    {0x25BA, '>'}, {0x25C4, '<'}, {0x25B2, '^'}, {0x25BC, 'v'},   // triangles
    {0x2022, '*'}, {0x2219, '.'}, {0x2302, '^'}, {0x221F, '+'},
    {0x2261, '='}, {0x2248, '~'}, {0x2264, '<'}, {0x2265, '>'},
};

}  // namespace

char standInFor(char32_t glyph) {
  for (const StandIn& entry : lookAlikes) {
    if (entry.glyph == glyph) return entry.standIn;
  }
  if (glyph >= 0x2500 && glyph <= 0x257F) return '+';  // corners, tees, crossings
  if (glyph >= 0x2580 && glyph <= 0x25A0) return '#';  // blocks, shades, the square
  return '?';
}

TerminalCharset TerminalCharset::ofLocale() {
  const char* codeset = nl_langinfo(CODESET);
  return named(codeset != nullptr ? codeset : "");
}

TerminalCharset TerminalCharset::named(std::string_view codeset) {
  TerminalCharset charset;
  const std::string name(codeset);
  // The C locale's ASCII and a name without a set: UTF-8 (see the header).
  if (name.empty() || isUtf8Name(name) || name == "ANSI_X3.4-1968" || name == "ASCII" ||
      name == "US-ASCII") {
    return charset;
  }
  Conversion toSet(name, "UTF-8");
  Conversion fromSet("UTF-8", name);
  if (!toSet.valid() || !fromSet.valid()) return charset;

  // One byte a character: every glyph must come out as one byte or not at
  // all. A set of several bytes a character is not taken.
  std::array<char, 256> glyphBytes{};
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<std::uint8_t>(c);
    const std::optional<std::string> converted = toSet.convert(utf8GlyphOf(byte));
    if (converted && converted->size() > 1) return charset;
    const bool printable = converted && converted->size() == 1 &&
                           static_cast<unsigned char>(converted->front()) >= 0x20 &&
                           converted->front() != 0x7F;
    glyphBytes[static_cast<std::size_t>(c)] = printable ? converted->front() : standInFor(glyphOf(byte));
  }
  charset.eightBit_ = true;
  charset.glyphBytes_ = glyphBytes;
  for (std::size_t i = 0; i < charset.typedUtf8_.size(); ++i) {
    const char typed = static_cast<char>(firstHighByte + i);
    const std::optional<std::string> utf8 = fromSet.convert(std::string_view(&typed, 1));
    // A byte of 80h-9Fh that is no C1 control makes them all the set's
    // characters: typed, they are never the start of a sequence.
    if (i < firstIsoCharacter - firstHighByte && utf8 &&
        *utf8 != utf8::encode(static_cast<char32_t>(firstHighByte + i)).view()) {
      charset.firstCharacter_ = firstHighByte;
    }
    const std::string_view text =
        utf8 && !utf8->empty() && utf8->size() <= mostBytesPerTypedByte ? std::string_view(*utf8)
                                                                        : replacementCharacter;
    Encoded& encoded = charset.typedUtf8_[i];
    encoded.length = static_cast<std::uint8_t>(text.size());
    for (std::size_t b = 0; b < text.size(); ++b) encoded.bytes[b] = text[b];
  }
  return charset;
}

std::string_view TerminalCharset::glyph(std::uint8_t c) const {
  if (!eightBit_) return utf8GlyphOf(c);
  return {&glyphBytes_[c], 1};
}

void TerminalCharset::appendTyped(std::string_view bytes, std::string& out) const {
  if (!eightBit_) {
    out += bytes;
    return;
  }
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= firstCharacter_) {
      out += typedUtf8_[byte - firstHighByte].view();
    } else {
      out += c;
    }
  }
}

}  // namespace zb::platform
