#include "platform/windows/key_translation.h"

#include <array>
#include <cstdint>

#include "platform/codepage437.h"
#include "platform/pc_keyboard.h"
#include "platform/windows/scan_codes.h"

namespace zb::platform {

namespace {

// The keys whose key word does not come from the character they type, by
// virtual key: the PC keyboard table's key.
struct VirtualKeyRow {
  WORD virtualKey;
  bool enhanced;  // the key of the grey block (keypad Enter and /)
  NamedKey key;
};

constexpr std::array virtualKeyTable{
    VirtualKeyRow{VK_ESCAPE, false, NamedKey::Escape},
    VirtualKeyRow{VK_BACK, false, NamedKey::Backspace},
    VirtualKeyRow{VK_TAB, false, NamedKey::Tab},
    VirtualKeyRow{VK_RETURN, false, NamedKey::Enter},
    VirtualKeyRow{VK_RETURN, true, NamedKey::KeypadEnter},
    VirtualKeyRow{VK_SPACE, false, NamedKey::Space},
    VirtualKeyRow{VK_F1, false, NamedKey::F1},
    VirtualKeyRow{VK_F2, false, NamedKey::F2},
    VirtualKeyRow{VK_F3, false, NamedKey::F3},
    VirtualKeyRow{VK_F4, false, NamedKey::F4},
    VirtualKeyRow{VK_F5, false, NamedKey::F5},
    VirtualKeyRow{VK_F6, false, NamedKey::F6},
    VirtualKeyRow{VK_F7, false, NamedKey::F7},
    VirtualKeyRow{VK_F8, false, NamedKey::F8},
    VirtualKeyRow{VK_F9, false, NamedKey::F9},
    VirtualKeyRow{VK_F10, false, NamedKey::F10},
    VirtualKeyRow{VK_F11, false, NamedKey::F11},
    VirtualKeyRow{VK_F12, false, NamedKey::F12},
    // Alt with a keypad key composes a character code instead (see
    // pcKeyOf), so their Alt column is the grey key's.
    VirtualKeyRow{VK_HOME, false, NamedKey::Home},
    VirtualKeyRow{VK_UP, false, NamedKey::Up},
    VirtualKeyRow{VK_PRIOR, false, NamedKey::PageUp},
    VirtualKeyRow{VK_LEFT, false, NamedKey::Left},
    VirtualKeyRow{VK_CLEAR, false, NamedKey::KeypadClear},
    VirtualKeyRow{VK_RIGHT, false, NamedKey::Right},
    VirtualKeyRow{VK_END, false, NamedKey::End},
    VirtualKeyRow{VK_DOWN, false, NamedKey::Down},
    VirtualKeyRow{VK_NEXT, false, NamedKey::PageDown},
    VirtualKeyRow{VK_INSERT, false, NamedKey::Insert},
    VirtualKeyRow{VK_DELETE, false, NamedKey::Delete},
    VirtualKeyRow{VK_MULTIPLY, false, NamedKey::KeypadMultiply},
    VirtualKeyRow{VK_SUBTRACT, false, NamedKey::KeypadMinus},
    VirtualKeyRow{VK_ADD, false, NamedKey::KeypadPlus},
    VirtualKeyRow{VK_DIVIDE, false, NamedKey::KeypadDivide},
    VirtualKeyRow{VK_SNAPSHOT, false, NamedKey::PrintScreen},
    VirtualKeyRow{VK_CANCEL, false, NamedKey::Break},
};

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

// The PC scan code of the key: the console's, or the table's for the
// virtual key when the event was made without one.
std::uint8_t scanCodeOf(const KEY_EVENT_RECORD& event) {
  if (event.wVirtualScanCode != 0) return static_cast<std::uint8_t>(event.wVirtualScanCode);
  return scanCodeOfVirtualKey(event.wVirtualKeyCode);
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

  if (const char keypad = keypadKeyOf(event.wVirtualKeyCode)) {
    // Alt composes a character code with them; Ctrl gives the cursor key.
    if (alt) return std::nullopt;
    if (ctrl) return platform::pcKeyOf(*cursorKeyOfKeypad(keypad), modifier::ctrl);
    return characterKey(character, scanCodeOf(event));
  }
  const bool enhanced = (state & ENHANCED_KEY) != 0;
  if (const VirtualKeyRow* row = rowOf(event.wVirtualKeyCode, enhanced)) {
    if (alt && !enhanced && isKeypadKey(event.wVirtualKeyCode)) return std::nullopt;
    const Modifiers modifiers = (alt ? modifier::alt : modifier::none) |
                                (ctrl ? modifier::ctrl : modifier::none) |
                                (shift ? modifier::shift : modifier::none);
    return platform::pcKeyOf(row->key, modifiers);
  }

  const std::uint8_t scanCode = scanCodeOf(event);
  // AltGr (Ctrl and Alt together) types characters of the layout.
  if (alt && ctrl && character >= 0x20) return characterKey(character, scanCode);
  if (alt) return altKeyOfScanCode(scanCode);
  if (ctrl) {
    // The layout knows which key is Ctrl-A.
    if (character >= 0x01 && character <= 0x1F) {
      return PcKey{static_cast<std::uint8_t>(character), scanCode};
    }
    return ctrlKeyOfScanCode(scanCode);
  }
  return characterKey(character, scanCode);
}

}  // namespace zb::platform
