#include "platform/posix/key_sequences.h"

#include <array>
#include <cstddef>
#include <optional>

namespace zb::platform {

namespace {

constexpr Modifiers shift = modifier::shift, alt = modifier::alt, ctrl = modifier::ctrl;

TerminalKey keyOf(std::optional<PcKey> key) {
  if (!key) return unmappedKey;
  return {TerminalKey::Kind::Key, *key};
}

using Parameters = SequenceParameters;

// The modifier parameter: 1 + the bits Shift 1, Alt 2, Ctrl 4, Super 8,
// Hyper 16, Meta 32, Caps Lock 64, Num Lock 128; its second
// sub-parameter is the kitty protocol's event: 1 press, 2 repeat, 3 release.
struct KeyModifiers {
  Modifiers modifiers = modifier::none;
  bool onPcKeyboard = true;  // no Super, Hyper or Meta
  bool release = false;
};

KeyModifiers modifiersOf(const Parameters& parameters, std::size_t index, Modifiers held) {
  KeyModifiers result;
  result.modifiers = held;
  result.release = parameters.has(index, 1) && parameters.at(index, 1) == 3;
  if (!parameters.has(index)) return result;
  const long value = parameters.at(index);
  if (value < 1 || value > 256) {
    result.onPcKeyboard = false;
    return result;
  }
  // The lock keys change nothing about a key; no PC key has the others.
  const long bits = (value - 1) & ~(64L | 128L);
  if (bits & (8 | 16 | 32)) result.onPcKeyboard = false;
  if (bits & 1) result.modifiers |= shift;
  if (bits & 2) result.modifiers |= alt;
  if (bits & 4) result.modifiers |= ctrl;
  return result;
}

// The one rule for every form with a modifier parameter: a release is a
// report, a key with a modifier that no PC has is unmapped, and any other
// is the key that keyWith gives for its modifiers.
template <typename KeyWith>
TerminalKey pressedKey(const KeyModifiers& modifiers, KeyWith keyWith) {
  if (modifiers.release) return reportKey;
  if (!modifiers.onPcKeyboard) return unmappedKey;
  return keyWith(modifiers.modifiers);
}

TerminalKey namedKeyWith(NamedKey key, const KeyModifiers& modifiers) {
  return pressedKey(modifiers, [key](Modifiers pressed) { return terminalKeyOf(key, pressed); });
}

// The keys of CSI and SS3 with a letter as final byte (also CSI 1;m X).
struct LetterKey {
  std::uint8_t finalByte;
  NamedKey key;
};
constexpr std::array<LetterKey, 12> letterKeys{{
    {'A', NamedKey::Up},
    {'B', NamedKey::Down},
    {'C', NamedKey::Right},
    {'D', NamedKey::Left},
    {'E', NamedKey::KeypadClear},  // keypad 5 without Num Lock
    {'F', NamedKey::End},
    {'G', NamedKey::KeypadClear},  // the Linux console's keypad 5
    {'H', NamedKey::Home},
    {'P', NamedKey::F1},
    {'Q', NamedKey::F2},
    {'R', NamedKey::F3},
    {'S', NamedKey::F4},
}};

std::optional<NamedKey> letterKeyOf(std::uint8_t finalByte) {
  for (const LetterKey& entry : letterKeys) {
    if (entry.finalByte == finalByte) return entry.key;
  }
  return std::nullopt;
}

// The key numbers of CSI n ~ (VT220, also rxvt's ^, @ and $ endings): a
// named key, or a function key number as terminfo counts them.
struct TildeKey {
  long number;
  std::optional<NamedKey> key;
  int functionKey;
};
constexpr std::array<TildeKey, 28> tildeKeys{{
    {1, NamedKey::Home, 0},  // VT220 Find, where the PC has Home
    {2, NamedKey::Insert, 0},
    {3, NamedKey::Delete, 0},
    {4, NamedKey::End, 0},  // VT220 Select
    {5, NamedKey::PageUp, 0},
    {6, NamedKey::PageDown, 0},
    {7, NamedKey::Home, 0},
    {8, NamedKey::End, 0},
    {11, std::nullopt, 1},
    {12, std::nullopt, 2},
    {13, std::nullopt, 3},
    {14, std::nullopt, 4},
    {15, std::nullopt, 5},
    {17, std::nullopt, 6},
    {18, std::nullopt, 7},
    {19, std::nullopt, 8},
    {20, std::nullopt, 9},
    {21, std::nullopt, 10},
    {23, std::nullopt, 11},
    {24, std::nullopt, 12},
    {25, std::nullopt, 13},
    {26, std::nullopt, 14},
    {28, std::nullopt, 15},
    {29, std::nullopt, 16},
    {31, std::nullopt, 17},
    {32, std::nullopt, 18},
    {33, std::nullopt, 19},
    {34, std::nullopt, 20},
}};

const TildeKey* tildeKeyOf(long number) {
  for (const TildeKey& entry : tildeKeys) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

TerminalKey tildeKeyWith(const TildeKey& entry, const KeyModifiers& modifiers) {
  return pressedKey(modifiers, [&entry](Modifiers pressed) {
    if (entry.key) return terminalKeyOf(*entry.key, pressed);
    return terminalKeyOfFunctionKey(entry.functionKey, pressed);
  });
}

// rxvt's ^, @ and $ endings: a key number with the modifiers that the
// ending stands for.
TerminalKey rxvtKeyWith(long number, Modifiers modifiers) {
  const TildeKey* entry = tildeKeyOf(number);
  if (entry == nullptr) return unmappedKey;
  KeyModifiers pressed;
  pressed.modifiers = modifiers;
  return tildeKeyWith(*entry, pressed);
}

// Bracketed paste's markers: reports, not keys.
constexpr long pasteStart = 200, pasteEnd = 201;

TerminalKey keyOfTilde(const Parameters& parameters, Modifiers held) {
  if (!parameters.has(0)) return reportKey;
  const long number = parameters.at(0);
  const KeyModifiers modifiers = modifiersOf(parameters, 1, held);
  // xterm's other keys with modifiers: CSI 27;m;k ~.
  if (number == 27 && parameters.count >= 3) {
    if (!parameters.has(2) || !parameters.has(1)) return reportKey;
    const long code = parameters.at(2);
    return pressedKey(modifiers, [code](Modifiers pressed) {
      if (code < 0x80) return terminalKeyOfByte(static_cast<std::uint8_t>(code), pressed);
      return terminalKeyOfCharacter(static_cast<char32_t>(code), pressed);
    });
  }
  if (number == pasteStart || number == pasteEnd) return reportKey;
  const TildeKey* entry = tildeKeyOf(number);
  if (entry == nullptr) return unmappedKey;
  return tildeKeyWith(*entry, modifiers);
}

// The kitty keyboard protocol's key codes outside Unicode's characters.
struct KittyKey {
  long code;
  std::optional<NamedKey> key;
  char32_t character;  // where key is none
};
constexpr std::array<KittyKey, 34> kittyKeys{{
    {9, NamedKey::Tab, 0},
    {13, NamedKey::Enter, 0},
    {27, NamedKey::Escape, 0},
    {127, NamedKey::Backspace, 0},
    {57361, NamedKey::PrintScreen, 0},
    {57399, std::nullopt, U'0'},
    {57400, std::nullopt, U'1'},
    {57401, std::nullopt, U'2'},
    {57402, std::nullopt, U'3'},
    {57403, std::nullopt, U'4'},
    {57404, std::nullopt, U'5'},
    {57405, std::nullopt, U'6'},
    {57406, std::nullopt, U'7'},
    {57407, std::nullopt, U'8'},
    {57408, std::nullopt, U'9'},
    {57409, std::nullopt, U'.'},
    {57410, NamedKey::KeypadDivide, 0},
    {57411, NamedKey::KeypadMultiply, 0},
    {57412, NamedKey::KeypadMinus, 0},
    {57413, NamedKey::KeypadPlus, 0},
    {57414, NamedKey::KeypadEnter, 0},
    {57415, std::nullopt, U'='},
    {57416, std::nullopt, U','},
    {57417, NamedKey::Left, 0},
    {57418, NamedKey::Right, 0},
    {57419, NamedKey::Up, 0},
    {57420, NamedKey::Down, 0},
    {57421, NamedKey::PageUp, 0},
    {57422, NamedKey::PageDown, 0},
    {57423, NamedKey::Home, 0},
    {57424, NamedKey::End, 0},
    {57425, NamedKey::Insert, 0},
    {57426, NamedKey::Delete, 0},
    {57427, NamedKey::KeypadClear, 0},
}};
constexpr long kittyCapsLock = 57358, kittyNumLock = 57360, kittyPause = 57362;
constexpr long kittyFirstModifierKey = 57441, kittyLastModifierKey = 57452;
constexpr long kittyF13 = 57376, kittyF24 = 57387;
constexpr long privateUseFirst = 57344, privateUseLast = 63743;

const KittyKey* kittyKeyOf(long code) {
  for (const KittyKey& entry : kittyKeys) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

// CSI code[:shifted[:base]] [; modifiers[:event] [; text]] u
TerminalKey keyOfKitty(const Parameters& parameters, Modifiers held) {
  if (!parameters.has(0)) return reportKey;
  const long code = parameters.at(0);
  // Shift, Ctrl and the like, and the lock keys, pressed alone.
  if ((code >= kittyFirstModifierKey && code <= kittyLastModifierKey) ||
      (code >= kittyCapsLock && code <= kittyNumLock)) {
    return reportKey;
  }
  return pressedKey(modifiersOf(parameters, 1, held), [&parameters, code](Modifiers pressed) {
    if (const KittyKey* entry = kittyKeyOf(code)) {
      if (entry->key) return terminalKeyOf(*entry->key, pressed);
      return terminalKeyOfCharacter(entry->character, pressed);
    }
    if (code == kittyPause) return (pressed & ctrl) ? terminalKeyOf(NamedKey::Break, pressed) : unmappedKey;
    if (code >= kittyF13 && code <= kittyF24) {
      return terminalKeyOfFunctionKey(static_cast<int>(code - kittyF13 + 13), pressed);
    }
    if (code >= privateUseFirst && code <= privateUseLast) return unmappedKey;
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0x10FFFF) return unmappedKey;
    char32_t character = static_cast<char32_t>(code);
    if (!(pressed & (ctrl | alt))) {
      // The character typed: the text, else the shifted key, else the key.
      if (parameters.has(2) && parameters.at(2) >= 0x20 && parameters.at(2) <= 0x10FFFF) {
        character = static_cast<char32_t>(parameters.at(2));
      } else if ((pressed & shift) && parameters.has(0, 1) && parameters.at(0, 1) <= 0x10FFFF) {
        character = static_cast<char32_t>(parameters.at(0, 1));
      } else if ((pressed & shift) && character >= U'a' && character <= U'z') {
        character -= U'a' - U'A';
      }
    }
    return terminalKeyOfCharacter(character, pressed);
  });
}

// The keypad's keys in application mode (SS3 j-y, M, X) and rxvt's
// Ctrl-arrows (SS3 a-d), besides the letter keys.
struct Ss3Key {
  std::uint8_t finalByte;
  std::optional<NamedKey> key;
  char32_t character;  // where key is none
  Modifiers modifiers = modifier::none;
};
constexpr std::array<Ss3Key, 22> ss3Keys{{
    {'M', NamedKey::KeypadEnter, 0},    {'j', NamedKey::KeypadMultiply, 0},
    {'k', NamedKey::KeypadPlus, 0},     {'m', NamedKey::KeypadMinus, 0},
    {'o', NamedKey::KeypadDivide, 0},   {'l', std::nullopt, U','},
    {'n', std::nullopt, U'.'},          {'X', std::nullopt, U'='},
    {'p', std::nullopt, U'0'},          {'q', std::nullopt, U'1'},
    {'r', std::nullopt, U'2'},          {'s', std::nullopt, U'3'},
    {'t', std::nullopt, U'4'},          {'u', std::nullopt, U'5'},
    {'v', std::nullopt, U'6'},          {'w', std::nullopt, U'7'},
    {'x', std::nullopt, U'8'},          {'y', std::nullopt, U'9'},
    {'a', NamedKey::Up, 0, ctrl},       {'b', NamedKey::Down, 0, ctrl},
    {'c', NamedKey::Right, 0, ctrl},    {'d', NamedKey::Left, 0, ctrl},
}};

// xterm's F13 and up in its terminfo: F1-F12 with these modifiers, twelve
// for each set.
constexpr std::array<Modifiers, 5> xtermFunctionKeySets{shift, ctrl, ctrl | shift, alt,
                                                        alt | shift};

}  // namespace

TerminalKey terminalKeyOf(NamedKey key, Modifiers modifiers) {
  return keyOf(pcKeyOf(key, modifiers));
}

TerminalKey terminalKeyOfCharacter(char32_t character, Modifiers modifiers) {
  return keyOf(pcKeyOfCharacter(character, modifiers));
}

TerminalKey terminalKeyOfByte(std::uint8_t byte, Modifiers modifiers) {
  switch (byte) {
    case 0x00:
      return terminalKeyOfCharacter(U'2', modifiers | ctrl);  // Ctrl-2, Ctrl-@, Ctrl-space
    case 0x09:
      return terminalKeyOf(NamedKey::Tab, modifiers);
    case 0x0D:
      return terminalKeyOf(NamedKey::Enter, modifiers);
    case 0x1B:
      return terminalKeyOf(NamedKey::Escape, modifiers);
    case 0x7F:
      return terminalKeyOf(NamedKey::Backspace, modifiers);
    default:
      break;
  }
  if (byte < 0x20) return terminalKeyOfCharacter(char32_t{byte} + 0x40u, modifiers | ctrl);
  return terminalKeyOfCharacter(byte, modifiers);
}

TerminalKey terminalKeyOfFunctionKey(int number, Modifiers modifiers) {
  if (number > 12) {
    const auto set = static_cast<std::size_t>((number - 13) / 12);
    if (set >= xtermFunctionKeySets.size()) return unmappedKey;
    modifiers |= xtermFunctionKeySets[set];
    number = (number - 13) % 12 + 1;
  }
  if (number < 1) return unmappedKey;
  return terminalKeyOf(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + number - 1),
                       modifiers);
}

SequenceParameters parseParameters(std::string_view bytes) {
  Parameters parameters;
  if (!bytes.empty() && bytes.front() >= '<' && bytes.front() <= '?') {
    parameters.marker = bytes.front();
    bytes.remove_prefix(1);
  }
  if (bytes.empty()) return parameters;
  // Counted to the end even when invalid: where an old-style mouse report
  // begins depends on the number of parameters.
  std::size_t index = 0, sub = 0, digits = 0;
  for (char c : bytes) {
    if (c >= '0' && c <= '9') {
      if (++digits > 9) parameters.valid = false;
      if (parameters.valid && sub < 3) {
        Parameters::Value& value = parameters.values[index];
        value.sub[sub] = value.sub[sub] * 10 + (c - '0');
        value.present[sub] = true;
      }
    } else if (c == ';') {
      if (++index >= Parameters::maxCount) parameters.valid = false;
      sub = 0;
      digits = 0;
    } else if (c == ':') {
      parameters.subParameters = true;
      ++sub;
      digits = 0;
    } else {
      parameters.valid = false;  // a private marker or another byte inside
    }
  }
  parameters.count = index + 1;
  return parameters;
}

TerminalKey keyOfCsi(const Parameters& parameters, std::uint8_t finalByte, Modifiers held) {
  // Reports (device attributes, mouse, cursor position with ?) and the like.
  if (parameters.marker != 0 || !parameters.valid) return reportKey;
  switch (finalByte) {
    case '~':
      return keyOfTilde(parameters, held);
    case 'u':
      return keyOfKitty(parameters, held);
    case '^':
    case '@':
      // rxvt: CSI n ^ with Ctrl, CSI n @ with Ctrl and Shift.
      if (parameters.count != 1 || !parameters.has(0)) return reportKey;
      return rxvtKeyWith(parameters.at(0), held | ctrl | (finalByte == '@' ? shift : modifier::none));
    case 'Z':
      // Shift-Tab (also with more modifiers, CSI 1;m Z).
      if (parameters.count > 2 || (parameters.has(0) && parameters.at(0) != 1)) return reportKey;
      {
        KeyModifiers modifiers = modifiersOf(parameters, 1, held);
        modifiers.modifiers |= shift;
        return namedKeyWith(NamedKey::Tab, modifiers);
      }
    case 'a':
    case 'b':
    case 'c':
    case 'd': {
      // rxvt's Shift-arrows.
      if (parameters.count != 0) return reportKey;
      constexpr std::array<NamedKey, 4> arrows{NamedKey::Up, NamedKey::Down, NamedKey::Right,
                                               NamedKey::Left};
      return terminalKeyOf(arrows[finalByte - 'a'], held | shift);
    }
    default:
      break;
  }
  const std::optional<NamedKey> key = letterKeyOf(finalByte);
  if (!key) return reportKey;
  // CSI X, CSI n X, or CSI 1;m X. A cursor position report CSI row;column R
  // has a row other than 1 or no modifier, where xterm's modified F3 has 1
  // and at least Shift.
  if (parameters.count > 2) return reportKey;
  if (finalByte == 'R' && parameters.count != 0 &&
      !(parameters.count == 2 && parameters.has(0) && parameters.at(0) == 1 &&
        parameters.has(1) && parameters.at(1) >= 2)) {
    return reportKey;
  }
  if (parameters.count == 2 && parameters.has(0) && parameters.at(0) != 1) return reportKey;
  return namedKeyWith(*key, modifiersOf(parameters, 1, held));
}

std::optional<TerminalKey> keyOfRxvtShift(const Parameters& parameters, Modifiers held) {
  if (parameters.marker != 0 || !parameters.valid || parameters.subParameters ||
      parameters.count != 1 || !parameters.has(0)) {
    return std::nullopt;
  }
  // 1 and 4 (Find and Select) rxvt does not send with $; CSI 1 $ p is a
  // request of another kind.
  const long number = parameters.at(0);
  if (number == 1 || number == 4 || tildeKeyOf(number) == nullptr) return std::nullopt;
  return rxvtKeyWith(number, held | shift);
}

TerminalKey keyOfLinuxFunctionKey(std::uint8_t letter, Modifiers held) {
  if (letter < 'A' || letter > 'E') return unmappedKey;
  return terminalKeyOfFunctionKey(letter - 'A' + 1, held);
}

std::optional<TerminalKey> keyOfSs3(const Parameters& parameters, std::uint8_t finalByte,
                                    Modifiers held) {
  if (parameters.marker != 0 || !parameters.valid || parameters.count > 2) return reportKey;
  // Old terminals put the modifier alone between ESC O and the final byte.
  const KeyModifiers modifiers = modifiersOf(parameters, parameters.count == 2 ? 1 : 0, held);
  if (std::optional<NamedKey> key = letterKeyOf(finalByte); key && finalByte != 'G') {
    return namedKeyWith(*key, modifiers);
  }
  for (const Ss3Key& entry : ss3Keys) {
    if (entry.finalByte != finalByte) continue;
    return pressedKey(modifiers, [&entry](Modifiers pressed) {
      if (entry.key) return terminalKeyOf(*entry.key, pressed | entry.modifiers);
      return terminalKeyOfCharacter(entry.character, pressed);
    });
  }
  return std::nullopt;
}

}  // namespace zb::platform
