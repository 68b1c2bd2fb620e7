// What a PC key means to the line editor, from the BIOS key word of a PC
// keyboard: the character byte and, for the extended keys, the scan code.
// The terminal's keyboard layer names each key by the PC key of the same
// name and looks its meaning up here; redirected standard input uses the
// character-byte half for every byte it reads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace zb::platform {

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

inline constexpr std::uint8_t escapeByte = 0x1B;
inline constexpr std::uint8_t eraseLineCode = 0x15;

// The meaning of a key whose character byte c is not 0: a control byte
// 01h-1Fh or a character 20h-FFh.
constexpr KeyMeaning meaningOfCharacterByte(std::uint8_t c) {
  if (c >= 0x20) return character(c);
  for (std::uint8_t entered : controlBytesEnteredAsCharacters) {
    if (c == entered) return character(c);
  }
  if (c == escapeByte) return editCode(eraseLineCode);
  return editCode(c);
}

// PC scan codes of the extended keys (character byte 0).
namespace scan {
inline constexpr std::uint8_t ctrl2 = 0x03, shiftTab = 0x0F;
inline constexpr std::uint8_t altQ = 0x10, altP = 0x19, altA = 0x1E, altL = 0x26, altZ = 0x2C,
                              altM = 0x32;
inline constexpr std::uint8_t f1 = 0x3B, f10 = 0x44, f11 = 0x85, f12 = 0x86;
inline constexpr std::uint8_t home = 0x47, up = 0x48, pageUp = 0x49, left = 0x4B, right = 0x4D,
                              end = 0x4F, down = 0x50, pageDown = 0x51, insert = 0x52,
                              del = 0x53;
inline constexpr std::uint8_t shiftF1 = 0x54, ctrlF1 = 0x5E, altF1 = 0x68, altF10 = 0x71;
inline constexpr std::uint8_t ctrlPrintScreen = 0x72, ctrlLeft = 0x73, ctrlRight = 0x74,
                              ctrlEnd = 0x75, ctrlPageDown = 0x76, ctrlHome = 0x77;
inline constexpr std::uint8_t alt1 = 0x78, altEquals = 0x83, ctrlPageUp = 0x84;
inline constexpr std::uint8_t shiftF11 = 0x87, ctrlF11 = 0x89, altF11 = 0x8B, altF12 = 0x8C;
}  // namespace scan

struct ExtendedKeyRow {
  std::uint8_t firstScanCode;
  std::uint8_t lastScanCode;
  KeyMeaning meaning;  // for FunctionKey: the number of the first code of the row
};

// The extended keys, in the order of the PC key table.
inline constexpr std::array<ExtendedKeyRow, 26> extendedKeyTable{{
    {scan::ctrlLeft, scan::ctrlLeft, editCode(0x02)},
    {scan::ctrlRight, scan::ctrlRight, editCode(0x06)},
    {scan::ctrlEnd, scan::ctrlEnd, editCode(0x05)},
    {scan::home, scan::home, editCode(0x0B)},
    {scan::end, scan::end, editCode(0x0E)},
    {scan::ctrlHome, scan::ctrlHome, editCode(0x0C)},
    {scan::insert, scan::insert, editCode(0x12)},
    {scan::del, scan::del, editCode(0x7F)},
    {scan::right, scan::right, editCode(0x1C)},
    {scan::left, scan::left, editCode(0x1D)},
    {scan::up, scan::up, editCode(0x1E)},
    {scan::down, scan::down, editCode(0x1F)},
    {scan::ctrlPageDown, scan::ctrlPageDown, editCode(0x1A)},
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

}  // namespace zb::platform
