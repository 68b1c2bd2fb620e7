#include "platform/windows/key_translation.h"

#include <array>
#include <cstdint>

#include "platform/codepage437.h"

namespace zb::platform {

namespace {

// A key word as the PC keyboard gives it: scan code in the high byte,
// character byte in the low one. `noKey` for a combination that gives none.
using KeyWord = std::uint16_t;
constexpr KeyWord noKey = 0xFFFF;
// In the character columns of the keypad's digits: the character that the
// layout gives (a comma on the decimal key of some layouts), with the key's
// scan code.
constexpr KeyWord typedCharacter = 0xFFFE;

constexpr PcKey keyOfWord(KeyWord word) {
  return {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

// The keys whose key word does not come from the character they type, by
// virtual key: the columns without shift, with Shift, with Ctrl, with Alt.
struct VirtualKeyRow {
  WORD virtualKey;
  bool enhanced;  // the key of the grey block (keypad Enter and /)
  KeyWord normal, shift, ctrl, alt;
};

constexpr std::array virtualKeyTable{
    VirtualKeyRow{VK_ESCAPE, false, 0x011B, 0x011B, 0x011B, 0x0100},
    VirtualKeyRow{VK_BACK, false, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    VirtualKeyRow{VK_TAB, false, 0x0F09, 0x0F00, 0x9400, 0xA500},
    VirtualKeyRow{VK_RETURN, false, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    VirtualKeyRow{VK_RETURN, true, 0xE00D, 0xE00D, 0xE00A, 0xA600},
    VirtualKeyRow{VK_SPACE, false, 0x3920, 0x3920, 0x3920, 0x3920},
    VirtualKeyRow{VK_F1, false, 0x3B00, 0x5400, 0x5E00, 0x6800},
    VirtualKeyRow{VK_F2, false, 0x3C00, 0x5500, 0x5F00, 0x6900},
    VirtualKeyRow{VK_F3, false, 0x3D00, 0x5600, 0x6000, 0x6A00},
    VirtualKeyRow{VK_F4, false, 0x3E00, 0x5700, 0x6100, 0x6B00},
    VirtualKeyRow{VK_F5, false, 0x3F00, 0x5800, 0x6200, 0x6C00},
    VirtualKeyRow{VK_F6, false, 0x4000, 0x5900, 0x6300, 0x6D00},
    VirtualKeyRow{VK_F7, false, 0x4100, 0x5A00, 0x6400, 0x6E00},
    VirtualKeyRow{VK_F8, false, 0x4200, 0x5B00, 0x6500, 0x6F00},
    VirtualKeyRow{VK_F9, false, 0x4300, 0x5C00, 0x6600, 0x7000},
    VirtualKeyRow{VK_F10, false, 0x4400, 0x5D00, 0x6700, 0x7100},
    VirtualKeyRow{VK_F11, false, 0x8500, 0x8700, 0x8900, 0x8B00},
    VirtualKeyRow{VK_F12, false, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The cursor block. The PC gives its grey keys the character byte E0h
    // and its keypad keys 00h; both are the same key to the program, so
    // both get 00h here. Alt with a keypad key composes a character code
    // instead (see pcKeyOf), so the Alt column is the grey key's.
    VirtualKeyRow{VK_HOME, false, 0x4700, 0x4700, 0x7700, 0x9700},
    VirtualKeyRow{VK_UP, false, 0x4800, 0x4800, 0x8D00, 0x9800},
    VirtualKeyRow{VK_PRIOR, false, 0x4900, 0x4900, 0x8400, 0x9900},
    VirtualKeyRow{VK_LEFT, false, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    VirtualKeyRow{VK_CLEAR, false, 0x4C00, 0x4C00, 0x8F00, noKey},
    VirtualKeyRow{VK_RIGHT, false, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    VirtualKeyRow{VK_END, false, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    VirtualKeyRow{VK_DOWN, false, 0x5000, 0x5000, 0x9100, 0xA000},
    VirtualKeyRow{VK_NEXT, false, 0x5100, 0x5100, 0x7600, 0xA100},
    VirtualKeyRow{VK_INSERT, false, 0x5200, 0x5200, 0x9200, 0xA200},
    VirtualKeyRow{VK_DELETE, false, 0x5300, 0x5300, 0x9300, 0xA300},
    // The keypad with Num Lock on: its digits, Ctrl with them as without.
    VirtualKeyRow{VK_NUMPAD7, false, typedCharacter, typedCharacter, 0x7700, noKey},
    VirtualKeyRow{VK_NUMPAD8, false, typedCharacter, typedCharacter, 0x8D00, noKey},
    VirtualKeyRow{VK_NUMPAD9, false, typedCharacter, typedCharacter, 0x8400, noKey},
    VirtualKeyRow{VK_NUMPAD4, false, typedCharacter, typedCharacter, 0x7300, noKey},
    VirtualKeyRow{VK_NUMPAD5, false, typedCharacter, typedCharacter, 0x8F00, noKey},
    VirtualKeyRow{VK_NUMPAD6, false, typedCharacter, typedCharacter, 0x7400, noKey},
    VirtualKeyRow{VK_NUMPAD1, false, typedCharacter, typedCharacter, 0x7500, noKey},
    VirtualKeyRow{VK_NUMPAD2, false, typedCharacter, typedCharacter, 0x9100, noKey},
    VirtualKeyRow{VK_NUMPAD3, false, typedCharacter, typedCharacter, 0x7600, noKey},
    VirtualKeyRow{VK_NUMPAD0, false, typedCharacter, typedCharacter, 0x9200, noKey},
    VirtualKeyRow{VK_DECIMAL, false, typedCharacter, typedCharacter, 0x9300, noKey},
    VirtualKeyRow{VK_MULTIPLY, false, 0x372A, 0x372A, 0x9600, 0x3700},
    VirtualKeyRow{VK_SUBTRACT, false, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    VirtualKeyRow{VK_ADD, false, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    VirtualKeyRow{VK_DIVIDE, false, 0xE02F, 0xE02F, 0x9500, 0xA400},
    VirtualKeyRow{VK_SNAPSHOT, false, noKey, noKey, 0x7200, noKey},
    // Ctrl-Break.
    VirtualKeyRow{VK_CANCEL, false, 0x0000, 0x0000, 0x0000, 0x0000},
};

// The typing keys of the main block with Ctrl, by their PC scan code, where
// the layout gives no control character: Ctrl-2, Ctrl-6 and Ctrl-minus as
// the PC gives them. Letters and the bracket keys usually come with their
// control character from the layout; these are for when they do not.
struct ScanCodeKey {
  std::uint8_t scanCode;
  KeyWord word;
};

constexpr std::array ctrlTable{
    ScanCodeKey{0x03, 0x0300}, ScanCodeKey{0x07, 0x071E}, ScanCodeKey{0x0C, 0x0C1F},
    ScanCodeKey{0x10, 0x1011}, ScanCodeKey{0x11, 0x1117}, ScanCodeKey{0x12, 0x1205},
    ScanCodeKey{0x13, 0x1312}, ScanCodeKey{0x14, 0x1414}, ScanCodeKey{0x15, 0x1519},
    ScanCodeKey{0x16, 0x1615}, ScanCodeKey{0x17, 0x1709}, ScanCodeKey{0x18, 0x180F},
    ScanCodeKey{0x19, 0x1910}, ScanCodeKey{0x1A, 0x1A1B}, ScanCodeKey{0x1B, 0x1B1D},
    ScanCodeKey{0x1E, 0x1E01}, ScanCodeKey{0x1F, 0x1F13}, ScanCodeKey{0x20, 0x2004},
    ScanCodeKey{0x21, 0x2106}, ScanCodeKey{0x22, 0x2207}, ScanCodeKey{0x23, 0x2308},
    ScanCodeKey{0x24, 0x240A}, ScanCodeKey{0x25, 0x250B}, ScanCodeKey{0x26, 0x260C},
    ScanCodeKey{0x2B, 0x2B1C}, ScanCodeKey{0x2C, 0x2C1A}, ScanCodeKey{0x2D, 0x2D18},
    ScanCodeKey{0x2E, 0x2E03}, ScanCodeKey{0x2F, 0x2F16}, ScanCodeKey{0x30, 0x3002},
    ScanCodeKey{0x31, 0x310E}, ScanCodeKey{0x32, 0x320D},
};

// The typing keys of the main block with Alt, by their PC scan code: the
// letters and punctuation keys give character 0 and their own scan code,
// the digit row 78h-83h.
constexpr std::array altTable{
    ScanCodeKey{0x02, 0x7800}, ScanCodeKey{0x03, 0x7900}, ScanCodeKey{0x04, 0x7A00},
    ScanCodeKey{0x05, 0x7B00}, ScanCodeKey{0x06, 0x7C00}, ScanCodeKey{0x07, 0x7D00},
    ScanCodeKey{0x08, 0x7E00}, ScanCodeKey{0x09, 0x7F00}, ScanCodeKey{0x0A, 0x8000},
    ScanCodeKey{0x0B, 0x8100}, ScanCodeKey{0x0C, 0x8200}, ScanCodeKey{0x0D, 0x8300},
    ScanCodeKey{0x10, 0x1000}, ScanCodeKey{0x11, 0x1100}, ScanCodeKey{0x12, 0x1200},
    ScanCodeKey{0x13, 0x1300}, ScanCodeKey{0x14, 0x1400}, ScanCodeKey{0x15, 0x1500},
    ScanCodeKey{0x16, 0x1600}, ScanCodeKey{0x17, 0x1700}, ScanCodeKey{0x18, 0x1800},
    ScanCodeKey{0x19, 0x1900}, ScanCodeKey{0x1A, 0x1A00}, ScanCodeKey{0x1B, 0x1B00},
    ScanCodeKey{0x1E, 0x1E00}, ScanCodeKey{0x1F, 0x1F00}, ScanCodeKey{0x20, 0x2000},
    ScanCodeKey{0x21, 0x2100}, ScanCodeKey{0x22, 0x2200}, ScanCodeKey{0x23, 0x2300},
    ScanCodeKey{0x24, 0x2400}, ScanCodeKey{0x25, 0x2500}, ScanCodeKey{0x26, 0x2600},
    ScanCodeKey{0x27, 0x2700}, ScanCodeKey{0x28, 0x2800}, ScanCodeKey{0x29, 0x2900},
    ScanCodeKey{0x2B, 0x2B00}, ScanCodeKey{0x2C, 0x2C00}, ScanCodeKey{0x2D, 0x2D00},
    ScanCodeKey{0x2E, 0x2E00}, ScanCodeKey{0x2F, 0x2F00}, ScanCodeKey{0x30, 0x3000},
    ScanCodeKey{0x31, 0x3100}, ScanCodeKey{0x32, 0x3200}, ScanCodeKey{0x33, 0x3300},
    ScanCodeKey{0x34, 0x3400}, ScanCodeKey{0x35, 0x3500},
};

template <std::size_t N>
KeyWord lookUp(const std::array<ScanCodeKey, N>& table, std::uint8_t scanCode) {
  for (const ScanCodeKey& key : table) {
    if (key.scanCode == scanCode) return key.word;
  }
  return noKey;
}

// Keys that give no key of their own: the shift and lock keys, and the
// Windows keys (the system's, not the program's).
constexpr std::array<WORD, 14> shiftAndLockKeys{
    VK_SHIFT, VK_LSHIFT, VK_RSHIFT,  VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU,
    VK_LMENU, VK_RMENU,  VK_CAPITAL, VK_NUMLOCK, VK_SCROLL,   VK_LWIN,     VK_RWIN};

bool isShiftOrLockKey(WORD virtualKey) {
  for (WORD key : shiftAndLockKeys) {
    if (key == virtualKey) return true;
  }
  return false;
}

// Alt with a key of the keypad types a digit of a character code. The
// grey keys of the same names carry the enhanced flag (a console that does
// not set it loses only Alt with them, which has no use here).
bool isKeypadKey(WORD virtualKey) {
  return (virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN) || virtualKey == VK_INSERT ||
         virtualKey == VK_DELETE || virtualKey == VK_CLEAR;
}

// The PC scan code of the key: the console's, or the layout's for the
// virtual key when the event was made without one.
std::uint8_t scanCodeOf(const KEY_EVENT_RECORD& event) {
  if (event.wVirtualScanCode != 0) return static_cast<std::uint8_t>(event.wVirtualScanCode);
  return static_cast<std::uint8_t>(MapVirtualKeyW(event.wVirtualKeyCode, MAPVK_VK_TO_VSC));
}

// A typed character: its code page 437 byte and the key's scan code.
std::optional<PcKey> characterKey(wchar_t character, std::uint8_t scanCode) {
  if (character == 0) return std::nullopt;  // a dead key, waiting for the next
  // A character beyond the first plane comes as two halves: the first is
  // the key, the second nothing.
  if (character >= 0xDC00 && character <= 0xDFFF) return std::nullopt;
  if (character >= 0xD800 && character <= 0xDBFF) return characterOutsideCodePage;
  // Alt with the keypad's 1 to 31 types a control character.
  std::optional<std::uint8_t> byte = codePage437ByteOfText(static_cast<char32_t>(character));
  if (!byte || *byte == 0) return characterOutsideCodePage;
  return PcKey{*byte, scanCode};
}

const VirtualKeyRow* rowOf(WORD virtualKey, bool enhanced) {
  const VirtualKeyRow* found = nullptr;
  for (const VirtualKeyRow& row : virtualKeyTable) {
    if (row.virtualKey != virtualKey) continue;
    if (row.enhanced == enhanced) return &row;
    if (!row.enhanced) found = &row;
  }
  return found;
}

}  // namespace

bool isKeyPress(const KEY_EVENT_RECORD& event) {
  return event.bKeyDown && !isShiftOrLockKey(event.wVirtualKeyCode);
}

std::optional<PcKey> pcKeyOf(const KEY_EVENT_RECORD& event) {
  const DWORD state = event.dwControlKeyState;
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const bool shift = (state & SHIFT_PRESSED) != 0;
  const wchar_t character = event.uChar.UnicodeChar;

  if (!event.bKeyDown) {
    // A character code typed on the keypad with Alt held comes when Alt is
    // let go, as on the PC.
    if (event.wVirtualKeyCode == VK_MENU && character != 0) return characterKey(character, 0);
    return std::nullopt;
  }
  if (isShiftOrLockKey(event.wVirtualKeyCode)) return std::nullopt;

  const bool enhanced = (state & ENHANCED_KEY) != 0;
  if (const VirtualKeyRow* row = rowOf(event.wVirtualKeyCode, enhanced)) {
    if (alt && !enhanced && isKeypadKey(event.wVirtualKeyCode)) return std::nullopt;
    const KeyWord word = alt ? row->alt : ctrl ? row->ctrl : shift ? row->shift : row->normal;
    if (word == noKey) return std::nullopt;
    if (word == typedCharacter) return characterKey(character, scanCodeOf(event));
    return keyOfWord(word);
  }

  const std::uint8_t scanCode = scanCodeOf(event);
  // AltGr (Ctrl and Alt together) types characters of the layout.
  if (alt && ctrl && character >= 0x20) return characterKey(character, scanCode);
  if (alt) {
    const KeyWord word = lookUp(altTable, scanCode);
    return word == noKey ? std::nullopt : std::optional<PcKey>(keyOfWord(word));
  }
  if (ctrl) {
    // The layout knows which key is Ctrl-A.
    if (character >= 0x01 && character <= 0x1F) {
      return PcKey{static_cast<std::uint8_t>(character), scanCode};
    }
    const KeyWord word = lookUp(ctrlTable, scanCode);
    return word == noKey ? std::nullopt : std::optional<PcKey>(keyOfWord(word));
  }
  return characterKey(character, scanCode);
}

}  // namespace zb::platform
