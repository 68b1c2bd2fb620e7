// What a PC key means to the line editor, from the BIOS key word of a PC
// keyboard: the character byte and, for the extended keys, the scan code.
// Every platform delivers PC keys; a byte of redirected standard input is
// the key of that character byte. Both get their meaning here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace zb::console {

using platform::PcKey;

struct KeyMeaning {
  enum class Kind : std::uint8_t {
    Character,       // value: the code page 437 byte to enter into the line
    EditCode,        // value: the editCode of the editing action
    FunctionKey,     // value: 1 to 12
    WithoutMeaning,  // answered with a beep
  };
  Kind kind = Kind::WithoutMeaning;
  std::uint8_t value = 0;
  friend bool operator==(const KeyMeaning&, const KeyMeaning&) = default;
};

constexpr KeyMeaning character(std::uint8_t c) { return {KeyMeaning::Kind::Character, c}; }
constexpr KeyMeaning editCode(std::uint8_t code) { return {KeyMeaning::Kind::EditCode, code}; }
constexpr KeyMeaning functionKey(std::uint8_t n) { return {KeyMeaning::Kind::FunctionKey, n}; }
constexpr KeyMeaning withoutMeaning() { return {KeyMeaning::Kind::WithoutMeaning, 0}; }

// The control bytes that are entered into the line like printable
// characters: Ctrl-A, Ctrl-D, Ctrl-O, Ctrl-P, Ctrl-Q, Ctrl-S, Ctrl-V to Ctrl-Z.
inline constexpr std::array<std::uint8_t, 11> controlBytesEnteredAsCharacters{
    0x01, 0x04, 0x0F, 0x10, 0x11, 0x13, 0x16, 0x17, 0x18, 0x19, 0x1A};

// The editing codes that keys are translated to, named for what the line
// editor does with them.
namespace edit {
inline constexpr std::uint8_t wordLeft = 0x02, breakKey = 0x03, eraseToEnd = 0x05,
                              wordRight = 0x06, beep = 0x07, deleteBefore = 0x08, tab = 0x09,
                              nothing = 0x0A, home = 0x0B, ctrlHome = 0x0C, finish = 0x0D,
                              end = 0x0E, switchInsert = 0x12, switchKeyLine = 0x14,
                              eraseLine = 0x15, ctrlPageDown = 0x1A, right = 0x1C, left = 0x1D,
                              up = 0x1E, down = 0x1F, deleteUnder = 0x7F;
}  // namespace edit

inline constexpr std::uint8_t escapeByte = 0x1B;

// The meaning of a key whose character byte c is not 0: a control byte
// 01h-1Fh or a character 20h-FFh.
constexpr KeyMeaning meaningOfCharacterByte(std::uint8_t c) {
  if (c >= 0x20) return character(c);
  for (std::uint8_t entered : controlBytesEnteredAsCharacters) {
    if (c == entered) return character(c);
  }
  if (c == escapeByte) return editCode(edit::eraseLine);
  return editCode(c);
}

// PC scan codes of the extended keys (character byte 0), as the platform
// names them.
namespace scan = platform::scan;

struct ExtendedKeyRow {
  std::uint8_t firstScanCode;
  std::uint8_t lastScanCode;
  KeyMeaning meaning;  // for FunctionKey: the number of the first code of the row
};

// The extended keys, in the order of the PC key table.
inline constexpr std::array<ExtendedKeyRow, 27> extendedKeyTable{{
    {scan::ctrlLeft, scan::ctrlLeft, editCode(edit::wordLeft)},
    {scan::ctrlRight, scan::ctrlRight, editCode(edit::wordRight)},
    {scan::ctrlEnd, scan::ctrlEnd, editCode(edit::eraseToEnd)},
    {scan::home, scan::home, editCode(edit::home)},
    {scan::end, scan::end, editCode(edit::end)},
    {scan::ctrlHome, scan::ctrlHome, editCode(edit::ctrlHome)},
    {scan::insert, scan::insert, editCode(edit::switchInsert)},
    {scan::del, scan::del, editCode(edit::deleteUnder)},
    {scan::right, scan::right, editCode(edit::right)},
    {scan::left, scan::left, editCode(edit::left)},
    {scan::up, scan::up, editCode(edit::up)},
    {scan::down, scan::down, editCode(edit::down)},
    {scan::ctrlPageDown, scan::ctrlPageDown, editCode(edit::ctrlPageDown)},
    {scan::f1, scan::f10, functionKey(1)},
    {scan::f11, scan::f12, functionKey(11)},
    {scan::shiftF11, scan::altF12, withoutMeaning()},
    {scan::altQ, scan::altP, withoutMeaning()},
    {scan::altA, scan::altL, withoutMeaning()},
    {scan::altZ, scan::altM, withoutMeaning()},
    {scan::shiftF1, scan::altF10, withoutMeaning()},
    {scan::ctrl2, scan::ctrl2, withoutMeaning()},
    {scan::shiftTab, scan::shiftTab, withoutMeaning()},
    {scan::pageUp, scan::pageUp, withoutMeaning()},
    {scan::pageDown, scan::pageDown, withoutMeaning()},
    {scan::ctrlPrintScreen, scan::ctrlPrintScreen, withoutMeaning()},
    {scan::alt1, scan::ctrlPageUp, withoutMeaning()},
    // Not a PC key: a character the code page lacks, which no key can enter.
    {scan::characterOutsideCodePage, scan::characterOutsideCodePage, withoutMeaning()},
}};

// The meaning of an extended key; none for a key that is ignored silently.
constexpr std::optional<KeyMeaning> meaningOfExtendedKey(std::uint8_t scanCode) {
  for (const ExtendedKeyRow& row : extendedKeyTable) {
    if (scanCode < row.firstScanCode || scanCode > row.lastScanCode) continue;
    KeyMeaning meaning = row.meaning;
    if (meaning.kind == KeyMeaning::Kind::FunctionKey) {
      meaning.value = static_cast<std::uint8_t>(meaning.value + (scanCode - row.firstScanCode));
    }
    return meaning;
  }
  return std::nullopt;
}

// The meaning of any PC key; none for a key that is ignored silently.
constexpr std::optional<KeyMeaning> meaningOfKey(PcKey key) {
  if (key.characterByte == 0 && key.scanCode == 0) return editCode(edit::breakKey);  // Ctrl-Break
  if (key.characterByte != 0) return meaningOfCharacterByte(key.characterByte);
  return meaningOfExtendedKey(key.scanCode);
}

}  // namespace zb::console
