#include "platform/posix/keyboard.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "console/key_meaning.h"
#include "platform/posix/terminfo_keys.h"

namespace zb::console {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of KeyMeaning. In the test's own namespace it would not be found, and failures would be printed
// in the default form.
static void PrintTo(const KeyMeaning& key, std::ostream* out) {
  // The kind's number is the index, so these names must keep the order of the enumerators of
  // KeyMeaning::Kind, and a kind added there needs a name here, or the lookup reads past the
  // array.
  static constexpr const char* kinds[] = {"character", "editCode", "functionKey", "withoutMeaning"};
  *out << kinds[static_cast<int>(key.kind)] << "(0x" << std::hex << int{key.value} << std::dec
       << ")";
}

}  // namespace zb::console

namespace zb::platform {
namespace {

using console::character;
using console::editCode;
using console::functionKey;
using console::KeyMeaning;
using console::withoutMeaning;

// What the line editor makes of a key the keyboard gave.
std::optional<KeyMeaning> meaningOf(std::optional<PcKey> key) {
  // No key at all and a key that the editor ignores both end as nullopt here. A caller that has to
  // tell them apart tests the key before asking for its meaning, as keysSent does.
  if (!key) return std::nullopt;
  return console::meaningOfKey(*key);
}

// The terminal's side of the keyboard: bytes written here are what the
// Keyboard reads.
class Pipe {
 public:
  // Throws because GoogleTest's ASSERT macros return from the function and cannot be used in a
  // constructor. Both ends are blocking; the test that needs a non-blocking read end sets that
  // itself.
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
  }
  ~Pipe() {
    ::close(readEnd_);
    // The write end may have been closed by the test already; the -1 stored then makes this second
    // call do nothing.
    closeWriteEnd();
  }
  // A copy would hold the same descriptor numbers, and its destructor would close them a second
  // time.
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  // The Pipe keeps ownership of the descriptor and closes it in its destructor, so the tests
  // declare the Pipe before the Keyboard that reads from it, which makes the Keyboard go first.
  int readEnd() const { return readEnd_; }
  // Must return void for ASSERT_EQ, and a failure leaves this function but not the test that
  // called it. The write blocks once the pipe is full, so what is sent with no read in between has
  // to fit the pipe's capacity; the longest input here is 10001 bytes.
  void send(std::string_view bytes) {
    ASSERT_EQ(::write(writeEnd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeWriteEnd() {
    if (writeEnd_ >= 0) ::close(writeEnd_);
    writeEnd_ = -1;
  }

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

// Every key with a meaning that the terminal sends in `bytes`, read to the
// end; a partial sequence left at the end counts as complete, as after the
// wait.
std::vector<KeyMeaning> keysSent(const char* term, std::string_view bytes) {
  // Everything is sent and the write end closed before the first read. The close is what lets
  // readAvailable report the end; with the write end open the loop below would not finish.
  Pipe pipe;
  Keyboard keyboard(pipe.readEnd(), term);
  pipe.send(bytes);
  pipe.closeWriteEnd();
  std::vector<KeyMeaning> keys;
  bool open = true;
  // Keys are taken after each read, also after the one that reports the end, because bytes may
  // still be buffered at that point. Taking them between reads also makes room for input longer
  // than the decoder can hold.
  do {
    open = keyboard.readAvailable();
    // The loop tests the key and not its meaning, so an ignored key in the middle does not stop
    // the keys behind it from being read.
    while (std::optional<PcKey> key = keyboard.nextKey(false)) {
      if (std::optional<KeyMeaning> meaning = meaningOf(key)) keys.push_back(*meaning);
    }
  } while (open);
  // Unlike decoded, this passes force on every call, so whatever is left at the end of the input
  // is settled in one go.
  if (keyboard.pendingWaitMilliseconds()) {
    while (std::optional<PcKey> key = keyboard.nextKey(true)) {
      if (std::optional<KeyMeaning> meaning = meaningOf(key)) keys.push_back(*meaning);
    }
  }
  return keys;
}

// The bytes are a std::string so that a case can contain NUL, which needs an explicit length. An
// empty expected list demands that nothing at all comes out, neither a character nor a key without
// meaning.
struct KeyCase {
  const char* what;
  std::string bytes;
  std::vector<KeyMeaning> expected;
};

// Runs each case with the terminal's terminfo entry and with none: the
// result must not depend on the entry being installed.
void expectKeys(const char* term, const std::vector<KeyCase>& cases) {
  // The cast gives both elements the type const char*; with a bare nullptr the element type of the
  // braced list could not be deduced.
  for (const char* name : {term, static_cast<const char*>(nullptr)}) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " with TERM=" + (name ? name : "(none)"));
      EXPECT_EQ(keysSent(name, c.bytes), c.expected);
    }
  }
}

// A key that reaches the editor and means nothing there (a beep), as opposed to nullopt, which is
// no key or an ignored one.
const KeyMeaning noMeaning = withoutMeaning();

// The value 7Fh occurs in three roles that must stay apart. The byte 7Fh from the terminal is
// Backspace, editCode(0x08); Del, ESC [ 3 ~, is editCode(0x7F); Ctrl-Backspace in the CSI u form
// and the glyph with that code page byte are character(0x7F). UTF-8 is turned into code page 437
// first: C3 84 is U+00C4 and gives 8Eh. In C4 followed by x, the C4 starts a character that x
// cannot continue, so it gives one key without meaning and the x is kept.
TEST(Keyboard, KeysOfXterm) {
  const std::vector<KeyCase> cases{
      {"printable characters",
       "a Z~",
       {character('a'), character(' '), character('Z'), character('~')}},
      {"Enter, Ctrl-J, Tab", "\r\n\t", {editCode(0x0D), editCode(0x0A), editCode(0x09)}},
      {"Backspace as 7Fh and as 08h", "\x7F\x08", {editCode(0x08), editCode(0x08)}},
      {"Ctrl-C is the break", "\x03", {editCode(0x03)}},
      {"control bytes entered as characters",
       "\x01\x04\x0F\x10\x11\x13\x16\x17\x18\x19\x1A",
       {character(0x01), character(0x04), character(0x0F), character(0x10), character(0x11),
        character(0x13), character(0x16), character(0x17), character(0x18), character(0x19),
        character(0x1A)}},
      {"control bytes that are edit codes",
       "\x02\x05\x06\x07\x0B\x0C\x0E\x12\x14\x15\x1C\x1D\x1E\x1F",
       {editCode(0x02), editCode(0x05), editCode(0x06), editCode(0x07), editCode(0x0B),
        editCode(0x0C), editCode(0x0E), editCode(0x12), editCode(0x14), editCode(0x15),
        editCode(0x1C), editCode(0x1D), editCode(0x1E), editCode(0x1F)}},
      {"NUL: Ctrl-2, Ctrl-@", std::string(1, '\0'), {noMeaning}},
      {"UTF-8 text in code page 437",
       "\xC3\x84\xC3\x9F\xC2\xA0",
       {character(0x8E), character(0xE1), character(0xFF)}},
      {"a character outside code page 437", "\xE2\x82\xAC", {noMeaning}},
      // A glyph is its code page byte, which means what that byte means when
      // a PC key gives it: the arrow of 1Bh is Esc.
      {"picture glyphs are the keys of their bytes",
       "\xE2\x98\xBA\xE2\x86\x90\xE2\x8C\x82",
       {character(0x01), editCode(0x15), character(0x7F)}},
      {"bytes that are not UTF-8", "\xC4x", {noMeaning, character('x')}},
      {"arrows",
       "\033[A\033[B\033[C\033[D",
       {editCode(0x1E), editCode(0x1F), editCode(0x1C), editCode(0x1D)}},
      {"arrows in keypad mode",
       "\033OA\033OB\033OC\033OD",
       {editCode(0x1E), editCode(0x1F), editCode(0x1C), editCode(0x1D)}},
      {"Home and End in both forms",
       "\033[H\033[F\033OH\033OF",
       {editCode(0x0B), editCode(0x0E), editCode(0x0B), editCode(0x0E)}},
      {"VT220 Find and Select", "\033[1~\033[4~", {editCode(0x0B), editCode(0x0E)}},
      {"Ins and Del", "\033[2~\033[3~", {editCode(0x12), editCode(0x7F)}},
      {"PgUp and PgDn", "\033[5~\033[6~", {noMeaning, noMeaning}},
      {"Ctrl-Left, -Right, -End, -Home, -PgDn, -PgUp",
       "\033[1;5D\033[1;5C\033[1;5F\033[1;5H\033[6;5~\033[5;5~",
       {editCode(0x02), editCode(0x06), editCode(0x05), editCode(0x0C), editCode(0x1A), noMeaning}},
      {"Shift leaves the grey keys as they are",
       "\033[1;2D\033[1;2H\033[3;2~",
       {editCode(0x1D), editCode(0x0B), editCode(0x7F)}},
      {"Ctrl-Shift-Left is Ctrl-Left", "\033[1;6D", {editCode(0x02)}},
      {"extended keys outside the table are ignored",
       "\033[1;5A\033[1;3D\033[3;5~\033[5;3~\033[E",
       {}},
      {"F1 to F12 are silent function keys",
       "\033OP\033OQ\033OR\033OS\033[15~\033[17~\033[18~\033[19~\033[20~\033[21~\033[23~\033[24~",
       {functionKey(1), functionKey(2), functionKey(3), functionKey(4), functionKey(5),
        functionKey(6), functionKey(7), functionKey(8), functionKey(9), functionKey(10),
        functionKey(11), functionKey(12)}},
      {"Shift-, Ctrl- and Alt-F-keys",
       "\033[1;2P\033[15;5~\033[24;3~\033[1;3P\033[23;2~\033[21;6~",
       {noMeaning, noMeaning, noMeaning, noMeaning, noMeaning, noMeaning}},
      {"Shift-Tab", "\033[Z", {noMeaning}},
      {"Alt-letters and Alt-digits",
       "\033a\033Z\0331\0330\033-\033=",
       {noMeaning, noMeaning, noMeaning, noMeaning, noMeaning, noMeaning}},
      {"Alt with other keys is ignored", "\033;\033,\033\x7F", {}},
      {"the keypad's Enter and digits",
       "\033OM\033Op\033Oy",
       {editCode(0x0D), character('0'), character('9')}},
      {"unknown sequences and reports are ignored",
       "\033[99~\033[200~\033[?5;10R\033[1;9Ax",
       {character('x')}},
      {"keys with modifiers in the CSI u form",
       "\033[97;5u\033[54;5u\033[45;5u\033[50;5u\033[13;5u\033[127;5u\033[32;3u",
       {character(0x01), editCode(0x1E), editCode(0x1F), noMeaning, editCode(0x0A), character(0x7F),
        character(' ')}},
  };
  expectKeys("xterm-256color", cases);
  expectKeys("xterm", cases);
}

// The PC key words themselves, where the meaning alone would not tell the
// keys apart (both Alt-Left and Ctrl-Up are ignored).
TEST(Keyboard, ModifiedKeysGiveThePcKeyWordWithAltBeforeCtrlBeforeShift) {
  for (const char* term : {"xterm-256color", "rxvt", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(term ? term : "(none)");
    // The number after the semicolon is 1 plus Shift 1, Alt 2 and Ctrl 4. So 7 is 1+2+4, Ctrl-Alt,
    // and 8 adds Shift; in both Alt wins and the word is Alt-Left's 9Bh, not Ctrl-Left's 73h. 6 is
    // 1+1+4, Ctrl-Shift, where Ctrl wins.
    for (auto [bytes, expected] : {
             std::tuple{"\033[1;7D", scanKey(0x9B)},  // Ctrl-Alt-Left is Alt-Left
             std::tuple{"\033[1;8D", scanKey(0x9B)},  // and with Shift too
             std::tuple{"\033[1;6D", scanKey(0x73)},  // Ctrl-Shift-Left is Ctrl-Left
             std::tuple{"\033[1;3D", scanKey(0x9B)},  // Alt-Left
             std::tuple{"\033[1;5A", scanKey(0x8D)},  // Ctrl-Up
             std::tuple{"\033[1;7P", scanKey(0x68)},  // Ctrl-Alt-F1 is Alt-F1
         }) {
      SCOPED_TRACE(bytes);
      // A new decoder for each sequence, so bytes left over from one cannot change how the next is
      // read.
      KeyDecoder decoder(term);
      decoder.push(bytes);
      std::optional<PcKey> key = decoder.nextKey(false);
      // Stops the test here if there is no key, since the lines below dereference it.
      ASSERT_TRUE(key.has_value());
      EXPECT_EQ(key->characterByte, expected.characterByte);
      EXPECT_EQ(key->scanCode, expected.scanCode);
    }
  }
}

// In these sequences the last byte carries the modifier: ^ for Ctrl and @ for Ctrl with Shift in
// place of ~, and a small letter after ESC O for Ctrl with an arrow. The last case shows how ESC O
// is given up: z cannot continue it, so it becomes Alt-O and z is typed. In ESC O ESC O a the
// second ESC breaks off the first pair, giving Alt-O, and the rest is Ctrl-Up, which adds nothing.
TEST(Keyboard, RxvtKeys) {
  expectKeys("rxvt",
             {
                 {"Home and End", "\033[7~\033[8~", {editCode(0x0B), editCode(0x0E)}},
                 {"F1 and F12", "\033[11~\033[24~", {functionKey(1), functionKey(12)}},
                 {"Ctrl-Home, -End, -PgDn, -PgUp",
                  "\033[7^\033[8^\033[6^\033[5^",
                  {editCode(0x0C), editCode(0x05), editCode(0x1A), noMeaning}},
                 {"Ctrl-Shift-End and Ctrl-F1", "\033[8@\033[11^", {editCode(0x05), noMeaning}},
                 {"Ctrl-Left and -Right", "\033Od\033Oc", {editCode(0x02), editCode(0x06)}},
                 {"Ctrl-Up and -Down are ignored", "\033Oa\033Ob", {}},
                 {"Alt-O and the next key stay two keys",
                  "\033Oz\033O\033Oa",
                  {noMeaning, character('z'), noMeaning}},
             });
}

// The second bracket in ESC [ [ A would by the general rules be the final byte of a CSI sequence,
// and the A would then be typed as a letter. The expected lists hold function keys alone, so the
// letter has to be read as part of the sequence.
TEST(Keyboard, LinuxConsoleKeys) {
  expectKeys("linux",
             {
                 {"F1 to F5",
                  "\033[[A\033[[B\033[[C\033[[D\033[[E",
                  {functionKey(1), functionKey(2), functionKey(3), functionKey(4), functionKey(5)}},
                 {"F6 and F12", "\033[17~\033[24~", {functionKey(6), functionKey(12)}},
                 {"Home, End, Ins, Del",
                  "\033[1~\033[4~\033[2~\033[3~",
                  {editCode(0x0B), editCode(0x0E), editCode(0x12), editCode(0x7F)}},
             });
}

// Every key with a meaning that the decoder makes of `bytes`, pushed as far
// as it has room, then every wait run out in turn (as a person who waits).
std::vector<KeyMeaning> decoded(const char* term, std::string_view bytes) {
  KeyDecoder decoder(term);
  std::vector<KeyMeaning> keys;
  // Force is dropped after the first key, because one wait that runs out settles one unfinished
  // sequence. The bytes behind it are judged afresh and may ask for a wait of their own.
  auto take = [&](bool force) {
    while (std::optional<KeyMeaning> meaning = meaningOf(decoder.nextKey(force))) {
      keys.push_back(*meaning);
      force = false;
    }
  };
  // The decoder may take fewer bytes than it is offered, so just the count it returns is removed,
  // and keys are taken before the next push to make room.
  for (int reads = 0; !bytes.empty(); ++reads) {
    // A decoder that stops taking bytes would otherwise hang the test run. It is an exception
    // because ASSERT macros do not work in a function that returns a value.
    if (reads > 10000) throw std::runtime_error("the decoder takes no more bytes");
    bytes.remove_prefix(decoder.push(bytes));
    take(false);
  }
  // Up to four waits in a row are accepted; if one is still pending after that, the fifth pass
  // throws.
  for (int waits = 0; decoder.pendingWaitMilliseconds(); ++waits) {
    if (waits > 3) throw std::runtime_error("a wait that never ends");
    take(true);
  }
  return keys;
}

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Sequences that no key sends, and reports and strings that are no keys:
// dropped whole, silently (no key without meaning, which would beep), and
// the keys typed after them read as themselves.
TEST(Keyboard, SequencesThatAreNoKeysAreDroppedWhole) {
  // Sixteen times "1;" and a last "1" make 17 numbers. The sequence is tried with the final A as
  // well, which with few parameters would be an Up key.
  const std::string seventeen = repeated("1;", 16) + "1";
  // Some cases look close to real keys. 4294967297 is 2^32 + 1, which a 32-bit number would wrap
  // to 1. The second ESC [ M of the mouse case takes ESC, [ and A as its three raw bytes, so no Up
  // comes out. Literals such as "\x9d" "0;title" are split because a hex escape swallows every hex
  // digit that follows it.
  const std::vector<KeyCase> cases{
      {"CSI with an intermediate byte and a cursor-key final", "\033[ A\033[ H\033[!Z\033[ P", {}},
      {"CSI with intermediates and parameters", "\033[2 q\033[?1;2$y\033[1$p", {}},
      {"CSI with 17 parameters", "\033[" + seventeen + "y\033[" + seventeen + "A", {}},
      {"CSI u and ~ without their key number",
       "\033[;2u\033[u\033[~\033[;5~\033[27~\033[27;5~\033[27;5;~",
       {}},
      {"a private marker before a cursor-key final", "\033[?A\033[>R\033[=H\033[<1;2;3Z", {}},
      {"numbers longer than nine digits",
       "\033[99999999999999999999u\033[4294967297;5A\033[1;1234567890~",
       {}},
      {"terminal reports",
       "\033[24;80R\033[?24;80R\033[?1;2c\033[>41;354;0c\033[0n\033[I\033[O",
       {}},
      {"mouse reports, also the old form with three raw bytes",
       "\033[<0;10;5M\033[<0;10;5m\033[32;10;5M\033[M !!\033[M\033[A",
       {}},
      {"strings to BEL and to ST",
       "\033]11;rgb:0000/0000/0000\a\033P1$r0;1m\033\\\033_Gi=1;OK\033\\\033^pm\033\\\033Xsos\033\\",
       {}},
      {"a string with control bytes in it", "\033]0;a\rb\tc\x03\a", {}},
      {"8-bit strings", "\x9d" "0;title\x9c\x90" "data\x9c", {}},
      {"sequences cancelled by CAN and SUB", "\033[1;\x18\033]abc\x1a\033[\x1a\033O\x18", {}},
      {"strings ended by CAN and SUB, with the keys right after them",
       "\033]0;x\x18\033P1\x1a",
       {}},
      {"an over-long CSI", "\033[" + repeated("1;", 3000) + "A", {}},
      {"an over-long SS3", "\033O" + repeated("5", 3000) + "A", {}},
  };
  for (const char* term : {"xterm-256color", "rxvt", "linux", static_cast<const char*>(nullptr)}) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " with TERM=" + (term ? term : "(none)"));
      // A copy, since the same case is used again for the next terminal. The digit is a sharp
      // check: a sequence wrongly held open would swallow it as a parameter. Enter then shows that
      // the keys after it still come in order.
      std::vector<KeyMeaning> expected = c.expected;
      expected.push_back(character('2'));
      expected.push_back(editCode(0x0D));
      EXPECT_EQ(decoded(term, c.bytes + "2\r"), expected);
    }
  }
}

