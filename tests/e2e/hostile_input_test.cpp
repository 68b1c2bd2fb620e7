// Whatever a person types or pastes at the prompts, and whatever the
// terminal reports: the program goes on working, the keys after the garbage
// are read as themselves, and the terminal is given back as it was found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "e2e/dialogue_steps.h"
#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

constexpr int hoursRow = 9, fieldColumn = 27;
constexpr std::string_view esc = "\x1b";
// What the program writes last when it gives the terminal back: colours,
// cursor shape and the cursor itself reset.
constexpr std::string_view terminalGivenBack = "\x1b[0m\x1b[0 q\x1b[?25h";

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

bool fieldIsBlank(const EmulatedTerminal& session) {
  return session.text(hoursRow, fieldColumn, 80 - fieldColumn + 1) ==
         std::string(80 - fieldColumn + 1, ' ');
}

// Esc erases the typed line, then 2 and ENTER answer the hours; the rest of
// the dialogue is answered and the run ends with ENTER. The run must end
// normally and give the terminal back.
void finishTheDialogue(EmulatedTerminal& session) {
  session.send(esc);
  ASSERT_TRUE(session.waitUntil([&] { return fieldIsBlank(session); })) << "Esc does not work\n"
                                                                        << session.screenDump();
  session.send("2");
  ASSERT_TRUE(session.waitForText(hoursRow, "2 ", fieldColumn)) << "typing does not work\n"
                                                                << session.screenDump();
  session.send("\r");
  ASSERT_TRUE(session.waitForText(10, minutesPrompt)) << "ENTER does not work\n"
                                                      << session.screenDump();
  session.send("30\r");
  finishFromTheSecondsPrompt(session);
  EXPECT_TRUE(session.cursorVisible());
  const std::string output = session.received();
  EXPECT_TRUE(output.ends_with(terminalGivenBack))
      << "the output ends with: " << testing::PrintToString(output.substr(output.size() - 40));
}

// Types a character first, so that the Esc afterwards can be seen to work.
void typeAtTheHoursPrompt(EmulatedTerminal& session, std::string_view hostile) {
  ASSERT_TRUE(session.waitForText(hoursRow, hoursPrompt)) << session.screenDump();
  session.send("7");
  ASSERT_TRUE(session.waitForText(hoursRow, "7", fieldColumn)) << session.screenDump();
  ASSERT_TRUE(session.sendWhileReading(hostile)) << "the program stopped reading its keys";
}

struct HostileCase {
  const char* what;
  std::string bytes;
};

void expectHarmless(const std::vector<HostileCase>& cases) {
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedTerminal session;
    typeAtTheHoursPrompt(session, c.bytes);
    finishTheDialogue(session);
  }
}

// Sequences that a decoder easily reads out of bounds; one like the first
// once ended the program with SIGSEGV and the terminal raw.
TEST(HostileInput, ShortSequencesThatTheDecoderMisreads) {
  expectHarmless({
      {"CSI with an intermediate byte and a cursor-key final", "\x1b[ A"},
      {"CSI with 17 parameters and a final that is no key", "\x1b[" + repeated("1;", 16) + "1y"},
      {"CSI u without its key number", "\x1b[;2u"},
  });
}

