// The PC keyboard: which key word (PcKey) a key gives with which shift
// keys held, as the PC keyboard's own code forms it. Every platform names
// the key it got (or the character it typed) and its modifiers, and looks
// the key word up here, so that every form of a key gives one result.
//
//   pcKeyOf(NamedKey::Left, modifier::ctrl)        -> Ctrl-Left, 00h/73h
//   pcKeyOfCharacter(U'a', modifier::alt)          -> Alt-A, 00h/1Eh
//   pcKeyOfCharacter(U'\u00C4', modifier::none)    -> the code page byte 8Eh
//
// Like the PC's keyboard code, Alt is looked at before Ctrl, and Ctrl
// before Shift: Ctrl-Alt-Left is Alt-Left.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace zb::platform {

// The keys whose key word does not come from a character they type.
enum class NamedKey : std::uint8_t {
  Escape,
  Backspace,
  Tab,
  Enter,
  KeypadEnter,
  Space,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,  // in order: F1 + n - 1 is Fn
  Home,
  Up,
  PageUp,
  Left,
  KeypadClear,  // keypad 5 without Num Lock
  Right,
  End,
  Down,
  PageDown,
  Insert,
  Delete,
  KeypadMultiply,
  KeypadMinus,
  KeypadPlus,
  KeypadDivide,
  PrintScreen,
  Break,  // Ctrl-Break (also without Ctrl: the key word 0000h either way)
};

// Shift keys held, as bits; combine with |.
using Modifiers = std::uint8_t;
// One order of the bits for every platform (a page sends them so too).
namespace modifier {
inline constexpr Modifiers none = 0, shift = 1, alt = 2, ctrl = 4;
// The layout's third level, where a platform tells it apart from Ctrl with
// Alt (a page); no key word depends on it.
inline constexpr Modifiers altGraph = 8;
}  // namespace modifier

// The key word of a named key with these modifiers; none where the PC
// keyboard gives no key word (Alt-keypad 5, PrtSc without Ctrl).
std::optional<PcKey> pcKeyOf(NamedKey key, Modifiers modifiers);

// The key word of a typed character with these modifiers, where the layout
// is not known (a terminal, a browser): a character is its code page 437
// byte (characterOutsideCodePage where it has none); with Alt, a letter,
// digit or punctuation key of the US layout gives the scan code of its key
// and space gives a blank; with Ctrl, @ to _ and a to z give their control
// byte, and 2, 6 and minus give what the PC gives (Ctrl-2: 00h/03h). None
// for a combination that the PC ignores (Ctrl-1, Alt-ä).
std::optional<PcKey> pcKeyOfCharacter(char32_t character, Modifiers modifiers);

// The same rules by the PC scan code of a key of the main block, where the
// platform knows the key but the layout gave no character for it (Windows):
// Alt-Q is 00h/10h, Ctrl-C is 03h/2Eh on every layout.
std::optional<PcKey> altKeyOfScanCode(std::uint8_t scanCode);
std::optional<PcKey> ctrlKeyOfScanCode(std::uint8_t scanCode);

// The PC scan code of the key of the main block that types c unshifted on
// the US layout (a capital letter counts as its small one); 0 for none.
std::uint8_t scanCodeOfUsKey(char32_t c);

// The keypad's digit keys and its decimal point ('0' to '9', '.'): each
// is a cursor key as well (7 is Home, . is Delete), the one it gives with
// Num Lock off and, on a PC, with Ctrl; its scan code is that key's. None
// for another character.
std::optional<NamedKey> cursorKeyOfKeypad(char keypadKey);
// The scan code of a named key unshifted; 0 for one without a key word.
std::uint8_t scanCodeOf(NamedKey key);

}  // namespace zb::platform