// The 15h of eraseLine is the edit code that the Esc key gives.
const KeyMeaning left = editCode(0x1D), eraseLine = editCode(0x15), enter = editCode(0x0D);

// 64 parameter bytes are kept: a key sent with that many is still the key
// (here a press of a with sub-parameters that are not looked at); one
// more, and the sequence is over-long and dropped.
TEST(Keyboard, ASequenceAtTheLongestKeptLengthIsStillAKey) {
  const std::string longest = "97;1:1" + repeated(":1", 29);
  ASSERT_EQ(longest.size(), 64u);
  EXPECT_EQ(decoded("xterm-256color", "\033[" + longest + "u"), std::vector{character('a')});
  EXPECT_EQ(decoded("xterm-256color", "\033[" + longest + "1u"), std::vector<KeyMeaning>{});
}

// To the modifier sum of Shift 1, Alt 2 and Ctrl 4 this protocol adds Super 8, Caps Lock 64 and
// Num Lock 128, again plus 1. So 129 is Num Lock alone and leaves Left as it is, 133 is 1+4+128,
// Ctrl-C, and 66 is 1+1+64, Shift-a, which still gives A. Super is not a lock, so 9 makes the key
// none of the PC's. After the colon stands the event: 1 a press, 2 a repeat, 3 a release, which
// types nothing.
TEST(Keyboard, TheKittyProtocolIgnoresTheLockKeysAndTypesOnPressAndRepeat) {
  expectKeys("xterm-256color",
             {
                 {"Esc with Num Lock", "12\033[27;129u", {character('1'), character('2'), eraseLine}},
                 {"Left with Num Lock, then a digit",
                  "\033[1;129D\033[1;129D9",
                  {left, left, character('9')}},
                 {"Ctrl-C with Num Lock breaks", "\033[99;133u", {editCode(0x03)}},
                 {"Shift-a with Caps Lock", "\033[97;66u", {character('A')}},
                 {"a press, a repeat, a release",
                  "\033[50;1:1u\033[50;1:2u\033[50;1:3u",
                  {character('2'), character('2')}},
                 {"a release of Left types nothing", "\033[1;1:3D\033[3;1:3~", {}},
                 {"all keys as escape codes: Enter, Tab, Backspace, Esc",
                  "\033[13u\033[9u\033[127u\033[27u",
                  {enter, editCode(0x09), editCode(0x08), eraseLine}},
                 {"a typed text with its shifted key", "\033[97:65;2u\033[49:33;2;33u",
                  {character('A'), character('!')}},
                 {"Shift, Ctrl and Num Lock pressed alone", "\033[57441u\033[57442;5u\033[57360;129u", {}},
                 {"the keypad's digits and Enter", "\033[57400u\033[57414u", {character('1'), enter}},
                 {"Super-a is no PC key", "\033[97;9u", {}},
             });
}