// A program that ended without switching it off can leave the kitty
// keyboard protocol on, with every key as an escape code and Num Lock in
// every one: the whole dialogue still answers, Ctrl-C still breaks.
TEST(HostileInput, EveryKeyAsAKittyEscapeCodeWithNumLock) {
  auto kitty = [](std::string_view keys) {
    std::string codes;
    for (char c : keys) codes += "\x1b[" + std::to_string(int{static_cast<unsigned char>(c)}) + ";129u";
    return codes;
  };
  EmulatedTerminal session;
  ASSERT_TRUE(session.waitForText(hoursRow, hoursPrompt)) << session.screenDump();
  session.send(kitty("12"));
  ASSERT_TRUE(session.waitForText(hoursRow, "12", fieldColumn)) << session.screenDump();
  session.send(kitty("\x1b"));  // Esc
  ASSERT_TRUE(session.waitUntil([&] { return fieldIsBlank(session); })) << session.screenDump();
  session.send(kitty("2\r"));
  ASSERT_TRUE(session.waitForText(10, minutesPrompt)) << session.screenDump();
  session.send(kitty("30\r20\r"));
  ASSERT_TRUE(session.waitForText(21, closingPrompt)) << session.screenDump();
  EXPECT_EQ(session.rowText(16).substr(0, 28), "          Grad .......... 37");
  session.send(kitty("\r"));
  EXPECT_EQ(session.waitForExit(), 0);

  EmulatedTerminal broken;
  ASSERT_TRUE(broken.waitForText(hoursRow, hoursPrompt)) << broken.screenDump();
  broken.send("\x1b[99;133u");  // Ctrl-C
  ASSERT_TRUE(broken.waitForText(hoursRow, "*Break*", fieldColumn)) << broken.screenDump();
  ASSERT_TRUE(broken.waitForText(10, "Hit any key to return to system")) << broken.screenDump();
  EXPECT_EQ(pressUntilExit(broken, kitty("x")), 130);
}

TEST(HostileInput, LongUnterminatedSequencesLeaveTheKeysWorking) {
  expectHarmless({
      {"an OSC of 5000 bytes without BEL or ST", "\x1b]" + std::string(5000, 'x')},
      {"a DCS of 5000 bytes without ST", "\x1bP" + repeated("q#0;2", 1000)},
      {"a CSI with more than 4096 parameter bytes", "\x1b[" + repeated("1;", 2500)},
  });
}

// -- Random key streams ------------------------------------------------------

// Pieces of what a person or a terminal may send, none of which ends the
// line or the run (no ENTER, no Ctrl-C, in no form).
class KeyStream {
 public:
  explicit KeyStream(std::uint32_t seed) : random_(seed) {}

  std::string make(std::size_t size) {
    std::string stream;
    while (stream.size() < size) append(stream);
    // A last run of characters: whatever came before has its end in it.
    stream += "abc";
    return stream;
  }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  char pick(std::string_view from) {
    return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
  }

  std::string numbers(int most, int digits) {
    std::string text;
    for (int i = below(most + 1); i > 0; --i) {
      for (int d = below(digits + 1); d > 0; --d) text += pick("0123456789");
      if (i > 1) text += pick(";;;;:");
    }
    return text;
  }

