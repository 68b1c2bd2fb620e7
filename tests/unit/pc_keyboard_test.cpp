// The PC keyboard table that every platform looks its keys up in.
#include "platform/pc_keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace zb::platform {
namespace {

// Checks the PC keyboard table through its three ways in: a named key with modifiers, a character
// with modifiers, and the scan code of a key in the main block. The first two tests walk arrays of
// cases, the last asks for single keys. Both sides of every comparison pass through one formatter,
// so a failure prints byte and scan code in hex, such as "0D/1C", or "no key" for an empty result.
// The tests share only constants, so their order does not matter.
std::string describe(const std::optional<PcKey>& key) {
  if (!key) return "no key";
  char text[32];
  std::snprintf(text, sizeof text, "%02X/%02X", key->characterByte, key->scanCode);
  return text;
}

constexpr Modifiers shift = modifier::shift, ctrl = modifier::ctrl, alt = modifier::alt;
// An empty result, not to be confused with modifier::none, which is a key pressed without
// modifiers.
constexpr std::optional<PcKey> none = std::nullopt;

// When several modifiers are held, one decides: Ctrl-Shift-Left gives 0x73 like Ctrl-Left, and
// adding Alt gives 0x9B like Alt-Left alone.
TEST(PcKeyboard, AltComesBeforeCtrlAndCtrlBeforeShift) {
  struct Case {
    const char* what;
    NamedKey key;
    Modifiers modifiers;
    // Empty means the combination yields no key at all. That differs from Ctrl-Break, whose
    // PcKey{0, 0} is a key and is described as "00/00".
    std::optional<PcKey> expected;
  };
  const Case cases[] = {
      {"Left", NamedKey::Left, modifier::none, scanKey(0x4B)},
      {"Shift-Left", NamedKey::Left, shift, scanKey(0x4B)},
      {"Ctrl-Left", NamedKey::Left, ctrl, scanKey(0x73)},
      {"Ctrl-Shift-Left", NamedKey::Left, ctrl | shift, scanKey(0x73)},
      {"Alt-Left", NamedKey::Left, alt, scanKey(0x9B)},
      {"Ctrl-Alt-Left", NamedKey::Left, ctrl | alt, scanKey(0x9B)},
      {"Ctrl-Alt-Shift-Left", NamedKey::Left, ctrl | alt | shift, scanKey(0x9B)},
      {"Shift-Tab", NamedKey::Tab, shift, scanKey(0x0F)},
      {"Ctrl-Shift-Tab", NamedKey::Tab, ctrl | shift, scanKey(0x94)},
      {"Ctrl-Shift-F1", NamedKey::F1, ctrl | shift, scanKey(0x5E)},
      {"Alt-Shift-F12", NamedKey::F12, alt | shift, scanKey(0x8C)},
      {"F10", NamedKey::F10, modifier::none, scanKey(0x44)},
      {"Shift-F11", NamedKey::F11, shift, scanKey(0x87)},
      {"Enter", NamedKey::Enter, modifier::none, PcKey{0x0D, 0x1C}},
      {"Ctrl-Enter", NamedKey::Enter, ctrl, PcKey{0x0A, 0x1C}},
      {"keypad Enter", NamedKey::KeypadEnter, modifier::none, PcKey{0x0D, 0xE0}},
      {"Alt-keypad Enter", NamedKey::KeypadEnter, alt, scanKey(0xA6)},
      {"Backspace", NamedKey::Backspace, modifier::none, PcKey{0x08, 0x0E}},
      {"Ctrl-Backspace", NamedKey::Backspace, ctrl, PcKey{0x7F, 0x0E}},
      {"Alt-Esc", NamedKey::Escape, alt, scanKey(0x01)},
      {"Ctrl-Space is a blank", NamedKey::Space, ctrl, PcKey{0x20, 0x39}},
      {"keypad 5", NamedKey::KeypadClear, modifier::none, scanKey(0x4C)},
      {"Ctrl-keypad 5", NamedKey::KeypadClear, ctrl, scanKey(0x8F)},
      {"Alt-keypad 5 gives nothing", NamedKey::KeypadClear, alt, none},
      {"keypad *", NamedKey::KeypadMultiply, modifier::none, PcKey{0x2A, 0x37}},
      {"Ctrl-keypad -", NamedKey::KeypadMinus, ctrl, scanKey(0x8E)},
      {"Alt-keypad +", NamedKey::KeypadPlus, alt, scanKey(0x4E)},
      {"keypad /", NamedKey::KeypadDivide, modifier::none, PcKey{0x2F, 0xE0}},
      {"PrtSc alone gives nothing", NamedKey::PrintScreen, modifier::none, none},
      {"Ctrl-PrtSc", NamedKey::PrintScreen, ctrl, scanKey(0x72)},
      {"Ctrl-Break", NamedKey::Break, ctrl, PcKey{0, 0}},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the label tells
    // which row failed.
    EXPECT_EQ(describe(pcKeyOf(c.key, c.modifiers)), describe(c.expected)) << c.what;
  }
}

// With Alt the physical key counts, not the character: a capital L with Alt-Shift gives 0x26. With
// Ctrl, letters and brackets keep their low five bits, so 'C' (0x43) becomes 0x03 and '[' (0x5B)
// becomes 0x1B.
TEST(PcKeyboard, CharacterKeysWithAltAndCtrlGiveTheKeyWordOfTheirKey) {
  struct Case {
    const char* what;
    // A Unicode code point, not a code page byte: U+00C4 has to come out as 0x8E.
    char32_t character;
    Modifiers modifiers;
    std::optional<PcKey> expected;
  };
  // Ctrl-6 and Ctrl-^ share the byte 0x1E, but only the digit also carries its key's scan code,
  // 0x07.
  const Case cases[] = {
      {"a", U'a', modifier::none, byteKey('a')},
      {"Ä as its code page byte", U'\u00C4', shift, byteKey(0x8E)},
      {"a character code page 437 lacks", U'\u20AC', modifier::none, characterOutsideCodePage},
      {"Alt-Q, the first of the top row", U'q', alt, scanKey(0x10)},
      {"Alt-P, the last letter of the top row", U'p', alt, scanKey(0x19)},
      {"Alt-[ after it", U'[', alt, scanKey(0x1A)},
      {"Alt-Shift-L", U'L', alt | shift, scanKey(0x26)},
      {"Alt-Z", U'z', alt, scanKey(0x2C)},
      {"Alt-/", U'/', alt, scanKey(0x35)},
      {"Alt-1", U'1', alt, scanKey(0x78)},
      {"Alt-0", U'0', alt, scanKey(0x81)},
      {"Alt-=", U'=', alt, scanKey(0x83)},
      {"Ctrl-Alt-A is Alt-A", U'a', alt | ctrl, scanKey(0x1E)},
      {"Alt-space is a blank", U' ', alt, PcKey{0x20, 0x39}},
      {"Alt with a character of no US key", U'\u00E4', alt, none},
      {"Ctrl-A", U'a', ctrl, PcKey{0x01, 0x1E}},
      {"Ctrl-Shift-C", U'C', ctrl | shift, PcKey{0x03, 0x2E}},
      {"Ctrl-[", U'[', ctrl, PcKey{0x1B, 0x1A}},
      {"Ctrl-\\", U'\\', ctrl, PcKey{0x1C, 0x2B}},
      {"Ctrl-]", U']', ctrl, PcKey{0x1D, 0x1B}},
      {"Ctrl-2", U'2', ctrl, scanKey(0x03)},
      {"Ctrl-@", U'@', ctrl, scanKey(0x03)},
      {"Ctrl-6", U'6', ctrl, PcKey{0x1E, 0x07}},
      {"Ctrl-^", U'^', ctrl, byteKey(0x1E)},
      {"Ctrl-minus", U'-', ctrl, PcKey{0x1F, 0x0C}},
      {"Ctrl-_", U'_', ctrl, byteKey(0x1F)},
      {"Ctrl-1 gives nothing", U'1', ctrl, none},
      {"Ctrl-; gives nothing", U';', ctrl, none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(pcKeyOfCharacter(c.character, c.modifiers)), describe(c.expected))
        << c.what;
  }
}

// Here the input is the key's own scan code. With Alt the digit row moves up by 0x76, so 0x02
// becomes 0x78 and 0x0D becomes 0x83, while 0x35 stays as it is.
TEST(PcKeyboard, KeysOfTheMainBlockByScanCode) {
  EXPECT_EQ(describe(altKeyOfScanCode(0x02)), describe(scanKey(0x78)));  // Alt-1
  EXPECT_EQ(describe(altKeyOfScanCode(0x0D)), describe(scanKey(0x83)));  // Alt-=
  EXPECT_EQ(describe(altKeyOfScanCode(0x35)), describe(scanKey(0x35)));  // Alt-/
  // 0x0E directly follows the last key of the digit row, so this pins where the shifted range
  // ends.
  EXPECT_EQ(describe(altKeyOfScanCode(0x0E)), describe(none));           // Backspace's key
  EXPECT_EQ(describe(altKeyOfScanCode(0x1C)), describe(none));           // Enter's key
  EXPECT_EQ(describe(ctrlKeyOfScanCode(0x2E)), describe(PcKey{0x03, 0x2E}));  // Ctrl-C
  EXPECT_EQ(describe(ctrlKeyOfScanCode(0x03)), describe(scanKey(0x03)));      // Ctrl-2
  EXPECT_EQ(describe(ctrlKeyOfScanCode(0x07)), describe(PcKey{0x1E, 0x07}));  // Ctrl-6
  // The same key does give a result with Alt, so a key can be missing under one modifier only.
  EXPECT_EQ(describe(ctrlKeyOfScanCode(0x02)), describe(none));               // Ctrl-1
}

}  // namespace
}  // namespace zb::platform