// Two readings here go against the general CSI rules. The $ in ESC [ 2 $ y ends rxvt's Shift-Ins,
// and the y is typed, while ESC [ ? 1 ; 2 $ y with its private marker is dropped whole as a
// report. ESC [ 1 ; 2 R is a modified F3, while ESC [ 5 ; 2 R, whose first number is not 1, is a
// cursor report. The NUL case passes its length, 8, because a plain C string would end at the
// first byte.
TEST(Keyboard, EveryTerminalFormOfAKeyGivesTheSameKey) {
  expectKeys("xterm-256color",
             {
                 {"Shift-Up as xterm and as rxvt send it", "\033[1;2A\033[a", {editCode(0x1E), editCode(0x1E)}},
                 {"rxvt's Shift-Del, -Ins, -Home, -End, with the key after each",
                  "\033[3$x\033[2$y\033[7$\033[8$z",
                  {editCode(0x7F), character('x'), editCode(0x12), character('y'), editCode(0x0B),
                   editCode(0x0E), character('z')}},
                 {"modified F1-F4 with the modifier in SS3 (gnome, konsole)",
                  "\033O1;2P\033O5Q\033O1;3R\033O2S",
                  {noMeaning, noMeaning, noMeaning, noMeaning}},
                 {"xterm's modified F3", "\033[1;2R\033[1;5R", {noMeaning, noMeaning}},
                 {"Ctrl-2 from NUL and from CSI u", std::string("\0\033[50;5u", 8), {noMeaning, noMeaning}},
             });
}

