// What the terminal's byte sequences mean: the forms that terminals send
// for keys (VT220 CSI n ~, xterm's CSI 1;m X and SS3 X, rxvt's $ ^ @
// endings and SS3 a-d, the Linux console's CSI [ A-E, the kitty keyboard
// protocol's CSI u), each named as the PC key of the same name. Anything
// else with a CSI form is a terminal's report, never a key.
//
// The byte-level framing (where a sequence begins and ends) is the key
// decoder's; these functions see one complete sequence.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc_keyboard.h"
#include "platform/platform.h"

namespace zb::platform {

// One item of terminal input.
struct TerminalKey {
  enum class Kind : std::uint8_t {
    Key,       // a key with a PC key word
    Unmapped,  // a key that no PC keyboard has (F13, Meta-x, an unknown CSI n ~)
    Report,    // a terminal's report, a key release, a modifier key alone: no key
  };
  Kind kind = Kind::Report;
  PcKey key{};
  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

inline constexpr TerminalKey reportKey{TerminalKey::Kind::Report, {}};
inline constexpr TerminalKey unmappedKey{TerminalKey::Kind::Unmapped, {}};

// A named key or a character: Unmapped where the PC gives no key word.
TerminalKey terminalKeyOf(NamedKey key, Modifiers modifiers);
TerminalKey terminalKeyOfCharacter(char32_t character, Modifiers modifiers);
// A byte typed alone (a control byte, or ASCII): Ctrl-A as 01h, Enter as
// 0Dh, Backspace as 7Fh and the like.
TerminalKey terminalKeyOfByte(std::uint8_t byte, Modifiers modifiers);
// Function key n as terminfo counts them: F13 and up are F1-F12 with
// xterm's sets of modifiers.
TerminalKey terminalKeyOfFunctionKey(int number, Modifiers modifiers);

// A complete CSI: its parameter bytes (a private marker included) and its
// final byte, without intermediates. modifiers: held besides (Alt from an
// ESC in front).
TerminalKey keyOfCsi(std::string_view parameters, std::uint8_t finalByte, Modifiers modifiers);
// rxvt's Shift forms CSI n $: whether n is a key number that rxvt ends so.
bool isRxvtShiftNumber(std::string_view parameters);
TerminalKey keyOfRxvtShift(std::string_view parameters, Modifiers modifiers);
// The Linux console's F1-F5, CSI [ and a letter; Unmapped for another byte.
TerminalKey keyOfLinuxFunctionKey(std::uint8_t letter, Modifiers modifiers);
// A complete SS3; false in `known` for a final byte that no SS3 key has
// (then ESC O was Alt-O, and the byte a key of its own).
TerminalKey keyOfSs3(std::string_view parameters, std::uint8_t finalByte, Modifiers modifiers,
                     bool& known);

}  // namespace zb::platform
