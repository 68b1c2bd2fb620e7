// A page's keyboard events as the PC keys a PC keyboard would give for the
// same key, shift state and layout.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/web/key_translation.h"

namespace zb::platform::web {
namespace {

enum Modifier : unsigned { None = 0, Shift = 1, Ctrl = 2, Alt = 4, AltGr = 8 };

struct Case {
  const char* code;
  const char* key;
  unsigned modifiers;
  std::optional<std::uint16_t> word;  // scan code high, character byte low
};

std::optional<std::uint16_t> wordOf(const Case& c) {
  const KeyboardEventFacts event{c.code,
                                 c.key,
                                 (c.modifiers & Shift) != 0,
                                 (c.modifiers & Ctrl) != 0,
                                 (c.modifiers & Alt) != 0,
                                 (c.modifiers & AltGr) != 0};
  const std::optional<PcKey> key = pcKeyOf(event);
  if (!key) return std::nullopt;
  return static_cast<std::uint16_t>(key->scanCode << 8 | key->characterByte);
}

TEST(WebKeyTranslation, KeysGiveThePcKeyWordOfTheSameKey) {
  const Case cases[] = {
      {"ArrowLeft", "ArrowLeft", None, 0x4B00},
      {"ArrowLeft", "ArrowLeft", Ctrl, 0x7300},
      {"ArrowRight", "ArrowRight", Ctrl, 0x7400},
      // Alt is looked at before Ctrl, as by the PC's keyboard code.
      {"ArrowLeft", "ArrowLeft", Ctrl | Alt, 0x9B00},
      {"Home", "Home", Ctrl, 0x7700},
      {"Delete", "Delete", None, 0x5300},
      {"Insert", "Insert", None, 0x5200},
      {"F1", "F1", None, 0x3B00},
      {"F10", "F10", Shift, 0x5D00},
      {"F12", "F12", Alt, 0x8C00},
      {"Enter", "Enter", None, 0x1C0D},
      {"Enter", "Enter", Ctrl, 0x1C0A},
      {"NumpadEnter", "Enter", None, 0xE00D},
      {"Tab", "Tab", None, 0x0F09},
      {"Tab", "Tab", Shift, 0x0F00},
      {"Backspace", "Backspace", None, 0x0E08},
      {"Backspace", "Backspace", Ctrl, 0x0E7F},
      {"Escape", "Escape", None, 0x011B},
      {"KeyA", "a", None, 0x1E61},
      {"KeyA", "A", Shift, 0x1E41},
      {"KeyA", "a", Alt, 0x1E00},
      {"KeyP", "p", Alt, 0x1900},
      {"Digit1", "1", Alt, 0x7800},
      {"Equal", "=", Alt, 0x8300},
      {"KeyC", "c", Ctrl, 0x2E03},
      {"KeyT", "t", Ctrl, 0x1414},
      {"Digit2", "2", Ctrl, 0x0300},
      {"Digit6", "6", Ctrl, 0x071E},
      {"BracketLeft", "[", Ctrl, 0x1A1B},
      {"Space", " ", None, 0x3920},
      // A German layout: the umlauts and sharp s as code page 437 bytes with
      // the physical key's scan code, Ctrl-Z on the key that says Z, AltGr
      // for the third level.
      {"Quote", "\u00E4", None, 0x2884},
      {"Semicolon", "\u00D6", Shift, 0x2799},
      {"Minus", "\u00DF", None, 0x0CE1},
      {"KeyY", "z", Ctrl, 0x151A},
      {"KeyQ", "@", Ctrl | Alt | AltGr, 0x1040},
      {"KeyQ", "@", AltGr, 0x1040},
      // A character code page 437 lacks.
      {"KeyE", "\u20AC", AltGr, 0x00FF * 256},
      {"KeyE", "\U0001F600", None, 0x00FF * 256},
      // The keypad: digits with Num Lock on, the cursor keys with it off.
      {"Numpad7", "7", None, 0x4737},
      {"Numpad7", "Home", None, 0x4700},
      {"Numpad4", "4", Ctrl, 0x7300},
      {"Numpad5", "Clear", None, 0x4C00},
      {"Numpad0", "0", None, 0x5230},
      {"Numpad9", "9", None, 0x4939},
      {"Numpad9", "PageUp", None, 0x4900},
      {"NumpadDecimal", ",", None, 0x532C},
      {"NumpadAdd", "+", None, 0x4E2B},
      // Ctrl-Break, however the page names it.
      {"Pause", "Pause", Ctrl, 0x0000},
      {"Pause", "Cancel", Ctrl, 0x0000},
      // Keys a page knows only by name (an on-screen keyboard).
      {"", "Enter", None, 0x1C0D},
      {"Unidentified", "ArrowLeft", None, 0x4B00},
      {"", "x", None, 0x0078},
      {"", " ", Ctrl | Alt, 0x0020},  // AltGr as Ctrl and Alt: a blank is typed too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wordOf(c), c.word) << c.code << " " << c.key << " modifiers " << c.modifiers;
  }
}

TEST(WebKeyTranslation, KeysThatGiveNoPcKey) {
  const Case cases[] = {
      {"ShiftLeft", "Shift", Shift, std::nullopt},
      {"ControlLeft", "Control", Ctrl, std::nullopt},
      {"CapsLock", "CapsLock", None, std::nullopt},
      {"BracketRight", "Dead", None, std::nullopt},
      {"Pause", "Pause", None, std::nullopt},
      {"PrintScreen", "PrintScreen", None, std::nullopt},
      {"Numpad7", "7", Alt, std::nullopt},  // a character code on a PC
      {"Quote", "\u00E4", Ctrl, std::nullopt},
      {"AudioVolumeUp", "AudioVolumeUp", None, std::nullopt},
      {"", "", None, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wordOf(c), c.word) << c.code << " " << c.key << " modifiers " << c.modifiers;
  }
}

// Ctrl on a German layout: the layout's letters a to z give their control
// byte; any other key gives what the PC gives for the key in its place on
// the US layout (Ü is on the key of [, so Ctrl-Ü is Esc, 1Bh).
TEST(WebKeyTranslation, CtrlWithALayoutCharacterThatIsNoLetterFollowsThePc) {
  const Case cases[] = {
      {"BracketLeft", "\u00FC", Ctrl, 0x1A1B},   // Ctrl-Ü: Ctrl-[
      {"BracketRight", "+", Ctrl, 0x1B1D},        // Ctrl-]
      {"Backslash", "#", Ctrl, 0x2B1C},           // Ctrl-\ (the key of #)
      {"Minus", "\u00DF", Ctrl, 0x0C1F},          // Ctrl-ß: Ctrl-minus
      {"Slash", "-", Ctrl, std::nullopt},         // Ctrl-/ has no key word
      {"Semicolon", "\u00F6", Ctrl, std::nullopt},
      {"KeyZ", "y", Ctrl, 0x2C19},                // the letter counts: Ctrl-Y
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wordOf(c), c.word) << c.code << " " << c.key << " modifiers " << c.modifiers;
  }
}

// A key's text that is no UTF-8 character (an overlong form, a surrogate,
// past U+10FFFF, a byte no character begins with) types nothing.
TEST(WebKeyTranslation, AKeyTextThatIsNoCharacterTypesNothing) {
  for (const char* text : {"\xC0\xA1", "\xE0\x80\xA1", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                           "\xF8\x88\x80\x80\x80", "\xC3"}) {
    EXPECT_EQ(wordOf({"KeyA", text, None, std::nullopt}), std::nullopt) << ::testing::PrintToString(text);
    EXPECT_EQ(wordOf({"", text, None, std::nullopt}), std::nullopt) << ::testing::PrintToString(text);
  }
  EXPECT_EQ(wordOf({"KeyA", "\xC3\xA4", None, std::nullopt}), 0x1E84);  // ä, well formed
}

std::vector<std::uint16_t> pasted(std::u32string_view text) {
  PasteTranslation paste;
  std::vector<std::uint16_t> words;
  for (char32_t c : text) {
    if (std::optional<PcKey> key = paste.next(c))
      words.push_back(static_cast<std::uint16_t>(key->scanCode << 8 | key->characterByte));
  }
  return words;
}

TEST(WebKeyTranslation, PastedTextIsTypedWithEachLineEndOneEnter) {
  EXPECT_EQ(
      pasted(U"2\r\n30\n\r20\r"),
      (std::vector<std::uint16_t>{0x32, 0x1C0D, 0x33, 0x30, 0x1C0D, 0x1C0D, 0x32, 0x30, 0x1C0D}));
  // Tab types Tab; Ä its byte; the euro sign is a character outside the
  // code page; Esc, Ctrl-C and DEL in a paste are dropped.
  EXPECT_EQ(pasted(U"\t\u00C4\u20AC\x1B\x03\x7F!"),
            (std::vector<std::uint16_t>{0x0F09, 0x8E, 0xFF00, 0x21}));
}

}  // namespace
}  // namespace zb::platform::web
