#include "platform/web/key_translation.h"

#include <array>
#include <cstdint>

#include "platform/pc_keyboard.h"
#include "platform/utf8.h"

namespace zb::platform::web {

namespace {

// The keys whose key word does not come from the character they type, by
// the physical key, with the PC keyboard table's name for it; the keys
// that a page names without saying where they are (an on-screen keyboard)
// and the keypad with Num Lock off, whose keys then name the cursor keys,
// are found by that name.
struct NamedKeyRow {
  std::string_view code;
  std::string_view name;
  NamedKey key;
};

constexpr std::array namedKeys{
    NamedKeyRow{"Escape", "Escape", NamedKey::Escape},
    NamedKeyRow{"Backspace", "Backspace", NamedKey::Backspace},
    NamedKeyRow{"Tab", "Tab", NamedKey::Tab},
    NamedKeyRow{"Enter", "Enter", NamedKey::Enter},
    NamedKeyRow{"NumpadEnter", "", NamedKey::KeypadEnter},
    NamedKeyRow{"Space", "", NamedKey::Space},
    NamedKeyRow{"F1", "F1", NamedKey::F1},
    NamedKeyRow{"F2", "F2", NamedKey::F2},
    NamedKeyRow{"F3", "F3", NamedKey::F3},
    NamedKeyRow{"F4", "F4", NamedKey::F4},
    NamedKeyRow{"F5", "F5", NamedKey::F5},
    NamedKeyRow{"F6", "F6", NamedKey::F6},
    NamedKeyRow{"F7", "F7", NamedKey::F7},
    NamedKeyRow{"F8", "F8", NamedKey::F8},
    NamedKeyRow{"F9", "F9", NamedKey::F9},
    NamedKeyRow{"F10", "F10", NamedKey::F10},
    NamedKeyRow{"F11", "F11", NamedKey::F11},
    NamedKeyRow{"F12", "F12", NamedKey::F12},
    NamedKeyRow{"Home", "Home", NamedKey::Home},
    NamedKeyRow{"ArrowUp", "ArrowUp", NamedKey::Up},
    NamedKeyRow{"PageUp", "PageUp", NamedKey::PageUp},
    NamedKeyRow{"ArrowLeft", "ArrowLeft", NamedKey::Left},
    NamedKeyRow{"", "Clear", NamedKey::KeypadClear},
    NamedKeyRow{"ArrowRight", "ArrowRight", NamedKey::Right},
    NamedKeyRow{"End", "End", NamedKey::End},
    NamedKeyRow{"ArrowDown", "ArrowDown", NamedKey::Down},
    NamedKeyRow{"PageDown", "PageDown", NamedKey::PageDown},
    NamedKeyRow{"Insert", "Insert", NamedKey::Insert},
    NamedKeyRow{"Delete", "Delete", NamedKey::Delete},
    NamedKeyRow{"NumpadMultiply", "", NamedKey::KeypadMultiply},
    NamedKeyRow{"NumpadSubtract", "", NamedKey::KeypadMinus},
    NamedKeyRow{"NumpadAdd", "", NamedKey::KeypadPlus},
    NamedKeyRow{"NumpadDivide", "", NamedKey::KeypadDivide},
    NamedKeyRow{"PrintScreen", "PrintScreen", NamedKey::PrintScreen},
};

// The keypad's digit keys with Num Lock on type the layout's character
// with their own scan code; Ctrl with them gives the cursor key on the
// same key. Alt with them composes a character code on a PC, which a page
// cannot do: no key. The key on the keypad: '0' to '9' and '.', else 0.
char keypadKeyOf(std::string_view code) {
  if (code == "NumpadDecimal") return '.';
  const bool digit = code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9';
  return digit ? code[6] : 0;
}

// The punctuation keys of the main block by the US layout's character.
struct PunctuationKey {
  std::string_view code;
  char usCharacter;
};
constexpr std::array punctuationKeys{
    PunctuationKey{"Minus", '-'},     PunctuationKey{"Equal", '='},
    PunctuationKey{"BracketLeft", '['}, PunctuationKey{"BracketRight", ']'},
    PunctuationKey{"Semicolon", ';'}, PunctuationKey{"Quote", '\''},
    PunctuationKey{"Backquote", '`'}, PunctuationKey{"Backslash", '\\'},
    PunctuationKey{"Comma", ','},     PunctuationKey{"Period", '.'},
    PunctuationKey{"Slash", '/'},
};
// The key between the left Shift and Z of the 102-key keyboard, which the
// US layout has not.
constexpr std::uint8_t intlBackslashScanCode = 0x56;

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

// The typing keys of the main block, which the page names by the US
// layout's character on them ("KeyA", "Digit1", "Minus"): their PC scan
// code, 0 for none.
std::uint8_t typingKeyScanCode(std::string_view code) {
  const bool named = (code.size() == 4 && code.starts_with("Key")) ||
                     (code.size() == 6 && code.starts_with("Digit"));
  if (named) {
    return scanCodeOfUsKey(static_cast<unsigned char>(code.back()));
  }
  if (code == "IntlBackslash") return intlBackslashScanCode;
  for (const PunctuationKey& key : punctuationKeys) {
    if (key.code == code) return scanCodeOfUsKey(static_cast<unsigned char>(key.usCharacter));
  }
  return 0;
}

// A typed character: its code page 437 byte and the key's scan code, as
// the PC gives both.
PcKey characterKey(char32_t character, std::uint8_t scanCode) {
  const std::optional<PcKey> key = pcKeyOfCharacter(character, modifier::none);
  if (!key || *key == characterOutsideCodePage || key->characterByte == 0) {
    return characterOutsideCodePage;
  }
  return PcKey{key->characterByte, scanCode};
}

Modifiers modifiersOf(const KeyboardEventFacts& event) {
  return static_cast<Modifiers>((event.alt ? modifier::alt : modifier::none) |
                                (event.ctrl ? modifier::ctrl : modifier::none) |
                                (event.shift ? modifier::shift : modifier::none));
}

bool isLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

}  // namespace

std::optional<PcKey> pcKeyOf(const KeyboardEventFacts& event) {
  // Ctrl with Pause is Ctrl-Break (the page names it Cancel).
  if ((event.code == "Pause" && event.ctrl) || event.key == "Cancel") {
    return platform::pcKeyOf(NamedKey::Break, modifier::none);
  }
  const std::optional<char32_t> character = utf8::decodeSingle(event.key);

  if (const char keypad = keypadKeyOf(event.code)) {
    if (character) {
      const NamedKey cursorKey = *cursorKeyOfKeypad(keypad);
      if (event.alt) return std::nullopt;
      if (event.ctrl) return platform::pcKeyOf(cursorKey, modifier::ctrl);
      return characterKey(*character, scanCodeOf(cursorKey));
    }
    // Num Lock off: the key is the cursor key it names.
    const NamedKeyRow* row = rowNamed(event.key);
    if (!row || event.alt) return std::nullopt;
    return platform::pcKeyOf(row->key, modifiersOf(event));
  }
  if (const NamedKeyRow* row = find(namedKeys, event.code)) {
    return platform::pcKeyOf(row->key, modifiersOf(event));
  }

  const std::uint8_t scanCode = typingKeyScanCode(event.code);
  const bool typing = scanCode != 0;
  // AltGr (on some systems Ctrl and Alt together) types the layout's third
  // level.
  if (character && *character >= 0x20 && (event.altGraph || (event.ctrl && event.alt))) {
    return characterKey(*character, scanCode);
  }
  // Alt with a key of the main block: the key's own word, whatever the
  // layout prints on it.
  if (event.alt) return typing ? altKeyOfScanCode(scanCode) : std::nullopt;
  if (event.ctrl) {
    // The layout knows which key is Ctrl-A (Ctrl-Z is on the Y key of a
    // German keyboard); the scan code is the key's.
    if (character && isLetter(*character)) {
      const std::optional<PcKey> key = pcKeyOfCharacter(*character, modifier::ctrl);
      if (key) return PcKey{key->characterByte, scanCode};
      return std::nullopt;
    }
    return typing ? ctrlKeyOfScanCode(scanCode) : std::nullopt;
  }
  if (character) return characterKey(*character, scanCode);
  // A key the page names without saying where it is (an on-screen
  // keyboard): the key of that name.
  if (event.code.empty() || event.code == "Unidentified") {
    if (const NamedKeyRow* row = rowNamed(event.key)) {
      return platform::pcKeyOf(row->key, modifiersOf(event));
    }
  }
  return std::nullopt;
}

std::optional<PcKey> PasteTranslation::next(char32_t character) {
  const bool afterCarriageReturn = afterCarriageReturn_;
  afterCarriageReturn_ = character == U'\r';
  if (character == U'\r') return platform::pcKeyOf(NamedKey::Enter, modifier::none);
  if (character == U'\n') {
    if (afterCarriageReturn) return std::nullopt;
    return platform::pcKeyOf(NamedKey::Enter, modifier::none);
  }
  if (character == U'\t') return platform::pcKeyOf(NamedKey::Tab, modifier::none);
  if (character < 0x20 || character == 0x7F) return std::nullopt;
  return characterKey(character, 0);
}

}  // namespace zb::platform::web
