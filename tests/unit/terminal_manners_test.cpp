// What a terminal is sent depending on what it is: its character set, the
// form in which it takes a cursor shape, whether it can address the cursor.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/codepage437.h"
#include "platform/posix/keyboard.h"
#include "platform/posix/renderer.h"
#include "platform/posix/terminal_capabilities.h"
#include "platform/posix/terminal_charset.h"

namespace zb::platform {
namespace {

// A name that is unknown or empty is still taken to address the cursor but gets no shape
// sequences; only "dumb" in this table lacks addressing.
TEST(TerminalCapabilities, CursorAddressingAndTheFormOfCursorShapes) {
  const struct {
    const char* term;
    bool addressing;
    CursorShapeForm shapes;
  } cases[] = {
      {"xterm-256color", true, CursorShapeForm::Decscusr},
      {"xterm", true, CursorShapeForm::Decscusr},
      {"tmux-256color", true, CursorShapeForm::Decscusr},  // by its Ss and Se
      {"linux", true, CursorShapeForm::LinuxConsole},
      {"screen", true, CursorShapeForm::None},
      {"vt100", true, CursorShapeForm::None},
      {"ansi", true, CursorShapeForm::None},
      {"dumb", false, CursorShapeForm::None},
      {"no-such-terminal", true, CursorShapeForm::None},
      {"", true, CursorShapeForm::None},
  };
  for (const auto& c : cases) {
    const TerminalCapabilities got = capabilitiesOfTerminal(c.term);
    EXPECT_EQ(got.cursorAddressing, c.addressing) << c.term;
    EXPECT_EQ(got.cursorShapes, c.shapes) << c.term;
  }
}

TEST(RendererProfiles, CursorShapesGoOutInTheTerminalsOwnFormOrNotAtAll) {
  const struct {
    const char* term;
    std::string underline, block, terminalDefault;
  } cases[] = {
      {"xterm-256color", "\x1b[3 q", "\x1b[1 q", "\x1b[0 q"},
      {"linux", "\x1b[?2c", "\x1b[?4c", "\x1b[?0c"},
      {"vt100", "", "", ""},
      {"no-such-terminal", "", "", ""},
  };
  for (const auto& c : cases) {
    const TerminalCapabilities capabilities = capabilitiesOfTerminal(c.term);
    Renderer renderer(capabilities, true);
    VideoMemory video;
    video.setGeometry({80, 25});
    std::string out;
    // The first frame carries the whole picture and its bytes are dropped by the next clear. Later
    // frames then hold only what changed.
    renderer.render(video, {}, {80, 25}, out);
    // All calls share one renderer, so their order matters: each result is the difference from the
    // frame before.
    auto frame = [&](CursorShape shape) {
      out.clear();
      renderer.render(video, {9, 27, true, shape}, {80, 25}, out);
      return out;
    };
    // This frame moves the cursor, sets the shape and makes the cursor visible. The two after it
    // change nothing but the shape, and so send nothing at all where the terminal has no form for
    // it.
    EXPECT_EQ(frame(CursorShape::Underline), "\x1b[9;27H" + c.underline + "\x1b[?25h") << c.term;
    EXPECT_EQ(frame(CursorShape::Block), c.block) << c.term;
    EXPECT_EQ(frame(CursorShape::TerminalDefault), c.terminalDefault) << c.term;
    // The restore sequence resets the attributes, returns the shape where that is possible and
    // shows the cursor, without asking what the renderer last sent.
    EXPECT_EQ(restoreSequenceFor(capabilities), "\x1b[0m" + c.terminalDefault + "\x1b[?25h")
        << c.term;
  }
}

TEST(TerminalCharset, UnicodeLocalesAndTheCLocaleKeepUtf8) {
  // Apart from UTF-8 itself, these are the name of plain ASCII, an empty and an unknown name, and
  // a multi-byte set. None of them is handled as an eight-bit set, so UTF-8 is kept.
  for (const char* name : {"UTF-8", "utf8", "ANSI_X3.4-1968", "", "no-such-set", "EUC-JP"}) {
    const TerminalCharset charset = TerminalCharset::named(name);
    EXPECT_TRUE(charset.isUtf8()) << name;
    EXPECT_EQ(charset.glyph(0x8E), "\xC3\x84") << name;
    std::string typed;
    // E4h 9Bh is only the start of a three-byte sequence. It must pass through uncompleted and
    // unreplaced, since the rest may arrive with a later read.
    charset.appendTyped("\xC3\xA4\xE4\x9B", typed);
    EXPECT_EQ(typed, "\xC3\xA4\xE4\x9B") << name << ": passed on as it came";
  }
}

TEST(TerminalCharset, EightBitSetsGetTheirBytesAndStandInsForWhatTheyLack) {
  const struct {
    const char* name;
    std::uint8_t codePageByte;
    std::string shown;
  } cases[] = {
      {"ISO-8859-1", 0x8E, "\xC4"},   // Ä
      {"ISO-8859-1", 0x84, "\xE4"},   // ä
      {"ISO-8859-1", 0xE1, "\xDF"},   // ß
      {"ISO-8859-1", 0xAB, "\xBD"},   // ½
      {"ISO-8859-1", 0x41, "A"},
      {"ISO-8859-1", 0x00, " "},
      {"ISO-8859-1", 0xC4, "-"},      // ─
      {"ISO-8859-1", 0xCD, "="},      // ═
      {"ISO-8859-1", 0xB3, "|"},      // │
      {"ISO-8859-1", 0xC5, "+"},      // ┼
      {"ISO-8859-1", 0xB1, "#"},      // ▒
      {"ISO-8859-1", 0x1A, ">"},      // →
      {"ISO-8859-1", 0x01, "?"},      // ☺
      {"ISO-8859-1", 0xE0, "?"},      // α
      {"ISO-8859-15", 0x8E, "\xC4"},
      {"ISO-8859-15", 0xAB, "?"},     // ½ is not in -15
      {"ISO-8859-7", 0xE0, "\xE1"},   // α in the Greek set
  };
  for (const auto& c : cases) {
    const TerminalCharset charset = TerminalCharset::named(c.name);
    EXPECT_FALSE(charset.isUtf8()) << c.name;
    // The conversion to int prints the byte as a number instead of a character.
    EXPECT_EQ(charset.glyph(c.codePageByte), c.shown) << c.name << " " << int{c.codePageByte};
  }
  // Nothing that goes out is a control byte.
  for (const char* name : {"ISO-8859-1", "ISO-8859-15", "ISO-8859-5", "KOI8-R", "CP1252"}) {
    const TerminalCharset charset = TerminalCharset::named(name);
    for (int c = 0; c < 256; ++c) {
      const std::string_view shown = charset.glyph(static_cast<std::uint8_t>(c));
      // One byte for each cell keeps the columns of the screen aligned. The test stops on another
      // size because the next line reads the first byte.
      ASSERT_EQ(shown.size(), 1u) << name;
      EXPECT_TRUE(static_cast<unsigned char>(shown[0]) >= 0x20 && shown[0] != 0x7F) << name << " " << c;
    }
  }
}

// IBM856 has the house glyph at 7Fh, so the byte that stands for it in the
// set is DEL, which a terminal does not show: the stand-in goes out instead.
TEST(TerminalCharset, ASetWhoseGlyphByteIsDelGetsTheStandIn) {
  const TerminalCharset charset = TerminalCharset::named("IBM856");
  if (charset.isUtf8()) GTEST_SKIP() << "no IBM856 conversion on this machine";
  EXPECT_EQ(charset.glyph(0x7F), "^");  // the house, drawn as a roof
}

TEST(TerminalCharset, TypedBytesOfAnEightBitSetReachTheDecoderAsUtf8) {
  // Bytes above the control range are translated: E4h becomes C3h A4h. In the C1 rows the literal
  // is split because the A would otherwise be read as a further hexadecimal digit of the escape.
  const struct {
    const char* name;
    std::string typed, utf8;
  } cases[] = {
      {"ISO-8859-1", "a\xE4\xC4\xFF", "a\xC3\xA4\xC3\x84\xC3\xBF"},
      {"ISO-8859-1", "\x1b[A\x9B" "A\x85", "\x1b[A\x9B" "A\x85"},  // C1 controls as they came
      {"ISO-8859-15", "\xA4", "\xE2\x82\xAC"},                      // €
      {"ISO-8859-7", "\xAE", "\xEF\xBF\xBD"},                       // unassigned: U+FFFD
  };
  for (const auto& c : cases) {
    std::string out;
    TerminalCharset::named(c.name).appendTyped(c.typed, out);
    EXPECT_EQ(out, c.utf8) << c.name;
    // A single typed byte can grow to three, as the euro sign does with E2h 82h ACh, so the
    // constant must not be less than 3.
    EXPECT_LE(out.size(), c.typed.size() * TerminalCharset::mostBytesPerTypedByte);
  }
}

// The sets with characters at 80h-9Fh (KOI8, the Windows sets) type them
// as those characters, which the key decoder takes as any other: a glyph
// of code page 437 is its byte, another character is outside the code page.
// In the ISO 8859 sets the same bytes are the C1 controls, as in UTF-8.
TEST(TerminalCharset, TypedBytes80hTo9FhAreTheSetsCharactersWhereItHasThem) {
  const PcKey outside = characterOutsideCodePage, enter{0x0D, 0x1C};
  const struct {
    const char* name;
    std::string typed;
    std::vector<PcKey> keys;
  } cases[] = {
      {"KOI8-R", "2\x9B" "5\r", {byteKey('2'), byteKey(0xF5), byteKey('5'), enter}},  // ⌡, not CSI
      {"KOI8-R", "2\x9D" "3\r", {byteKey('2'), byteKey(0xFD), byteKey('3'), enter}},  // ², not OSC
      {"KOI8-R", "2\x80" "3\r", {byteKey('2'), byteKey(0xC4), byteKey('3'), enter}},  // ─
      {"KOI8-R", "\x8F" "A\x90", {byteKey(0xDE), byteKey('A'), byteKey(0xB0)}},        // ▐, not SS3; ░
      {"KOI8-U", "\x9B" "D", {byteKey(0xF5), byteKey('D')}},
      {"CP1251", "2\x90" "3\r", {byteKey('2'), outside, byteKey('3'), enter}},  // ђ, not DCS
      {"CP1252", "\x80\x9B" "D", {outside, outside, byteKey('D')}},            // € ›
      {"CP1252", "\x81\x8F" "A\x9D" "1\r", {outside, outside, byteKey('A'), outside, byteKey('1'), enter}},  // unassigned
      {"ISO-8859-1", "\x9B" "D2", {PcKey{0, 0x4B}, byteKey('2')}},  // the C1 CSI: Left
      {"ISO-8859-15", "\x9D" "0;t\x9C" "2", {byteKey('2')}},        // an OSC
      {"ISO-8859-5", "\x8F" "A", {PcKey{0, 0x48}}},                 // SS3 A: Up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + ::testing::PrintToString(c.typed));
    std::string utf8;
    TerminalCharset::named(c.name).appendTyped(c.typed, utf8);
    EXPECT_LE(utf8.size(), c.typed.size() * TerminalCharset::mostBytesPerTypedByte);
    KeyDecoder decoder(nullptr);
    decoder.push(utf8);
    std::vector<PcKey> keys;
    while (std::optional<PcKey> key = decoder.nextKey(false)) keys.push_back(*key);
    EXPECT_EQ(keys, c.keys);
  }
}

// Keys typed before the program made the terminal raw come in the same
// character set as those typed afterwards.
TEST(TerminalCharset, KeysTypedBeforeRawModeAreReadInTheTerminalsSet) {
  const struct {
    const char* name;
    std::string typed;
    std::uint8_t codePageByte;
  } cases[] = {
      {"ISO-8859-1", "\xE4", 0x84},  // ä
      {"ISO-8859-1", "\xC4", 0x8E},  // Ä
      {"UTF-8", "\xC3\xA4", 0x84},
  };
  for (const auto& c : cases) {
    // With -1 there is no descriptor to read from, so the keys can only come from the text handed
    // over below.
    Keyboard keyboard(-1, "xterm-256color", TerminalCharset::named(c.name));
    keyboard.takeTypedBeforeRawMode(c.typed + "\n");
    // The byte passes through two translations, from the terminal's set to Unicode and on to code
    // page 437: E4h in ISO-8859-1 and C3h A4h in UTF-8 both arrive as 84h.
    const std::optional<PcKey> key = keyboard.nextKey(false);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->characterByte, c.codePageByte) << c.name;
    // The line feed that closed the early line must survive as a key of its own, or a line typed
    // ahead would never be completed.
    EXPECT_TRUE(keyboard.nextKey(false).has_value()) << c.name << ": the ENTER after it";
  }
}

}  // namespace
}  // namespace zb::platform
