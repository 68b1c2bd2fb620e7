// What the terminal's byte sequences mean: the forms that terminals send
// for keys (VT220 CSI n ~, xterm's CSI 1;m X and SS3 X, rxvt's $ ^ @
// endings and SS3 a-d, the Linux console's CSI [ A-E, the kitty keyboard
// protocol's CSI u), each named as the PC key of the same name. Anything
// else with a CSI form is a terminal's report, never a key.
//
// The byte-level framing (where a sequence begins and ends) is the key
// decoder's; these functions see one complete sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// A CSI's or SS3's parameter bytes, parsed once as the sequence ends:
// numbers separated by ';', each with up to three sub-parameters separated
// by ':' (the kitty protocol's alternate keys and event type), after a
// private marker (< = > ?) if there is one. Invalid: more than 16
// parameters, a number of more than nine digits, a marker or another byte
// past the start.
struct SequenceParameters {
  static constexpr std::size_t maxCount = 16;
  struct Value {
    std::array<long, 3> sub{};
    std::array<bool, 3> present{};
  };
  std::array<Value, maxCount> values{};
  std::size_t count = 0;  // 0 for no parameter bytes at all
  char marker = 0;
  bool subParameters = false;  // a ':' anywhere
  bool valid = true;

  bool has(std::size_t index, std::size_t sub = 0) const {
    return index < count && values[index].present[sub];
  }
  long at(std::size_t index, std::size_t sub = 0) const { return values[index].sub[sub]; }
};

SequenceParameters parseParameters(std::string_view bytes);

// A complete CSI, without intermediates. modifiers: held besides (Alt from
// an ESC in front).
TerminalKey keyOfCsi(const SequenceParameters& parameters, std::uint8_t finalByte,
                     Modifiers modifiers);
// rxvt's Shift forms CSI n $ (an intermediate byte, where the sequence
// would otherwise go on): none where n is no key number that rxvt ends so.
std::optional<TerminalKey> keyOfRxvtShift(const SequenceParameters& parameters, Modifiers modifiers);
// The Linux console's F1-F5, CSI [ and a letter; Unmapped for another byte.
TerminalKey keyOfLinuxFunctionKey(std::uint8_t letter, Modifiers modifiers);
// A complete SS3; none for a final byte that no SS3 key has (then ESC O
// was Alt-O, and the byte a key of its own).
std::optional<TerminalKey> keyOfSs3(const SequenceParameters& parameters, std::uint8_t finalByte,
                                    Modifiers modifiers);

}  // namespace zb::platform