  void append(std::string& out) {
    // clang-format off
    static const std::vector<std::string> keys{
        "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[H", "\x1b[F", "\x1bOH", "\x1b[2~", "\x1b[3~",
        "\x1b[5~", "\x1b[6~", "\x1bOP", "\x1b[15~", "\x1b[24~", "\x1b[1;5D", "\x1b[1;5C", "\x1b[Z",
        "\x1b" "a", "\x1b[97;5u", "\x1b[I", "\x1b[O", "\x1b[<0;10;5M", "\x1b[<0;10;5m", "\x1b[24;80R",
        "\x1b[200~", "\x1b[201~", "\x1b[[A", "\x1b[7^", "\x1bOd", "\x1b[M !!", "\x1b]11;rgb:0/0/0\x07",
        "\x1bP1$r0m\x1b\\", "\x9b" "D", "\xc3\x84", "\xc3\x9f"};
    // clang-format on
    static constexpr std::string_view printable =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ .,;:+-*/#'()[]{}<>=?!$%&_";
    // Control bytes without Ctrl-C (03h), ENTER (0Dh) and ESC, and without
    // Ctrl-T (14h), which the test keeps for itself.
    static constexpr std::string_view controls =
        "\x01\x02\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0e\x0f\x10\x11\x12\x13\x15\x16\x17\x18"
        "\x19\x1a\x1c\x1d\x1e\x1f\x7f";
    static constexpr std::string_view finals =  // no ~ and u, which can name ENTER
        "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstvwxyz{|}";
    switch (below(10)) {
      case 0:
      case 1:
        for (int i = 1 + below(20); i > 0; --i) out += pick(printable);
        break;
      case 2:
        out += pick(controls);
        break;
      case 3:
        out += keys[static_cast<std::size_t>(below(static_cast<int>(keys.size())))];
        break;
      case 4:  // a CSI of any form, also with intermediates or too many parameters
        out += below(4) == 0 ? "\x9b" : "\x1b[";
        if (below(3) == 0) out += pick("<=>?");
        out += numbers(below(4) == 0 ? 24 : 4, below(5) == 0 ? 14 : 3);
        if (below(3) == 0) out += pick(" !\"#$%&'()*+,-./");
        out += pick(finals);
        break;
      case 5:  // a broken one: a byte that cannot be part of it
        out += "\x1b[" + numbers(3, 3);
        out += pick(std::string_view("\x01\x08\x09\x7f\x80\xc3\xff", 7));
        break;
      case 6:  // not UTF-8
        out += pick(std::string_view("\x80\x9c\xbf\xc0\xc3\xe2\xf0\xf8\xfe\xff", 10));
        out += pick(printable);
        break;
      case 7:  // a string that never ends
        out += pick("]P_^X");
        out.insert(out.size() - 1, esc);
        for (int i = 100 + below(3000); i > 0; --i) out += pick(printable);
        break;
      case 8:  // a CSI that never ends
        out += "\x1b[" + repeated("1;", 50 + below(2500));
        break;
      case 9:  // Alt keys (not Alt-O, which with M after it is the keypad's ENTER)
        out += esc;
        out += pick("abcdefghijklmnopqrstuvwxyz0123456789 .,-");
        break;
    }
  }

  std::mt19937 random_;
};

// The typed line, from the field's start across the rows it wraps onto, to
// its last character that is not a blank.
std::size_t typedLength(const EmulatedTerminal& session) {
  std::string line = session.text(hoursRow, fieldColumn, 80 - fieldColumn + 1);
  for (int row = hoursRow + 1; row <= hoursRow + 5; ++row) line += session.text(row, 1, 80);
  const std::size_t last = line.find_last_not_of(' ');
  return last == std::string::npos ? 0 : last + 1;
}

TEST(HostileInput, RandomKeyStreamsAtThePrompt) {
  constexpr std::string_view ctrlT = "\x14", ctrlU = "\x15";  // key line on/off, erase the line
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    EmulatedTerminal session;
    ASSERT_TRUE(session.waitForText(hoursRow, hoursPrompt)) << session.screenDump();
    const std::string stream = KeyStream(seed).make(12000);
    ASSERT_TRUE(session.sendWhileReading(stream)) << "the program stopped reading its keys";
    // ST ends whatever string may still be open, and is no key itself; the
    // key line shows when the program has taken everything before it.
    session.send("\x1b\\");
    session.send(ctrlT);
    ASSERT_TRUE(session.waitForText(25, "1       2       3")) << session.screenDump();
    EXPECT_LE(typedLength(session), 255u) << session.screenDump();
    // Now each key is answered at once.
    session.send(ctrlU);
    EXPECT_TRUE(session.waitUntil([&] { return fieldIsBlank(session); }, std::chrono::seconds(1)))
        << "no answer to a key within a second\n"
        << session.screenDump();
    session.send(ctrlT);
    EXPECT_TRUE(session.waitForText(25, std::string(80, ' '))) << session.screenDump();
    session.send("x");
    EXPECT_TRUE(session.waitUntil([&] { return session.text(hoursRow, fieldColumn, 2) == "x "; },
                                  std::chrono::seconds(1)))
        << "no answer to a key within a second\n"
        << session.screenDump();
    finishTheDialogue(session);
  }
}

}  // namespace
}  // namespace zb::e2e
