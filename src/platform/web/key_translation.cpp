#include "platform/web/key_translation.h"

#include <array>
#include <cstdint>

#include "platform/codepage437.h"

namespace zb::platform::web {

namespace {

// A key word as the PC keyboard gives it: scan code in the high byte,
// character byte in the low one. `noKey` for a combination that gives none.
using KeyWord = std::uint16_t;
constexpr KeyWord noKey = 0xFFFF;

constexpr PcKey keyOfWord(KeyWord word) {
  return {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

// The keys whose key word does not come from the character they type: the
// columns without shift, with Shift, with Ctrl, with Alt. Found by the
// physical key, or by the key's name where the page does not say which
// physical key it was (an on-screen keyboard) and for the keypad with Num
// Lock off, whose keys then name the cursor keys.
struct NamedKeyRow {
  std::string_view code;
  std::string_view name;
  KeyWord normal, shift, ctrl, alt;
};

constexpr std::array namedKeys{
    NamedKeyRow{"Escape", "Escape", 0x011B, 0x011B, 0x011B, 0x0100},
    NamedKeyRow{"Backspace", "Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    NamedKeyRow{"Tab", "Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},
    NamedKeyRow{"Enter", "Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    NamedKeyRow{"NumpadEnter", "", 0xE00D, 0xE00D, 0xE00A, 0xA600},
    NamedKeyRow{"Space", "", 0x3920, 0x3920, 0x3920, 0x3920},
    NamedKeyRow{"F1", "F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    NamedKeyRow{"F2", "F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    NamedKeyRow{"F3", "F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    NamedKeyRow{"F4", "F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    NamedKeyRow{"F5", "F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    NamedKeyRow{"F6", "F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    NamedKeyRow{"F7", "F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    NamedKeyRow{"F8", "F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    NamedKeyRow{"F9", "F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    NamedKeyRow{"F10", "F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    NamedKeyRow{"F11", "F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    NamedKeyRow{"F12", "F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The cursor block. The PC gives its grey keys the character byte E0h
    // and its keypad keys 00h; both are the same key to the program, so
    // both get 00h here.
    NamedKeyRow{"Home", "Home", 0x4700, 0x4700, 0x7700, 0x9700},
    NamedKeyRow{"ArrowUp", "ArrowUp", 0x4800, 0x4800, 0x8D00, 0x9800},
    NamedKeyRow{"PageUp", "PageUp", 0x4900, 0x4900, 0x8400, 0x9900},
    NamedKeyRow{"ArrowLeft", "ArrowLeft", 0x4B00, 0x4B00, 0x7300, 0x9B00},
    NamedKeyRow{"", "Clear", 0x4C00, 0x4C00, 0x8F00, noKey},
    NamedKeyRow{"ArrowRight", "ArrowRight", 0x4D00, 0x4D00, 0x7400, 0x9D00},
    NamedKeyRow{"End", "End", 0x4F00, 0x4F00, 0x7500, 0x9F00},
    NamedKeyRow{"ArrowDown", "ArrowDown", 0x5000, 0x5000, 0x9100, 0xA000},
    NamedKeyRow{"PageDown", "PageDown", 0x5100, 0x5100, 0x7600, 0xA100},
    NamedKeyRow{"Insert", "Insert", 0x5200, 0x5200, 0x9200, 0xA200},
    NamedKeyRow{"Delete", "Delete", 0x5300, 0x5300, 0x9300, 0xA300},
    NamedKeyRow{"NumpadMultiply", "", 0x372A, 0x372A, 0x9600, 0x3700},
    NamedKeyRow{"NumpadSubtract", "", 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    NamedKeyRow{"NumpadAdd", "", 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    NamedKeyRow{"NumpadDivide", "", 0xE02F, 0xE02F, 0x9500, 0xA400},
    NamedKeyRow{"PrintScreen", "PrintScreen", noKey, noKey, 0x7200, noKey},
};

// The keypad's digit keys with Num Lock on: they type the layout's
// character with their own scan code; Ctrl with them gives the Ctrl column
// of the cursor key on the same key. Alt with them composes a character
// code on a PC, which a page cannot do: no key.
struct KeypadKey {
  std::string_view code;
  std::uint8_t scanCode;
  KeyWord ctrl;
};

constexpr std::array keypadKeys{
    KeypadKey{"Numpad7", 0x47, 0x7700},       KeypadKey{"Numpad8", 0x48, 0x8D00},
    KeypadKey{"Numpad9", 0x49, 0x8400},       KeypadKey{"Numpad4", 0x4B, 0x7300},
    KeypadKey{"Numpad5", 0x4C, 0x8F00},       KeypadKey{"Numpad6", 0x4D, 0x7400},
    KeypadKey{"Numpad1", 0x4F, 0x7500},       KeypadKey{"Numpad2", 0x50, 0x9100},
    KeypadKey{"Numpad3", 0x51, 0x7600},       KeypadKey{"Numpad0", 0x52, 0x9200},
    KeypadKey{"NumpadDecimal", 0x53, 0x9300},
};

// The typing keys of the main block: their PC scan codes.
struct TypingKey {
  std::string_view code;
  std::uint8_t scanCode;
};

constexpr std::array typingKeys{
    TypingKey{"Digit1", 0x02},    TypingKey{"Digit2", 0x03},      TypingKey{"Digit3", 0x04},
    TypingKey{"Digit4", 0x05},    TypingKey{"Digit5", 0x06},      TypingKey{"Digit6", 0x07},
    TypingKey{"Digit7", 0x08},    TypingKey{"Digit8", 0x09},      TypingKey{"Digit9", 0x0A},
    TypingKey{"Digit0", 0x0B},    TypingKey{"Minus", 0x0C},       TypingKey{"Equal", 0x0D},
    TypingKey{"KeyQ", 0x10},      TypingKey{"KeyW", 0x11},        TypingKey{"KeyE", 0x12},
    TypingKey{"KeyR", 0x13},      TypingKey{"KeyT", 0x14},        TypingKey{"KeyY", 0x15},
    TypingKey{"KeyU", 0x16},      TypingKey{"KeyI", 0x17},        TypingKey{"KeyO", 0x18},
    TypingKey{"KeyP", 0x19},      TypingKey{"BracketLeft", 0x1A}, TypingKey{"BracketRight", 0x1B},
    TypingKey{"KeyA", 0x1E},      TypingKey{"KeyS", 0x1F},        TypingKey{"KeyD", 0x20},
    TypingKey{"KeyF", 0x21},      TypingKey{"KeyG", 0x22},        TypingKey{"KeyH", 0x23},
    TypingKey{"KeyJ", 0x24},      TypingKey{"KeyK", 0x25},        TypingKey{"KeyL", 0x26},
    TypingKey{"Semicolon", 0x27}, TypingKey{"Quote", 0x28},       TypingKey{"Backquote", 0x29},
    TypingKey{"Backslash", 0x2B}, TypingKey{"KeyZ", 0x2C},        TypingKey{"KeyX", 0x2D},
    TypingKey{"KeyC", 0x2E},      TypingKey{"KeyV", 0x2F},        TypingKey{"KeyB", 0x30},
    TypingKey{"KeyN", 0x31},      TypingKey{"KeyM", 0x32},        TypingKey{"Comma", 0x33},
    TypingKey{"Period", 0x34},    TypingKey{"Slash", 0x35},       TypingKey{"IntlBackslash", 0x56},
};

// The typing keys with Ctrl, by their PC scan code, where the layout's
// character is not a letter: Ctrl-2, Ctrl-6, Ctrl-minus and the brackets
// as the PC gives them. Letters give their control character.
struct ScanCodeKey {
  std::uint8_t scanCode;
  KeyWord word;
};

constexpr std::array ctrlKeys{
    ScanCodeKey{0x03, 0x0300}, ScanCodeKey{0x07, 0x071E}, ScanCodeKey{0x0C, 0x0C1F},
    ScanCodeKey{0x1A, 0x1A1B}, ScanCodeKey{0x1B, 0x1B1D}, ScanCodeKey{0x2B, 0x2B1C},
};

// The typing keys with Alt: character 0 and the key's own scan code, the
// digit row and the two keys right of it 78h-83h.
std::optional<PcKey> altKey(std::uint8_t scanCode) {
  if (scanCode >= 0x02 && scanCode <= 0x0D)
    return scanKey(static_cast<std::uint8_t>(scanCode + 0x76));
  if ((scanCode >= 0x10 && scanCode <= 0x1B) || (scanCode >= 0x1E && scanCode <= 0x29) ||
      (scanCode >= 0x2B && scanCode <= 0x35)) {
    return scanKey(scanCode);
  }
  return std::nullopt;
}

template <typename Row, std::size_t N>
const Row* find(const std::array<Row, N>& table, std::string_view code) {
  if (code.empty()) return nullptr;
  for (const Row& row : table) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

const NamedKeyRow* rowNamed(std::string_view name) {
  if (name.empty()) return nullptr;
  for (const NamedKeyRow& row : namedKeys) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// The one character a key's text holds (UTF-8), or none when it is a
// key's name or empty.
std::optional<char32_t> singleCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  if (length == 0 || length != text.size()) return std::nullopt;
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  return value;
}

// A typed character: its code page 437 byte and the key's scan code.
PcKey characterKey(char32_t character, std::uint8_t scanCode) {
  std::optional<std::uint8_t> byte = codePage437ByteOf(character);
  if (!byte || *byte == 0) return characterOutsideCodePage;
  return PcKey{*byte, scanCode};
}

std::optional<PcKey> wordKey(const NamedKeyRow& row, const KeyboardEventFacts& event) {
  const KeyWord word = event.alt     ? row.alt
                       : event.ctrl  ? row.ctrl
                       : event.shift ? row.shift
                                     : row.normal;
  if (word == noKey) return std::nullopt;
  return keyOfWord(word);
}

}  // namespace

std::optional<PcKey> pcKeyOf(const KeyboardEventFacts& event) {
  // Ctrl with Pause is Ctrl-Break (the page names it Cancel).
  if ((event.code == "Pause" && event.ctrl) || event.key == "Cancel") return PcKey{0, 0};
  const std::optional<char32_t> character = singleCharacter(event.key);

  if (const KeypadKey* keypad = find(keypadKeys, event.code)) {
    if (character) {
      if (event.alt) return std::nullopt;
      if (event.ctrl) return keyOfWord(keypad->ctrl);
      return characterKey(*character, keypad->scanCode);
    }
    // Num Lock off: the key is the cursor key it names.
    const NamedKeyRow* row = rowNamed(event.key);
    if (!row || event.alt) return std::nullopt;
    return wordKey(*row, event);
  }
  if (const NamedKeyRow* row = find(namedKeys, event.code)) return wordKey(*row, event);

  const TypingKey* typing = find(typingKeys, event.code);
  const std::uint8_t scanCode = typing ? typing->scanCode : 0;
  // AltGr (on some systems Ctrl and Alt together) types the layout's third
  // level.
  if (character && *character >= 0x20 && (event.altGraph || (event.ctrl && event.alt))) {
    return characterKey(*character, scanCode);
  }
  if (event.alt) return typing ? altKey(scanCode) : std::nullopt;
  if (event.ctrl) {
    // The layout knows which key is Ctrl-A.
    if (character && ((*character >= U'a' && *character <= U'z') ||
                      (*character >= U'A' && *character <= U'Z'))) {
      return PcKey{static_cast<std::uint8_t>(*character & 0x1F), scanCode};
    }
    for (const ScanCodeKey& key : ctrlKeys) {
      if (typing && key.scanCode == scanCode) return keyOfWord(key.word);
    }
    return std::nullopt;
  }
  if (character) return characterKey(*character, scanCode);
  // A key the page names without saying where it is (an on-screen
  // keyboard): the key of that name.
  if (event.code.empty() || event.code == "Unidentified") {
    if (const NamedKeyRow* row = rowNamed(event.key)) return wordKey(*row, event);
  }
  return std::nullopt;
}

std::optional<PcKey> PasteTranslation::next(char32_t character) {
  const bool afterCarriageReturn = afterCarriageReturn_;
  afterCarriageReturn_ = character == U'\r';
  if (character == U'\r') return keyOfWord(0x1C0D);
  if (character == U'\n')
    return afterCarriageReturn ? std::nullopt : std::optional<PcKey>(keyOfWord(0x1C0D));
  if (character == U'\t') return keyOfWord(0x0F09);
  if (character < 0x20 || character == 0x7F) return std::nullopt;
  return characterKey(character, 0);
}

}  // namespace zb::platform::web