// Uses nextAnyKey, which also counts ignored keys, so a report that merely came out as an ignored
// key would be caught. The first report is an old mouse report whose three values are characters,
// not bytes: a space, the two-byte C2 84, and %.
TEST(Keyboard, ReportsAreNeverKeysAtAnyWait) {
  for (const char* report :
       {"\033[M \xc2\x84%", "\033[5;2R", "\033[24;80R", "\033[I", "\033[O", "\033[?62;22c",
        "\033[>1;2c", "\033[8;25;80t", "\033[0n", "\033[?1;2$y", "\033[200~", "\033[<0;3;4M"}) {
    SCOPED_TRACE(report);
    // The reports must give nothing both when the next key follows at once and when a wait runs
    // out in between.
    for (bool waitBetween : {false, true}) {
      KeyDecoder decoder("xterm-256color");
      decoder.push(report);
      EXPECT_FALSE(decoder.nextAnyKey(false));
      if (waitBetween) {
        EXPECT_FALSE(decoder.nextAnyKey(true));
      }
      decoder.push("2");
      EXPECT_TRUE(decoder.nextAnyKey(false));
      // One key and no more: had part of the report been left in the decoder, this would find a
      // second one.
      EXPECT_FALSE(decoder.nextAnyKey(true));
      EXPECT_EQ(decoder.pendingWaitMilliseconds(), std::nullopt);
    }
  }
  // nextAnyKey tells that there was a key but not which, so this checks that it is the 2 and not
  // the % of the report.
  EXPECT_EQ(decoded("xterm-256color", "\033[M \xc2\x84%2"), std::vector{character('2')});
}

