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

// The keypad's digit keys with Num Lock on: they type the layout's
// character with their own scan code; Ctrl with them gives the cursor key
// on the same key. Alt with them composes a character code on a PC, which
// a page cannot do: no key.
struct KeypadKey {
  std::string_view code;
  std::uint8_t scanCode;
  NamedKey cursorKey;
};

constexpr std::array keypadKeys{
    KeypadKey{"Numpad7", 0x47, NamedKey::Home},
    KeypadKey{"Numpad8", 0x48, NamedKey::Up},
    KeypadKey{"Numpad9", 0x49, NamedKey::PageUp},
    KeypadKey{"Numpad4", 0x4B, NamedKey::Left},
    KeypadKey{"Numpad5", 0x4C, NamedKey::KeypadClear},
    KeypadKey{"Numpad6", 0x4D, NamedKey::Right},
    KeypadKey{"Numpad1", 0x4F, NamedKey::End},
    KeypadKey{"Numpad2", 0x50, NamedKey::Down},
    KeypadKey{"Numpad3", 0x51, NamedKey::PageDown},
    KeypadKey{"Numpad0", 0x52, NamedKey::Insert},
    KeypadKey{"NumpadDecimal", 0x53, NamedKey::Delete},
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

  if (const KeypadKey* keypad = find(keypadKeys, event.code)) {
    if (character) {
      if (event.alt) return std::nullopt;
      if (event.ctrl) return platform::pcKeyOf(keypad->cursorKey, modifier::ctrl);
      return characterKey(*character, keypad->scanCode);
    }
    // Num Lock off: the key is the cursor key it names.
    const NamedKeyRow* row = rowNamed(event.key);
    if (!row || event.alt) return std::nullopt;
    return platform::pcKeyOf(row->key, modifiersOf(event));
  }
  if (const NamedKeyRow* row = find(namedKeys, event.code)) {
    return platform::pcKeyOf(row->key, modifiersOf(event));
  }

  const TypingKey* typing = find(typingKeys, event.code);
  const std::uint8_t scanCode = typing ? typing->scanCode : 0;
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
