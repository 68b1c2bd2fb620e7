#include "platform/pc_keyboard.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/codepage437.h"

namespace zb::platform {

namespace {

// A key word as the PC keyboard gives it: scan code in the high byte,
// character byte in the low one. `noKey` for a combination that gives none.
using KeyWord = std::uint16_t;
constexpr KeyWord noKey = 0xFFFF;

constexpr std::optional<PcKey> keyOfWord(KeyWord word) {
  if (word == noKey) return std::nullopt;
  return PcKey{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

// The four key words of each named key, in the order of NamedKey. The PC
// gives the grey cursor keys the character byte E0h and the keypad's 00h;
// both are the same key to the program, so both get 00h here.
struct KeyRow {
  KeyWord plain, shift, ctrl, alt;
};
// clang-format off
constexpr std::array<KeyRow, 35> keyTable{{
    //  plain   Shift   Ctrl    Alt
    {0x011B, 0x011B, 0x011B, 0x0100},  // Escape
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0xE00D, 0xE00D, 0xE00A, 0xA600},  // KeypadEnter
    {0x3920, 0x3920, 0x3920, 0x3920},  // Space
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},  // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},  // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},  // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},  // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},  // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},  // F8
    {0x4300, 0x5C00, 0x6600, 0x7000},  // F9
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x4900, 0x4900, 0x8400, 0x9900},  // PageUp
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4C00, 0x4C00, 0x8F00, noKey},   // KeypadClear
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x5100, 0x5100, 0x7600, 0xA100},  // PageDown
    {0x5200, 0x5200, 0x9200, 0xA200},  // Insert
    {0x5300, 0x5300, 0x9300, 0xA300},  // Delete
    {0x372A, 0x372A, 0x9600, 0x3700},  // KeypadMultiply
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},  // KeypadMinus
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00},  // KeypadPlus
    {0xE02F, 0xE02F, 0x9500, 0xA400},  // KeypadDivide
    {noKey,  noKey,  0x7200, noKey},   // PrintScreen
    {0x0000, 0x0000, 0x0000, 0x0000},  // Break
}};
// clang-format on
static_assert(keyTable.size() == static_cast<std::size_t>(NamedKey::Break) + 1);

// The typing keys of the main block on the US layout, by PC scan code: the
// number row from 02h, the letter rows from 10h, 1Eh and 2Bh.
struct KeyboardRow {
  std::uint8_t firstScanCode;
  std::string_view keys;
};
constexpr std::array<KeyboardRow, 4> keyboardRows{{
    {0x02, "1234567890-="},
    {0x10, "qwertyuiop[]"},
    {0x1E, "asdfghjkl;'`"},
    {0x2B, "\\zxcvbnm,./"},
}};

// The unshifted character of a US key, by scan code; 0 for none.
char characterOfScanCode(std::uint8_t scanCode) {
  for (const KeyboardRow& row : keyboardRows) {
    if (scanCode >= row.firstScanCode && std::size_t{scanCode} - row.firstScanCode < row.keys.size()) {
      return row.keys[scanCode - row.firstScanCode];
    }
  }
  return 0;
}

// Ctrl with a character: the control byte of @ to _ (and of the small
// letters); the PC's Ctrl-2 (Ctrl-@) is 00h/03h, and Ctrl-6 and Ctrl-minus
// are the keys of Ctrl-^ and Ctrl-_.
std::optional<PcKey> ctrlKeyOf(char32_t c, std::uint8_t scanCode) {
  if (c == U'2' || c == U'@') return scanKey(scan::ctrl2);
  if (c == U'6') c = U'^';
  if (c == U'-') c = U'_';
  if ((c >= U'@' && c <= U'_') || (c >= U'a' && c <= U'z')) {
    return PcKey{static_cast<std::uint8_t>(c & 0x1F), scanCode};
  }
  return std::nullopt;
}

// The keypad's keys with the cursor keys on them.
struct KeypadKey {
  char key;
  NamedKey cursorKey;
};
constexpr std::array<KeypadKey, 11> keypadKeys{{
    {'7', NamedKey::Home},
    {'8', NamedKey::Up},
    {'9', NamedKey::PageUp},
    {'4', NamedKey::Left},
    {'5', NamedKey::KeypadClear},
    {'6', NamedKey::Right},
    {'1', NamedKey::End},
    {'2', NamedKey::Down},
    {'3', NamedKey::PageDown},
    {'0', NamedKey::Insert},
    {'.', NamedKey::Delete},
}};

}  // namespace

std::uint8_t scanCodeOfUsKey(char32_t c) {
  if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
  if (c == 0 || c >= 0x80) return 0;
  for (const KeyboardRow& row : keyboardRows) {
    std::size_t place = row.keys.find(static_cast<char>(c));
    if (place != std::string_view::npos) {
      return static_cast<std::uint8_t>(row.firstScanCode + place);
    }
  }
  return 0;
}

std::optional<NamedKey> cursorKeyOfKeypad(char keypadKey) {
  for (const KeypadKey& key : keypadKeys) {
    if (key.key == keypadKey) return key.cursorKey;
  }
  return std::nullopt;
}

std::uint8_t scanCodeOf(NamedKey key) {
  const KeyWord plain = keyTable[static_cast<std::size_t>(key)].plain;
  return plain == noKey ? 0 : static_cast<std::uint8_t>(plain >> 8);
}

std::optional<PcKey> pcKeyOf(NamedKey key, Modifiers modifiers) {
  const KeyRow& row = keyTable[static_cast<std::size_t>(key)];
  if (modifiers & modifier::alt) return keyOfWord(row.alt);
  if (modifiers & modifier::ctrl) return keyOfWord(row.ctrl);
  if (modifiers & modifier::shift) return keyOfWord(row.shift);
  return keyOfWord(row.plain);
}

std::optional<PcKey> altKeyOfScanCode(std::uint8_t scanCode) {
  if (characterOfScanCode(scanCode) == 0) return std::nullopt;
  // The number row gives 78h-83h; the letter and punctuation keys their own.
  if (scanCode <= 0x0D) return scanKey(static_cast<std::uint8_t>(scan::alt1 + scanCode - 0x02));
  return scanKey(scanCode);
}

std::optional<PcKey> ctrlKeyOfScanCode(std::uint8_t scanCode) {
  const char c = characterOfScanCode(scanCode);
  if (c == 0) return std::nullopt;
  return ctrlKeyOf(static_cast<char32_t>(c), scanCode);
}

std::optional<PcKey> pcKeyOfCharacter(char32_t character, Modifiers modifiers) {
  if (character == U' ') return pcKeyOf(NamedKey::Space, modifiers);
  if (modifiers & modifier::alt) return altKeyOfScanCode(scanCodeOfUsKey(character));
  if (modifiers & modifier::ctrl) return ctrlKeyOf(character, scanCodeOfUsKey(character));
  // Typed text: its code page 437 byte, also a picture glyph whose byte is
  // below 20h.
  std::optional<std::uint8_t> byte = codePage437ByteOf(character);
  if (!byte) return characterOutsideCodePage;
  return byteKey(*byte);
}

}  // namespace zb::platform