// C3 and 84 would be one character if the decoder kept the first byte while it dropped the
// sequence between them.
TEST(Keyboard, ADroppedSequenceBreaksOffAnUnfinishedCharacter) {
  // The character's bytes around the sequence are no character: "12", not "1Ä2".
  for (const char* between : {"\033[ A", "\033]0;title\a", "\033[1;5D"}) {
    SCOPED_TRACE(between);
    // The literal is split before the 2, which would otherwise be read as a third digit of the hex
    // escape.
    std::vector<KeyMeaning> keys = decoded("xterm-256color", std::string("1\xC3") + between + "\x84" "2");
    std::vector<KeyMeaning> characters;
    // The other kinds are left out of the comparison, because Ctrl-Left gives an edit code of its
    // own and the broken halves may give keys without meaning.
    for (const KeyMeaning& key : keys) {
      if (key.kind == KeyMeaning::Kind::Character) characters.push_back(key);
    }
    EXPECT_EQ(characters, (std::vector{character('1'), character('2')}));
  }
}

// Entries whose key strings the common forms read otherwise: F1 as ESC [ M
// (also an old mouse report's start), a key string that is the start of
// another (Shift-Tab ESC O, F1 ESC O P), strings that begin as Alt-p or
// Ctrl-A would.
TEST(Keyboard, TheTerminfoEntrysOwnKeyStrings) {
  const KeyMeaning f1 = functionKey(1), f2 = functionKey(2);
  // Each case runs with its own entry alone, not through expectKeys, since without the entry the
  // bytes read otherwise: ESC [ M would start a mouse report and swallow 123. Where one key string
  // starts another, the longer one wins if its bytes arrive: with att4426, ESC O P is F1, ESC O 2
  // is Shift-Tab and a digit, and ESC O alone is Shift-Tab once the wait is over.
  const std::vector<std::pair<const char*, KeyCase>> cases{
      {"scoansi", {"F1 as ESC [ M, and the keys after it", "\033[M1234", {f1, character('1'), character('2'), character('3'), character('4')}}},
      {"cons25", {"F2 as ESC [ N", "\033[N5", {f2, character('5')}}},
      {"putty-sco", {"F1, then an arrow", "\033[M\033[A", {f1, editCode(0x1E)}}},
      {"att4426", {"Shift-Tab as ESC O, then a digit", "\033O2", {noMeaning, character('2')}}},
      {"att4426", {"Shift-Tab as ESC O, alone", "\033O", {noMeaning}}},
      {"att4426", {"F1 as ESC O P", "\033OP\033OQ", {f1, f2}}},
      {"hp2392", {"F1 as ESC p CR", "\033p\r\033q\r", {f1, f2}}},
      {"p8gl", {"F1 as Ctrl-A @ CR", "\x01@\r" "3", {f1, character('3')}}},
      {"p8gl", {"Ctrl-A and @ typed", "\x01@", {character(0x01), character('@')}}},
      {"linux", {"Shift-Tab as ESC Tab", "\033\t", {noMeaning}}},
      {"rxvt", {"Shift-F11 as rxvt sends it", "\033[23$\033[24$", {noMeaning, noMeaning}}},
  };
  for (const auto& [term, c] : cases) {
    SCOPED_TRACE(std::string(c.what) + " with TERM=" + term);
    // Without its entry the case would fail with a puzzling difference in keys, so the test ends
    // here and names the package to install.
    if (terminfoKeys(term).empty()) FAIL() << "no terminfo entry " << term << " (ncurses-term)";
    EXPECT_EQ(decoded(term, c.bytes), c.expected);
  }
}

// The names of every terminfo entry installed.
std::vector<std::string> installedEntries() {
  std::vector<std::string> names;
  for (const char* root : {"/usr/share/terminfo", "/lib/terminfo", "/etc/terminfo"}) {
    DIR* top = ::opendir(root);
    // A root that this system does not have is passed over; the caller checks that enough entries
    // were found in all.
    if (top == nullptr) continue;
    while (dirent* letter = ::readdir(top)) {
      if (letter->d_name[0] == '.') continue;
      const std::string folder = std::string(root) + "/" + letter->d_name;
      DIR* inner = ::opendir(folder.c_str());
      // Also passes over plain files that lie beside the subfolders, as opendir fails on them.
      if (inner == nullptr) continue;
      while (dirent* entry = ::readdir(inner)) {
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
      }
      ::closedir(inner);
    }
    ::closedir(top);
  }
  return names;
}

// Every entry: the decoder is built, each key string of it alone is one
// key (the entry's own, for the named keys and F1-F12) once the wait is
// over, and the keys after it are read as themselves.
TEST(Keyboard, EveryTerminfoEntryStartsAndReadsItsKeys) {
  const std::vector<std::string> entries = installedEntries();
  // With few or no entries the loop below would pass having checked next to nothing.
  ASSERT_GT(entries.size(), 1000u) << "ncurses-term is not installed";
  for (const std::string& term : entries) {
    SCOPED_TRACE("TERM=" + term);
    // One decoder serves all keys of the entry, so each round has to leave it empty for the next.
    KeyDecoder decoder(term.c_str());
    for (const TerminfoKey& key : terminfoKeys(term.c_str())) {
      SCOPED_TRACE(::testing::PrintToString(key.bytes));
      decoder.push(key.bytes);
      // An exact key is demanded just for strings marked certain that stand for a PC key. For the
      // others it is enough that something counts as a key.
      if (key.certain && key.key.kind == TerminalKey::Kind::Key) {
        std::optional<PcKey> got = decoder.nextKey(false);
        // A string that is the start of a longer one gives nothing until the wait is over, so the
        // unforced call may come back empty.
        if (!got) got = decoder.nextKey(true);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->characterByte, key.key.key.characterByte);
        EXPECT_EQ(got->scanCode, key.key.key.scanCode);
      } else {
        EXPECT_TRUE(decoder.nextAnyKey(false) || decoder.nextAnyKey(true));
      }
      decoder.push("2");
      EXPECT_EQ(meaningOf(decoder.nextKey(false)), character('2'));
      // Ends the test if something is still held back, since it would mix with the next key
      // string.
      ASSERT_EQ(decoder.pendingWaitMilliseconds(), std::nullopt);
    }
  }
}

