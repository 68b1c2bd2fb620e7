#include "platform/windows/scan_codes.h"

#include <array>

#include "platform/pc_keyboard.h"

namespace zb::platform {

namespace {

struct PunctuationKey {
  WORD virtualKey;
  char usCharacter;  // unshifted
};

// The virtual keys of the punctuation keys are named by their place; the
// letters' and digits' are their characters.
constexpr std::array<PunctuationKey, 11> punctuationKeys{{
    {VK_OEM_MINUS, '-'},
    {VK_OEM_PLUS, '='},
    {VK_OEM_4, '['},
    {VK_OEM_6, ']'},
    {VK_OEM_1, ';'},
    {VK_OEM_7, '\''},
    {VK_OEM_3, '`'},
    {VK_OEM_5, '\\'},
    {VK_OEM_COMMA, ','},
    {VK_OEM_PERIOD, '.'},
    {VK_OEM_2, '/'},
}};

// The key between the left Shift and Z, which the US layout lacks.
constexpr std::uint8_t extraKeyScanCode = 0x56;

}  // namespace

char keypadKeyOf(WORD virtualKey) {
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) {
    return static_cast<char>('0' + (virtualKey - VK_NUMPAD0));
  }
  return virtualKey == VK_DECIMAL ? '.' : 0;
}

std::uint8_t scanCodeOfVirtualKey(WORD virtualKey) {
  if (const char keypad = keypadKeyOf(virtualKey)) return scanCodeOf(*cursorKeyOfKeypad(keypad));
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    return scanCodeOfUsKey(static_cast<char32_t>(virtualKey));
  }
  if (virtualKey == VK_OEM_102) return extraKeyScanCode;
  for (const PunctuationKey& key : punctuationKeys) {
    if (key.virtualKey == virtualKey) return scanCodeOfUsKey(static_cast<char32_t>(key.usCharacter));
  }
  return 0;
}

}  // namespace zb::platform
