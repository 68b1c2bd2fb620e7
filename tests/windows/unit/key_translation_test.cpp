// Console key events as PC keys: the key word the PC keyboard gives for the
// same key with the same shift state.
#include "platform/windows/key_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/key_meaning.h"
#include "platform/windows/scan_codes.h"

namespace zb::platform {
namespace {

// Hands made-up console key records to pcKeyOf and isKeyPress and checks the answers; no console
// is needed for it. A table row holds the fields of one event and the PC key it must give, and
// eventOf turns the row into the record Windows would deliver. The table is used twice: row by row
// for the exact key, and as a pool of events that together must reach every row of
// console::extendedKeyTable. A new row in that key table therefore needs an event here that
// reaches it.
constexpr DWORD shift = SHIFT_PRESSED;
constexpr DWORD ctrl = LEFT_CTRL_PRESSED;
constexpr DWORD alt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl. It has to be told from a real
// Ctrl-Alt: AltGr-Q gives the typed '@', while Ctrl-Alt-X, with left Alt, gives the extended key
// 0x2D.
constexpr DWORD altGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
// The flag tells keys apart that share a scan code: Enter and keypad Enter both come with 0x1C,
// and the one with the flag must give 0xE0. For the arrows it makes no difference.
constexpr DWORD grey = ENHANCED_KEY;
// Not the same as a key of two zero bytes: Ctrl-Break is expected as 00/00, which is a key.
constexpr std::optional<PcKey> none = std::nullopt;

// The name is there for the failure messages; the next four fields go into the event as they are.
struct Case {
  const char* key;
  WORD virtualKey;
  WORD scanCode;
  wchar_t character;
  DWORD state;
  std::optional<PcKey> expected;
  // Last and with a default, so that just the rows for a key let go spell it out. Letting go
  // usually gives nothing, but a character entered with Alt and the keypad arrives when Alt is
  // released.
  bool down = true;
};

// The repeat count is fixed at 1, as translation looks at one press; repeats are tested with the
// platform.
KEY_EVENT_RECORD eventOf(const Case& c) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = c.down ? TRUE : FALSE;
  event.wRepeatCount = 1;
  event.wVirtualKeyCode = c.virtualKey;
  event.wVirtualScanCode = c.scanCode;
  event.uChar.UnicodeChar = c.character;
  event.dwControlKeyState = c.state;
  return event;
}

// A character byte of 0 marks an extended key. Its scan code need not be the event's: F11 comes
// with 0x57 and is expected as 0x85.
constexpr PcKey extended(std::uint8_t scanCode) { return {0, scanCode}; }
// A key with a character. The scan code is 0 where no key stands behind the text, as for an ä that
// arrives without one: 84/00.
constexpr PcKey typed(std::uint8_t c, std::uint8_t scanCode) { return {c, scanCode}; }

// The extended keys, row by row of the PC key table, then the keys with a
// character byte. The events are as the Windows console gives them; where
// Wine's console gives a key differently (no enhanced flag on the grey keys,
// Esc without its character), that form is here too.
const Case cases[] = {
    {"Ctrl-Left", VK_LEFT, 0x4B, 0, ctrl | grey, extended(0x73)},
    {"Ctrl-Left on the keypad", VK_LEFT, 0x4B, 0, ctrl, extended(0x73)},
    {"Ctrl-Right", VK_RIGHT, 0x4D, 0, ctrl | grey, extended(0x74)},
    {"Ctrl-End", VK_END, 0x4F, 0, ctrl | grey, extended(0x75)},
    {"Home", VK_HOME, 0x47, 0, grey, extended(0x47)},
    {"Home on the keypad", VK_HOME, 0x47, 0, 0, extended(0x47)},
    {"End", VK_END, 0x4F, 0, grey, extended(0x4F)},
    {"Ctrl-Home", VK_HOME, 0x47, 0, ctrl | grey, extended(0x77)},
    {"Ins", VK_INSERT, 0x52, 0, grey, extended(0x52)},
    {"Del", VK_DELETE, 0x53, 0, grey, extended(0x53)},
    {"Shift-Del", VK_DELETE, 0x53, 0, shift | grey, extended(0x53)},
    {"Right", VK_RIGHT, 0x4D, 0, grey, extended(0x4D)},
    {"Left", VK_LEFT, 0x4B, 0, 0, extended(0x4B)},
    {"Up", VK_UP, 0x48, 0, grey, extended(0x48)},
    {"Down", VK_DOWN, 0x50, 0, grey, extended(0x50)},
    {"Ctrl-PgDn", VK_NEXT, 0x51, 0, ctrl | grey, extended(0x76)},
    {"F1", VK_F1, 0x3B, 0, 0, extended(0x3B)},
    {"F10", VK_F10, 0x44, 0, 0, extended(0x44)},
    {"F11", VK_F11, 0x57, 0, 0, extended(0x85)},
    {"F12", VK_F12, 0x58, 0, 0, extended(0x86)},
    {"Shift-F11", VK_F11, 0x57, 0, shift, extended(0x87)},
    {"Ctrl-F12", VK_F12, 0x58, 0, ctrl, extended(0x8A)},
    {"Alt-F12", VK_F12, 0x58, 0, alt, extended(0x8C)},
    {"Alt-Q", 'Q', 0x10, L'q', alt, extended(0x10)},
    {"Alt-P", 'P', 0x19, L'p', alt, extended(0x19)},
    {"Alt-A", 'A', 0x1E, L'a', alt, extended(0x1E)},
    {"Alt-Shift-L", 'L', 0x26, L'L', alt | shift, extended(0x26)},
    {"Alt-Z", 'Z', 0x2C, 0, alt, extended(0x2C)},
    {"Alt-M", 'M', 0x32, L'm', alt, extended(0x32)},
    {"Ctrl-Alt-X", 'X', 0x2D, 0, alt | ctrl, extended(0x2D)},
    {"Shift-F1", VK_F1, 0x3B, 0, shift, extended(0x54)},
    {"Ctrl-F5", VK_F5, 0x3F, 0, ctrl, extended(0x62)},
    {"Alt-F10", VK_F10, 0x44, 0, alt, extended(0x71)},
    {"Ctrl-2", '2', 0x03, 0, ctrl, extended(0x03)},
    {"Ctrl-@ (Ctrl-Shift-2)", '2', 0x03, 0, ctrl | shift, extended(0x03)},
    {"Shift-Tab", VK_TAB, 0x0F, L'\t', shift, extended(0x0F)},
    {"PgUp", VK_PRIOR, 0x49, 0, grey, extended(0x49)},
    {"PgDn", VK_NEXT, 0x51, 0, grey, extended(0x51)},
    {"Ctrl-PrtSc", VK_SNAPSHOT, 0x37, 0, ctrl | grey, extended(0x72)},
    {"Alt-1", '1', 0x02, L'1', alt, extended(0x78)},
    {"Alt-=", VK_OEM_PLUS, 0x0D, L'=', alt, extended(0x83)},
    {"Ctrl-PgUp", VK_PRIOR, 0x49, 0, ctrl | grey, extended(0x84)},
    {"a character code page 437 lacks", 0, 0, L'\u20AC', 0, characterOutsideCodePage},
    {"a character beyond the first plane", 0, 0, L'\xD83D', 0, characterOutsideCodePage},
    // Extended keys the line editor ignores.
    {"Alt-Left", VK_LEFT, 0x4B, 0, alt | grey, extended(0x9B)},
    {"Ctrl-Alt-Left is Alt-Left", VK_LEFT, 0x4B, 0, ctrl | alt | grey, extended(0x9B)},
    {"Ctrl-Up", VK_UP, 0x48, 0, ctrl | grey, extended(0x8D)},
    {"Alt-Enter", VK_RETURN, 0x1C, L'\r', alt, extended(0x1C)},
    {"Ctrl-Tab", VK_TAB, 0x0F, L'\t', ctrl, extended(0x94)},
    {"Esc with Alt", VK_ESCAPE, 0x01, 0, alt, extended(0x01)},
    {"Ctrl-Break", VK_CANCEL, 0x46, 0, ctrl | grey, extended(0x00)},

    // Keys with a character byte.
    {"a", 'A', 0x1E, L'a', 0, typed('a', 0x1E)},
    {"Shift-A", 'A', 0x1E, L'A', shift, typed('A', 0x1E)},
    {"Ä", VK_OEM_7, 0x28, L'\u00C4', shift, typed(0x8E, 0x28)},
    {"ä without a key (as Wine gives typed text)", 0, 0, L'\u00E4', 0, typed(0x84, 0x00)},
    {"AltGr-Q (@ on a German layout)", 'Q', 0x10, L'@', altGr, typed('@', 0x10)},
    {"Enter", VK_RETURN, 0x1C, L'\r', 0, typed(0x0D, 0x1C)},
    {"keypad Enter", VK_RETURN, 0x1C, L'\r', grey, typed(0x0D, 0xE0)},
    {"Ctrl-Enter", VK_RETURN, 0x1C, L'\n', ctrl, typed(0x0A, 0x1C)},
    {"Backspace", VK_BACK, 0x0E, L'\b', 0, typed(0x08, 0x0E)},
    {"Ctrl-Backspace", VK_BACK, 0x0E, 0x7F, ctrl, typed(0x7F, 0x0E)},
    {"Tab", VK_TAB, 0x0F, L'\t', 0, typed(0x09, 0x0F)},
    {"Esc", VK_ESCAPE, 0x01, 0x1B, 0, typed(0x1B, 0x01)},
    {"Esc without its character", VK_ESCAPE, 0x01, 0, 0, typed(0x1B, 0x01)},
    {"Ctrl-C", 'C', 0x2E, 0x03, ctrl, typed(0x03, 0x2E)},
    {"Ctrl-Q from an AZERTY layout's A key", 'Q', 0x1E, 0x11, ctrl, typed(0x11, 0x1E)},
    {"Ctrl-C without its character", 'C', 0x2E, 0, ctrl, typed(0x03, 0x2E)},
    {"Ctrl-]", VK_OEM_6, 0x1B, 0x1D, ctrl, typed(0x1D, 0x1B)},
    {"Ctrl-6", '6', 0x07, 0, ctrl, typed(0x1E, 0x07)},
    {"Ctrl-minus", VK_OEM_MINUS, 0x0C, 0x1F, ctrl | shift, typed(0x1F, 0x0C)},
    {"Ctrl-space", VK_SPACE, 0x39, L' ', ctrl, typed(' ', 0x39)},
    {"Alt-space", VK_SPACE, 0x39, L' ', alt, typed(' ', 0x39)},
    {"keypad 5 with Num Lock", VK_NUMPAD5, 0x4C, L'5', 0, typed('5', 0x4C)},
    {"keypad decimal as a comma", VK_DECIMAL, 0x53, L',', 0, typed(',', 0x53)},
    {"keypad /", VK_DIVIDE, 0x35, L'/', grey, typed('/', 0xE0)},
    {"keypad minus", VK_SUBTRACT, 0x4A, L'-', 0, typed('-', 0x4A)},
    {"a character code from Alt and the keypad", VK_MENU, 0x38, L'\u00C4', 0, typed(0x8E, 0x00),
     false},
    {"a control character from Alt and the keypad", VK_MENU, 0x38, L'\x01', 0, typed(0x01, 0x00),
     false},
    {"Alt and the keypad's 31", VK_MENU, 0x38, L'\x1F', 0, typed(0x1F, 0x00), false},

    // No key at all.
    {"a key let go", 'A', 0x1E, L'a', 0, none, false},
    {"Shift alone", VK_SHIFT, 0x2A, 0, shift, none},
    {"Ctrl alone", VK_CONTROL, 0x1D, 0, ctrl, none},
    {"Alt alone", VK_MENU, 0x38, 0, alt, none},
    {"Caps Lock", VK_CAPITAL, 0x3A, 0, 0, none},
    {"the Windows key", VK_LWIN, 0x5B, 0, grey, none},
    {"a dead key", VK_OEM_6, 0x0D, 0, 0, none},
    {"the second half of a character beyond the first plane", 0, 0, L'\xDE00', 0, none},
    {"Alt with a keypad digit", VK_NUMPAD1, 0x4F, 0, alt, none},
    {"Alt with keypad End (Num Lock off)", VK_END, 0x4F, 0, alt, none},
    {"Ctrl-1", '1', 0x02, 0, ctrl, none},
    {"the menu key", VK_APPS, 0x5D, 0, grey, none},
    {"PrtSc", VK_SNAPSHOT, 0x37, 0, grey, none},
};

// Puts a key into words so that a failed comparison prints something readable: a typed 'a' becomes
// 61/1E, Alt-A 00/1E, and an empty optional "no key".
std::string describe(const std::optional<PcKey>& key) {
  if (!key) return "no key";
  char text[32];
  // Two bytes in hex, the slash and the end mark take 6 of the 32 characters; snprintf would cut
  // off anything longer.
  std::snprintf(text, sizeof text, "%02X/%02X", key->characterByte, key->scanCode);
  return text;
}

TEST(KeyTranslation, ConsoleKeyEventsGiveThePcKeyOfTheSameKey) {
  for (const Case& c : cases) {
    // Both sides go through describe, so two keys count as equal when both their bytes are.
    EXPECT_EQ(describe(pcKeyOf(eventOf(c))), describe(c.expected)) << c.key;
  }
}

TEST(KeyTranslation, EveryRowOfTheExtendedKeyTableIsReached) {
  for (const console::ExtendedKeyRow& row : console::extendedKeyTable) {
    bool reached = false;
    for (const Case& c : cases) {
      // Asks the translation itself and not the expected column, so a row counts as reached by
      // what pcKeyOf really gives.
      std::optional<PcKey> key = pcKeyOf(eventOf(c));
      // The character byte must be 0, since typed keys use the same scan codes: 'a' is 61/1E and
      // would otherwise pass for Alt-A, 00/1E. Both ends of the range belong to it.
      reached = reached || (key && key->characterByte == 0 && key->scanCode >= row.firstScanCode &&
                            key->scanCode <= row.lastScanCode);
    }
    // The casts make the message show numbers; a byte-sized value would be printed as a character.
    EXPECT_TRUE(reached) << "no key event gives a scan code from " << int(row.firstScanCode)
                         << " to " << int(row.lastScanCode);
  }
}

TEST(KeyTranslation, AnyKeyIsAPressOfAKeyThatIsNotAShiftOrLockKey) {
  // The none in these rows just fills the field for the expected key; isKeyPress sees the event
  // alone.
  EXPECT_TRUE(isKeyPress(eventOf({"a", 'A', 0x1E, L'a', 0, none})));
  // Here the two functions differ: the menu key gives no PC key in the table above, yet it counts
  // as a press for a program that waits for any key.
  EXPECT_TRUE(isKeyPress(eventOf({"the menu key", VK_APPS, 0x5D, 0, grey, none})));
  EXPECT_FALSE(isKeyPress(eventOf({"a let go", 'A', 0x1E, L'a', 0, none, false})));
  EXPECT_FALSE(isKeyPress(eventOf({"Shift", VK_SHIFT, 0x2A, 0, shift, none})));
  // A lock key is pressed here and still does not count, just like Shift alone.
  EXPECT_FALSE(isKeyPress(eventOf({"Num Lock", VK_NUMLOCK, 0x45, 0, grey, none})));
}

// A key event made by a program may come without a scan code: the key is
// the one the event with the PC keyboard's scan code gives. The table
// agrees with the US layout of the system (under Wine, its keyboard).
TEST(KeyTranslation, AnEventWithoutAScanCodeGivesTheKeyOfTheUsLayout) {
  const Case made[] = {
      {"a", 'A', 0x1E, L'a', 0, typed('a', 0x1E)},
      {"Alt-Q", 'Q', 0x10, 0, alt, extended(0x10)},
      {"Alt-M", 'M', 0x32, 0, alt, extended(0x32)},
      {"Alt-0", '0', 0x0B, L'0', alt, extended(0x81)},
      {"Ctrl-C without its character", 'C', 0x2E, 0, ctrl, typed(0x03, 0x2E)},
      {"Ctrl-6", '6', 0x07, 0, ctrl, typed(0x1E, 0x07)},
      {"Ctrl-2", '2', 0x03, 0, ctrl, extended(0x03)},
      {"Alt-=", VK_OEM_PLUS, 0x0D, L'=', alt, extended(0x83)},
      {"Ctrl-]", VK_OEM_6, 0x1B, 0x1D, ctrl, typed(0x1D, 0x1B)},
      {"Ä", VK_OEM_7, 0x28, L'\u00C4', shift, typed(0x8E, 0x28)},
      {"Enter", VK_RETURN, 0x1C, L'\r', 0, typed(0x0D, 0x1C)},
      {"keypad 5 with Num Lock", VK_NUMPAD5, 0x4C, L'5', 0, typed('5', 0x4C)},
      {"keypad decimal as a comma", VK_DECIMAL, 0x53, L',', 0, typed(',', 0x53)},
      {"space", VK_SPACE, 0x39, L' ', 0, typed(' ', 0x39)},
  };
  for (Case c : made) {
    EXPECT_EQ(describe(pcKeyOf(eventOf(c))), describe(c.expected)) << c.key;
    c.scanCode = 0;
    EXPECT_EQ(describe(pcKeyOf(eventOf(c))), describe(c.expected)) << c.key << " without a scan code";
  }
  std::vector<WORD> typingKeys = {VK_OEM_1,     VK_OEM_2,      VK_OEM_3,     VK_OEM_4,
                                  VK_OEM_5,     VK_OEM_6,      VK_OEM_7,     VK_OEM_COMMA,
                                  VK_OEM_PERIOD, VK_OEM_MINUS, VK_OEM_PLUS,  VK_OEM_102,
                                  VK_DECIMAL};
  for (WORD key = 'A'; key <= 'Z'; ++key) typingKeys.push_back(key);
  for (WORD key = '0'; key <= '9'; ++key) typingKeys.push_back(key);
  for (WORD key = VK_NUMPAD0; key <= VK_NUMPAD9; ++key) typingKeys.push_back(key);
  for (WORD virtualKey : typingKeys) {
    EXPECT_EQ(scanCodeOfVirtualKey(virtualKey), MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC))
        << "virtual key " << virtualKey;
  }
}

}  // namespace
}  // namespace zb::platform