// In a CSI sequence a control byte or a UTF-8 lead byte ends the sequence and is read as a key of
// its own, so ESC [ 1 CR is Enter. In a string, control bytes belong to the text, and it is ESC
// that ends it: with a backslash it is the terminator, with [ D it starts the Left key, and alone
// it is the Esc key. The 5000-byte case checks that this holds for strings of great length too.
TEST(Keyboard, ABrokenSequenceEndsAtTheFirstByteThatCannotContinueIt) {
  expectKeys("xterm-256color",
             {
                 {"Enter inside a CSI", "\033[1\r", {editCode(0x0D)}},
                 {"Ctrl-C inside a CSI", "\033[1;\x03", {editCode(0x03)}},
                 {"a key after an unfinished CSI", "\033[5;\033[A", {editCode(0x1E)}},
                 {"a key after an unfinished string", "\033]0;title\033[D", {editCode(0x1D)}},
                 {"Esc after an unfinished string", "\033]0;title\033", {editCode(0x15)}},
                 {"Esc after an unfinished string of 5000 bytes",
                  "\033]" + std::string(5000, 'x') + "\033",
                  {editCode(0x15)}},
                 {"UTF-8 text inside a CSI", "\033[1\xC3\x84", {character(0x8E)}},
                 {"an 8-bit CSI", "\x9b" "1;5D\x9b" "A", {editCode(0x02), editCode(0x1E)}},
             });
}

TEST(Keyboard, EscapeWithOneByteIsStillAnAltKeyAfterTheWait) {
  // Alt-O and Alt-P have a scan code that means nothing (a beep); Alt with
  // [, ] and Esc has none (ignored). The keys after them are not swallowed.
  for (auto [bytes, altKey] :
       {std::tuple{"\033O", std::optional(withoutMeaning())},
        std::tuple{"\033P", std::optional(withoutMeaning())},
        std::tuple{"\033[", std::optional<KeyMeaning>()},
        std::tuple{"\033]", std::optional<KeyMeaning>()},
        std::tuple{"\033\033", std::optional<KeyMeaning>()}}) {
    SCOPED_TRACE(bytes);
    KeyDecoder decoder("xterm-256color");
    decoder.push(bytes);
    // More bytes could still make each of these a longer sequence, so nothing may come out before
    // the wait.
    EXPECT_EQ(decoder.nextKey(false), std::nullopt);
    ASSERT_TRUE(decoder.pendingWaitMilliseconds().has_value());
    EXPECT_EQ(meaningOf(decoder.nextKey(true)), altKey);
    decoder.push("2\r");
    // After ESC [ this 2 would be a parameter if the wait had not settled the pair as Alt with a
    // bracket.
    EXPECT_EQ(meaningOf(decoder.nextKey(false)), character('2'));
    EXPECT_EQ(meaningOf(decoder.nextKey(false)), editCode(0x0D));
    EXPECT_EQ(decoder.pendingWaitMilliseconds(), std::nullopt);
  }
}

// The counterpart of the test above: an ESC with one byte can be an Alt key, but these have gone
// further or start with the 8-bit CSI, so no typed key explains them. The forced call gives no key
// and still has to clear the decoder, or the 2 would be taken as a parameter.
TEST(Keyboard, ASequenceStillUnfinishedAfterTheWaitIsDropped) {
  for (const char* bytes : {"\033[1;", "\033[?", "\033O5", "\x9b", "\033\033[1"}) {
    SCOPED_TRACE(bytes);
    KeyDecoder decoder("xterm-256color");
    decoder.push(bytes);
    EXPECT_EQ(decoder.nextKey(false), std::nullopt);
    ASSERT_TRUE(decoder.pendingWaitMilliseconds().has_value());
    EXPECT_EQ(decoder.nextKey(true), std::nullopt);
    EXPECT_EQ(decoder.pendingWaitMilliseconds(), std::nullopt);
    decoder.push("2");
    EXPECT_EQ(meaningOf(decoder.nextKey(false)), character('2'));
  }
}

TEST(Keyboard, AStringStillOpenIsDroppedAfterTheQuietTime) {
  KeyDecoder decoder("xterm-256color");
  decoder.push("\033");
  std::optional<int> keyWait = decoder.pendingWaitMilliseconds();
  ASSERT_TRUE(keyWait.has_value());
  // Takes the lone Esc out of the decoder, so that the string pushed next starts from an empty
  // state. Its wait was needed just as the measure to compare with.
  decoder.nextKey(true);

  decoder.push("\033]0;a title that never ends");
  EXPECT_EQ(decoder.nextKey(false), std::nullopt);
  std::optional<int> quietTime = decoder.pendingWaitMilliseconds();
  ASSERT_TRUE(quietTime.has_value());
  EXPECT_GT(*quietTime, *keyWait) << "a string may pause longer than a key's bytes";
  decoder.push("x\r");  // still part of the string
  // The CR gives no Enter here, because the string is still open and keeps it as text.
  EXPECT_EQ(decoder.nextKey(false), std::nullopt);
  EXPECT_EQ(decoder.nextKey(true), std::nullopt);  // the quiet time has run out
  EXPECT_EQ(decoder.pendingWaitMilliseconds(), std::nullopt);
  decoder.push("2");
  EXPECT_EQ(meaningOf(decoder.nextKey(false)), character('2'));
}

TEST(Keyboard, TheDecoderAlwaysTakesMoreBytes) {
  // Unterminated strings and sequences far longer than the decoder's
  // buffer, in reads of every size, without keys taken in between.
  for (std::string start : {"\033]", "\033P", "\033[", "\x9d"}) {
    SCOPED_TRACE(start);
    KeyDecoder decoder("xterm-256color");
    std::string paste = start + repeated("1;", 20000);
    std::string_view rest = paste;
    // The read size doubles modulo the prime 9973, so it goes 1, 2, 4 up to 8192, then 16384 -
    // 9973 = 6411, and so on. As no power of two is a multiple of that prime, the size cannot
    // become 0, which would offer nothing and fail the assertion.
    for (std::size_t size = 1; !rest.empty(); size = size * 2 % 9973) {
      ASSERT_GT(decoder.push(rest.substr(0, size)), 0u);
      // Moves on by the full size even if the decoder took less. The text is mere filler, so what
      // matters is that each push takes at least one byte.
      rest.remove_prefix(std::min(size, rest.size()));
    }
    // An ESC must still get through after the flood: it breaks off the open sequence and, once the
    // wait is over, is the Esc key.
    decoder.push("\033");
    EXPECT_EQ(decoder.nextKey(false), std::nullopt);
    EXPECT_EQ(meaningOf(decoder.nextKey(true)), editCode(0x15));
    decoder.push("2\r");
    EXPECT_EQ(meaningOf(decoder.nextKey(false)), character('2'));
    EXPECT_EQ(meaningOf(decoder.nextKey(false)), editCode(0x0D));
  }
}

TEST(Keyboard, LoneEscapeIsEraseLineOnlyAfterTheWait) {
  Pipe pipe;
  Keyboard keyboard(pipe.readEnd(), "xterm-256color");
  pipe.send("\033");
  ASSERT_TRUE(keyboard.readAvailable());
  EXPECT_EQ(keyboard.nextKey(false), std::nullopt);
  std::optional<int> wait = keyboard.pendingWaitMilliseconds();
  ASSERT_TRUE(wait.has_value());
  EXPECT_GT(*wait, 0);
  EXPECT_EQ(meaningOf(keyboard.nextKey(true)), editCode(0x15));
  EXPECT_EQ(keyboard.pendingWaitMilliseconds(), std::nullopt);
}

// One Keyboard reads all three pairs, so each must leave nothing behind. A character cut in half,
// C3 and then 84, is held back and asks for a wait just as an unfinished escape sequence does.
TEST(Keyboard, SequencesSplitAcrossReadsAreOneKey) {
  Pipe pipe;
  Keyboard keyboard(pipe.readEnd(), "xterm-256color");
  for (auto [first, rest, expected] :
       {std::tuple{"\033", "[D", editCode(0x1D)}, std::tuple{"\033[1;", "5C", editCode(0x06)},
        std::tuple{"\xC3", "\x84", character(0x8E)}}) {
    SCOPED_TRACE(rest);
    pipe.send(first);
    ASSERT_TRUE(keyboard.readAvailable());
    EXPECT_EQ(keyboard.nextKey(false), std::nullopt);
    EXPECT_TRUE(keyboard.pendingWaitMilliseconds().has_value());
    pipe.send(rest);
    ASSERT_TRUE(keyboard.readAvailable());
    EXPECT_EQ(meaningOf(keyboard.nextKey(false)), expected);
    EXPECT_EQ(keyboard.pendingWaitMilliseconds(), std::nullopt);
  }
}

TEST(Keyboard, PastedTextArrivesAsOneCharacterKeyPerCharacter) {
  std::string paste;
  std::vector<KeyMeaning> expected;
  for (int i = 0; i < 200; ++i) {
    paste += static_cast<char>('0' + i % 10);
    expected.push_back(character(static_cast<std::uint8_t>('0' + i % 10)));
  }
  EXPECT_EQ(keysSent("xterm-256color", paste), expected);

  // More than the decoder holds at once, with two-byte characters across
  // every boundary between reads.
  std::string longPaste = "a";
  std::vector<KeyMeaning> longExpected{character('a')};
  for (int i = 0; i < 5000; ++i) {
    longPaste += "\xC3\x84";
    longExpected.push_back(character(0x8E));
  }
  EXPECT_EQ(keysSent("xterm-256color", longPaste), longExpected);
}

// As the dialogue takes a paste: one key, then a look at the terminal, while
// the terminal sends more. The queue is refilled in blocks; every key comes,
// once, in the order sent, across every refill.
TEST(Keyboard, APasteTakenKeyByKeyLosesAndReordersNothing) {
  Pipe pipe;
  Keyboard keyboard(pipe.readEnd(), "xterm-256color");
  std::string paste;
  std::vector<KeyMeaning> expected;
  for (int i = 0; i < 12000; ++i) {
    if (i % 7 == 3) {
      paste += "\033[A";  // Up, a sequence that a refill may cut
      expected.push_back(editCode(0x1E));
    } else if (i % 5 == 1) {
      paste += "\xC3\x84";
      expected.push_back(character(0x8E));
    } else {
      paste += static_cast<char>('a' + i % 26);
      expected.push_back(character(static_cast<std::uint8_t>('a' + i % 26)));
    }
  }
  std::vector<KeyMeaning> keys;
  std::string_view unsent = paste;
  for (bool took = true; took || !unsent.empty();) {
    if (!unsent.empty()) {
      // A piece at a time: the pipe holds less than the whole paste.
      const std::string_view piece = unsent.substr(0, 1000);
      pipe.send(piece);
      unsent.remove_prefix(piece.size());
    }
    took = false;
    for (int i = 0; i < 300; ++i) {
      ASSERT_TRUE(keyboard.readAvailable());
      const std::optional<PcKey> key = keyboard.nextKey(false);
      if (!key) break;
      took = true;
      if (std::optional<KeyMeaning> meaning = meaningOf(key)) keys.push_back(*meaning);
    }
  }
  EXPECT_EQ(keys, expected);
}

TEST(Keyboard, KeysSentBeforeTheEndOfFileAreStillRead) {
  Pipe pipe;
  Keyboard keyboard(pipe.readEnd(), "xterm-256color");
  pipe.send("ab");
  pipe.closeWriteEnd();
  // This call takes the two bytes and the next one meets the end of the file. That result must not
  // throw away the keys still buffered.
  keyboard.readAvailable();
  EXPECT_FALSE(keyboard.readAvailable());
  EXPECT_EQ(meaningOf(keyboard.nextKey(false)), character('a'));
  EXPECT_EQ(meaningOf(keyboard.nextKey(false)), character('b'));
  EXPECT_EQ(keyboard.nextKey(false), std::nullopt);
}

TEST(Keyboard, NothingToReadOnANonBlockingTerminalIsNotItsEnd) {
  Pipe pipe;
  // The flags are read first and O_NONBLOCK added to them, so that the others stay set. The write
  // end is not affected.
  ASSERT_EQ(fcntl(pipe.readEnd(), F_SETFL, fcntl(pipe.readEnd(), F_GETFL) | O_NONBLOCK), 0);
  Keyboard keyboard(pipe.readEnd(), "xterm-256color");
  // True means that the terminal is still open, not that bytes came. Just the closed write end at
  // the end of the test may give false.
  EXPECT_TRUE(keyboard.readAvailable());
  EXPECT_EQ(keyboard.nextKey(false), std::nullopt);
  pipe.send("a");
  EXPECT_TRUE(keyboard.readAvailable());
  EXPECT_EQ(meaningOf(keyboard.nextKey(false)), character('a'));
  EXPECT_TRUE(keyboard.readAvailable());
  pipe.closeWriteEnd();
  EXPECT_FALSE(keyboard.readAvailable());
}

TEST(Keyboard, DiscardDropsBufferedKeysAndWhatTheTerminalSentMeanwhile) {
  Pipe pipe;
  Keyboard keyboard(pipe.readEnd(), "rxvt");
  pipe.send("\033Ozabc\033");  // Alt-O holds back the z; a partial Esc at the end
  ASSERT_TRUE(keyboard.readAvailable());
  EXPECT_EQ(meaningOf(keyboard.nextKey(false)), withoutMeaning());
  pipe.send("def");  // not read yet
  // There are two places to empty here: the decoder, with z, abc and the partial Esc, and the
  // pipe, with def.
  keyboard.discard();
  // Asks with force, so that an Esc left in the decoder would show up as a key.
  EXPECT_EQ(keyboard.nextKey(true), std::nullopt);
  EXPECT_EQ(keyboard.pendingWaitMilliseconds(), std::nullopt);
  pipe.send("x");
  ASSERT_TRUE(keyboard.readAvailable());
  EXPECT_EQ(meaningOf(keyboard.nextKey(false)), character('x'));
}

TEST(Keyboard, AnyKeyCountsIgnoredKeysButNotReports) {
  Pipe pipe;
  Keyboard keyboard(pipe.readEnd(), "xterm-256color");
  // The order matters, as one Keyboard serves all rows: the fourth leaves a lone Esc that does not
  // count yet, and the fifth sends nothing and forces that same Esc out. An unknown key number
  // such as 99 counts as a key pressed, while a report does not.
  for (auto [bytes, force, counts] :
       {std::tuple{"\033[1;5A", false, true},  // Ctrl-Up
        std::tuple{"\033[99~", false, true}, std::tuple{"\033[?5;10R", false, false},
        std::tuple{"\033", false, false}, std::tuple{"", true, true}}) {  // the Esc after the wait
    SCOPED_TRACE(bytes);
    pipe.send(bytes);
    // The last row writes nothing and the read end is a blocking one, so this call has to return
    // even when there are no bytes.
    keyboard.readAvailable();
    EXPECT_EQ(keyboard.nextAnyKey(force), counts);
  }
}

// Forms at the edges of what the decoder reads, each as the PC key words it
// gives (none for a sequence dropped whole).
TEST(Keyboard, EdgesOfTheSequenceForms) {
  const PcKey two = byteKey('2'), altO = scanKey(0x18);
  const struct {
    const char* what;
    std::string bytes;
    std::vector<PcKey> keys;
  } cases[] = {
      {"8-bit SS3 with a final byte that no key has", "\x8Fz2", {two}},
      {"ESC O with such a byte is Alt-O, then the byte", "\033Oz2", {altO, byteKey('z'), two}},
      {"an OSC holding a UTF-8 character whose last byte is 9Ch (the 8-bit ST)",
       "\033]0;\xC5\x9Cx\a2",
       {two}},
      {"the 8-bit ST ends an 8-bit string", "\x9D" "0;x\x9C" "2", {two}},
      {"kitty: a shifted key without Shift types the key", "\033[97:65u", {byteKey('a')}},
      {"kitty: F13 and F24 are Shift-F1 and Shift-F12, as xterm counts",
       "\033[57376u\033[57387u\033[24;2~",
       {scanKey(0x54), scanKey(0x88), scanKey(0x88)}},
      {"kitty: F25 has no key word", "\033[57388u2", {two}},
  };
  for (const char* term : {"xterm-256color", static_cast<const char*>(nullptr)}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " with TERM=" + (term ? term : "(none)"));
      KeyDecoder decoder(term);
      decoder.push(c.bytes);
      std::vector<PcKey> keys;
      while (std::optional<PcKey> key = decoder.nextKey(false)) keys.push_back(*key);
      EXPECT_EQ(keys, c.keys);
      EXPECT_EQ(decoder.pendingWaitMilliseconds(), std::nullopt);
    }
  }
}

// A burst that the decoder cannot hold at once, in sets whose typed bytes
// grow into UTF-8 (by two and by three bytes): no key is lost.
TEST(Keyboard, ABurstOfTypedCharactersLosesNoKeyInAnySet) {
  const struct {
    const char* set;
    std::string_view typed;
    std::uint8_t codePageByte;
  } cases[] = {
      {"ISO-8859-1", "\xE4", 0x84},  // ä
      {"UTF-8", "\xC3\xA4", 0x84},
      {"KOI8-R", "\x80", 0xC4},  // ─
  };
  constexpr int count = 6000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    Pipe pipe;
    Keyboard keyboard(pipe.readEnd(), "xterm-256color", TerminalCharset::named(c.set));
    pipe.send(repeated(c.typed, count));
    pipe.closeWriteEnd();
    int arrived = 0, others = 0;
    bool open = true;
    do {
      open = keyboard.readAvailable();
      while (std::optional<PcKey> key = keyboard.nextKey(false)) {
        ++(*key == byteKey(c.codePageByte) ? arrived : others);
      }
    } while (open);
    EXPECT_EQ(arrived, count);
    EXPECT_EQ(others, 0);
  }
}

}  // namespace
}  // namespace zb::platform
