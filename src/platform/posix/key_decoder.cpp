#include "platform/posix/key_decoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/codepage437.h"

namespace zb::platform {

namespace {

constexpr int shiftKey = TERMKEY_KEYMOD_SHIFT;
constexpr int altKey = TERMKEY_KEYMOD_ALT;
constexpr int ctrlKey = TERMKEY_KEYMOD_CTRL;

// PC scan codes that the tables below name.
namespace scan {
constexpr std::uint8_t ctrl2 = 0x03, altQ = 0x10, altA = 0x1E, altZ = 0x2C, alt1 = 0x78;
}  // namespace scan

// Each key has four PC translations; like the PC's keyboard code, Alt is
// looked at before Ctrl, and Ctrl before Shift.
enum Column : std::size_t { PlainColumn, ShiftColumn, CtrlColumn, AltColumn };

Column columnOf(int modifiers) {
  if (modifiers & altKey) return AltColumn;
  if (modifiers & ctrlKey) return CtrlColumn;
  if (modifiers & shiftKey) return ShiftColumn;
  return PlainColumn;
}

struct SymbolRow {
  TermKeySym symbol;
  std::array<PcKey, 4> keys;  // plain, Shift, Ctrl, Alt
};

// The named keys as PC keys: a character byte, or the scan code of an
// extended key (also of those that the meaning table does not list, which
// are then ignored as on the PC). A Backspace key sends 7Fh, which
// libtermkey calls Backspace or DEL (by the terminfo entry), or 08h, which
// comes as Ctrl-H. VT220's Find and Select sit where the PC has Home and End.
// Without a terminfo entry the keypad's Enter is a key of its own.
// clang-format off
constexpr std::array<SymbolRow, 19> symbolTable{{
    //                       plain          Shift          Ctrl           Alt
    {TERMKEY_SYM_BACKSPACE, {byteKey(0x08), byteKey(0x08), byteKey(0x7F), scanKey(0x0E)}},
    {TERMKEY_SYM_DEL,       {byteKey(0x08), byteKey(0x08), byteKey(0x7F), scanKey(0x0E)}},
    {TERMKEY_SYM_TAB,       {byteKey(0x09), scanKey(0x0F), scanKey(0x94), scanKey(0xA5)}},
    {TERMKEY_SYM_ENTER,     {byteKey(0x0D), byteKey(0x0D), byteKey(0x0A), scanKey(0x1C)}},
    {TERMKEY_SYM_KPENTER,   {byteKey(0x0D), byteKey(0x0D), byteKey(0x0A), scanKey(0xA6)}},
    {TERMKEY_SYM_ESCAPE,    {byteKey(0x1B), byteKey(0x1B), byteKey(0x1B), scanKey(0x01)}},
    {TERMKEY_SYM_SPACE,     {byteKey(0x20), byteKey(0x20), scanKey(0x03), byteKey(0x20)}},
    {TERMKEY_SYM_UP,        {scanKey(0x48), scanKey(0x48), scanKey(0x8D), scanKey(0x98)}},
    {TERMKEY_SYM_DOWN,      {scanKey(0x50), scanKey(0x50), scanKey(0x91), scanKey(0xA0)}},
    {TERMKEY_SYM_LEFT,      {scanKey(0x4B), scanKey(0x4B), scanKey(0x73), scanKey(0x9B)}},
    {TERMKEY_SYM_RIGHT,     {scanKey(0x4D), scanKey(0x4D), scanKey(0x74), scanKey(0x9D)}},
    {TERMKEY_SYM_HOME,      {scanKey(0x47), scanKey(0x47), scanKey(0x77), scanKey(0x97)}},
    {TERMKEY_SYM_FIND,      {scanKey(0x47), scanKey(0x47), scanKey(0x77), scanKey(0x97)}},
    {TERMKEY_SYM_END,       {scanKey(0x4F), scanKey(0x4F), scanKey(0x75), scanKey(0x9F)}},
    {TERMKEY_SYM_SELECT,    {scanKey(0x4F), scanKey(0x4F), scanKey(0x75), scanKey(0x9F)}},
    {TERMKEY_SYM_INSERT,    {scanKey(0x52), scanKey(0x52), scanKey(0x92), scanKey(0xA2)}},
    {TERMKEY_SYM_DELETE,    {scanKey(0x53), scanKey(0x53), scanKey(0x93), scanKey(0xA3)}},
    {TERMKEY_SYM_PAGEUP,    {scanKey(0x49), scanKey(0x49), scanKey(0x84), scanKey(0x99)}},
    {TERMKEY_SYM_PAGEDOWN,  {scanKey(0x51), scanKey(0x51), scanKey(0x76), scanKey(0xA1)}},
}};
// clang-format on

// Scan codes of F1 to F12: plain, Shift, Ctrl, Alt.
// clang-format off
constexpr std::array<std::array<std::uint8_t, 4>, 12> functionKeyTable{{
    {0x3B, 0x54, 0x5E, 0x68},
    {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},
    {0x85, 0x87, 0x89, 0x8B},
    {0x86, 0x88, 0x8A, 0x8C},
}};
// clang-format on

// xterm's terminfo names F1-F12 with modifiers F13 and up, twelve for each
// set of modifiers, in this order.
constexpr std::array<int, 5> xtermFunctionKeySets{shiftKey, ctrlKey, ctrlKey | shiftKey, altKey,
                                                  altKey | shiftKey};

// With Alt a PC letter or digit key gives no character, only its scan
// code, which counts along the rows of the keyboard.
struct AltRow {
  std::u32string_view keys;
  std::uint8_t firstScanCode;
};
constexpr std::array<AltRow, 4> altRows{{
    {U"qwertyuiop", scan::altQ},
    {U"asdfghjkl", scan::altA},
    {U"zxcvbnm", scan::altZ},
    {U"1234567890-=", scan::alt1},
}};

// Ctrl with the keys outside ASCII's control range (@ to _): NUL, which
// libtermkey calls Ctrl-space, is the PC's Ctrl-2 (also Ctrl-@); Ctrl-6 and
// Ctrl-minus are the keys of Ctrl-^ and Ctrl-_.
struct CtrlCharacter {
  char32_t character;
  PcKey key;
};
constexpr std::array<CtrlCharacter, 5> ctrlCharacters{{
    {U' ', scanKey(scan::ctrl2)},
    {U'@', scanKey(scan::ctrl2)},
    {U'2', scanKey(scan::ctrl2)},
    {U'6', byteKey(0x1E)},
    {U'-', byteKey(0x1F)},
}};

std::optional<PcKey> altKeyOf(char32_t c) {
  if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
  if (c == U' ') return byteKey(0x20);  // Alt-space is a blank on the PC
  for (const AltRow& row : altRows) {
    std::size_t place = row.keys.find(c);
    if (place != std::u32string_view::npos) {
      return scanKey(static_cast<std::uint8_t>(row.firstScanCode + place));
    }
  }
  return std::nullopt;
}

std::optional<PcKey> ctrlKeyOf(char32_t c) {
  for (const CtrlCharacter& entry : ctrlCharacters) {
    if (entry.character == c) return entry.key;
  }
  if ((c >= U'A' && c <= U'_') || (c >= U'a' && c <= U'z')) {
    return byteKey(static_cast<std::uint8_t>(c & 0x1F));
  }
  return std::nullopt;
}

std::optional<PcKey> pcKeyOfCharacter(long codePoint, int modifiers) {
  if (codePoint < 0 || codePoint > 0x10FFFF) return characterOutsideCodePage;
  const auto c = static_cast<char32_t>(codePoint);
  if (modifiers & (altKey | ctrlKey)) return (modifiers & altKey) ? altKeyOf(c) : ctrlKeyOf(c);
  // Typed text: its code page 437 byte, also a picture glyph whose byte is
  // below 20h.
  std::optional<std::uint8_t> byte = codePage437ByteOf(c);
  if (!byte) return characterOutsideCodePage;
  return byteKey(*byte);
}

std::optional<PcKey> pcKeyOfSymbol(TermKeySym symbol, int modifiers) {
  for (const SymbolRow& row : symbolTable) {
    if (row.symbol == symbol) return row.keys[columnOf(modifiers)];
  }
  return std::nullopt;
}

std::optional<PcKey> pcKeyOfFunctionKey(int number, int modifiers) {
  if (number > 12) {
    const auto set = static_cast<std::size_t>((number - 13) / 12);
    if (set >= xtermFunctionKeySets.size()) return std::nullopt;
    modifiers |= xtermFunctionKeySets[set];
    number = (number - 13) % 12 + 1;
  }
  if (number < 1) return std::nullopt;
  return scanKey(functionKeyTable[static_cast<std::size_t>(number - 1)][columnOf(modifiers)]);
}

// -- Sequences that libtermkey leaves undecoded -------------------------------

// A key by its libtermkey name.
struct KeyName {
  TermKeyType type;
  int code;  // the symbol or the function key number
  int modifiers;
};

TermKeyKey keyNamed(KeyName name) {
  TermKeyKey key{};
  key.type = name.type;
  if (name.type == TERMKEY_TYPE_KEYSYM) {
    key.code.sym = static_cast<TermKeySym>(name.code);
  } else {
    key.code.number = name.code;
  }
  key.modifiers = name.modifiers;
  return key;
}

// The VT220 numbers of CSI n~, which rxvt also ends with ^ for Ctrl and @
// for Ctrl-Shift.
struct TildeKey {
  long number;
  KeyName key;
};
constexpr std::array<TildeKey, 20> tildeKeys{{
    {1, {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_FIND, 0}},
    {2, {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_INSERT, 0}},
    {3, {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_DELETE, 0}},
    {4, {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_SELECT, 0}},
    {5, {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEUP, 0}},
    {6, {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEDOWN, 0}},
    {7, {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_HOME, 0}},
    {8, {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_END, 0}},
    {11, {TERMKEY_TYPE_FUNCTION, 1, 0}},
    {12, {TERMKEY_TYPE_FUNCTION, 2, 0}},
    {13, {TERMKEY_TYPE_FUNCTION, 3, 0}},
    {14, {TERMKEY_TYPE_FUNCTION, 4, 0}},
    {15, {TERMKEY_TYPE_FUNCTION, 5, 0}},
    {17, {TERMKEY_TYPE_FUNCTION, 6, 0}},
    {18, {TERMKEY_TYPE_FUNCTION, 7, 0}},
    {19, {TERMKEY_TYPE_FUNCTION, 8, 0}},
    {20, {TERMKEY_TYPE_FUNCTION, 9, 0}},
    {21, {TERMKEY_TYPE_FUNCTION, 10, 0}},
    {23, {TERMKEY_TYPE_FUNCTION, 11, 0}},
    {24, {TERMKEY_TYPE_FUNCTION, 12, 0}},
}};

struct RxvtEnding {
  unsigned long command;
  int modifiers;
};
constexpr std::array<RxvtEnding, 2> rxvtEndings{{{'^', ctrlKey}, {'@', ctrlKey | shiftKey}}};

// Reads an unknown CSI right after libtermkey has given it (it parses the
// sequence again from its buffer): rxvt's Ctrl forms become their keys;
// any other keeps its command in code.number.
void readUnknownCsi(TermKey* termKey, TermKeyKey& key) {
  std::array<long, 16> arguments{};
  std::size_t count = arguments.size();
  unsigned long command = 0;
  if (termkey_interpret_csi(termKey, &key, arguments.data(), &count, &command) != TERMKEY_RES_KEY) {
    return;
  }
  key.code.number = static_cast<int>(command);
  if (count != 1) return;
  for (const RxvtEnding& ending : rxvtEndings) {
    if (ending.command != command) continue;
    for (const TildeKey& tilde : tildeKeys) {
      if (tilde.number != arguments[0]) continue;
      KeyName name = tilde.key;
      name.modifiers = ending.modifiers;
      key = keyNamed(name);
      return;
    }
  }
}

// Two-part sequences: libtermkey decodes rxvt's Ctrl-arrows SS3 a-d as Alt-O
// followed by the letter, and the Linux console's F1-F5 CSI [ A-E as an
// unknown CSI followed by the letter.
enum class SplitStart : std::uint8_t { None, Ss3, CsiBracket };

SplitStart splitStartOf(const TermKeyKey& key) {
  if (key.type == TERMKEY_TYPE_UNICODE && key.code.codepoint == 'O' && key.modifiers == altKey) {
    return SplitStart::Ss3;
  }
  if (key.type == TERMKEY_TYPE_UNKNOWN_CSI && key.code.number == '[') return SplitStart::CsiBracket;
  return SplitStart::None;
}

struct SplitSequence {
  SplitStart start;
  char32_t letter;
  KeyName key;
};
constexpr std::array<SplitSequence, 9> splitSequences{{
    {SplitStart::Ss3, U'a', {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_UP, ctrlKey}},
    {SplitStart::Ss3, U'b', {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_DOWN, ctrlKey}},
    {SplitStart::Ss3, U'c', {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_RIGHT, ctrlKey}},
    {SplitStart::Ss3, U'd', {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_LEFT, ctrlKey}},
    {SplitStart::CsiBracket, U'A', {TERMKEY_TYPE_FUNCTION, 1, 0}},
    {SplitStart::CsiBracket, U'B', {TERMKEY_TYPE_FUNCTION, 2, 0}},
    {SplitStart::CsiBracket, U'C', {TERMKEY_TYPE_FUNCTION, 3, 0}},
    {SplitStart::CsiBracket, U'D', {TERMKEY_TYPE_FUNCTION, 4, 0}},
    {SplitStart::CsiBracket, U'E', {TERMKEY_TYPE_FUNCTION, 5, 0}},
}};

std::optional<TermKeyKey> joinedKey(const TermKeyKey& first, const TermKeyKey& second) {
  if (second.type != TERMKEY_TYPE_UNICODE || second.modifiers != 0) return std::nullopt;
  const SplitStart start = splitStartOf(first);
  for (const SplitSequence& sequence : splitSequences) {
    if (sequence.start == start &&
        sequence.letter == static_cast<char32_t>(second.code.codepoint)) {
      return keyNamed(sequence.key);
    }
  }
  return std::nullopt;
}

// A key that a person pressed, as against a terminal's report.
bool isKeyPress(const TermKeyKey& key) {
  return key.type == TERMKEY_TYPE_UNICODE || key.type == TERMKEY_TYPE_FUNCTION ||
         key.type == TERMKEY_TYPE_KEYSYM || key.type == TERMKEY_TYPE_UNKNOWN_CSI;
}

// No termios calls (raw mode is ours); UTF-8 text whatever the locale says;
// the keypad's keys as the keys they stand for.
constexpr int decoderFlags = TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP;
// Room for a long paste between two looks at the keyboard.
constexpr std::size_t decoderBufferSize = 4096;
// How long a string (or an over-long sequence) may stay open without a byte
// before it is dropped: longer than the gaps inside a terminal's reply or a
// paste that comes over a slow link, shorter than the time in which a person
// notices that keys do nothing. Esc ends it at once.
constexpr int quietMilliseconds = 500;

// The terminfo entry's mouse key is only the start of a mouse report
// (xterm's is ESC [ <): libtermkey would take it as a whole old-style report
// and the rest of the report as typed text. Without it, the CSI forms of the
// reports are read whole, and ignored.
const char* withoutMouseKey(const char* name, const char* value, void* /*data*/) {
  return std::string_view(name) == "key_mouse" ? nullptr : value;
}

}  // namespace

std::optional<PcKey> pcKeyOfTerminalKey(const TermKeyKey& key) {
  // Meta, Super, Hyper and the like: no PC key has them.
  if (key.modifiers & ~(shiftKey | altKey | ctrlKey)) return std::nullopt;
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
      return pcKeyOfCharacter(key.code.codepoint, key.modifiers);
    case TERMKEY_TYPE_KEYSYM:
      return pcKeyOfSymbol(key.code.sym, key.modifiers);
    case TERMKEY_TYPE_FUNCTION:
      return pcKeyOfFunctionKey(key.code.number, key.modifiers);
    default:
      return std::nullopt;
  }
}

KeyDecoder::KeyDecoder(const char* term)
    // libtermkey cannot take a null terminal name; an empty one finds no
    // terminfo entry and leaves the CSI and SS3 forms.
    : termKey_(
          termkey_new_abstract(term != nullptr ? term : "", decoderFlags | TERMKEY_FLAG_NOSTART)) {
  if (termKey_ == nullptr) throw std::runtime_error("the keyboard decoder could not be set up");
  termkey_hook_terminfo_getstr(termKey_, &withoutMouseKey, nullptr);
  if (termkey_start(termKey_) == 0) {
    termkey_destroy(termKey_);
    throw std::runtime_error("the keyboard decoder could not be set up");
  }
  termkey_set_buffer_size(termKey_, decoderBufferSize);
}

KeyDecoder::~KeyDecoder() { termkey_destroy(termKey_); }

std::size_t KeyDecoder::bufferedBytes() const {
  return termkey_get_buffer_size(termKey_) - termkey_get_buffer_remaining(termKey_);
}

std::size_t KeyDecoder::room() const {
  // What the filter lets out at once always fits.
  const std::size_t free = termkey_get_buffer_remaining(termKey_);
  return free > SequenceFilter::maxReleaseBytes ? free - SequenceFilter::maxReleaseBytes : 0;
}

void KeyDecoder::pass(const std::string& bytes) {
  if (!bytes.empty()) termkey_push_bytes(termKey_, bytes.data(), bytes.size());
}

std::size_t KeyDecoder::push(std::string_view bytes) {
  std::size_t taken = 0;
  std::string passed;
  while (taken < bytes.size()) {
    const std::size_t count = std::min(room(), bytes.size() - taken);
    if (count == 0) break;
    passed.clear();
    filter_.push(bytes.substr(taken, count), passed);
    pass(passed);
    taken += count;
  }
  return taken;
}

std::optional<TermKeyKey> KeyDecoder::decodeKey(bool force) {
  TermKeyKey key{};
  const TermKeyResult result =
      force ? termkey_getkey_force(termKey_, &key) : termkey_getkey(termKey_, &key);
  if (result != TERMKEY_RES_KEY) return std::nullopt;
  if (key.type == TERMKEY_TYPE_UNKNOWN_CSI) readUnknownCsi(termKey_, key);
  return key;
}

std::optional<TermKeyKey> KeyDecoder::takeKey(bool force) {
  std::optional<TermKeyKey> key = std::exchange(heldKey_, std::nullopt);
  if (!key) key = decodeKey(force);
  if (!key || splitStartOf(*key) == SplitStart::None) return key;
  // Both parts come in one write; a second part still missing is not waited for.
  std::optional<TermKeyKey> second = decodeKey(false);
  if (second) {
    if (std::optional<TermKeyKey> joined = joinedKey(*key, *second)) return joined;
    heldKey_ = second;
  }
  return key;
}

void KeyDecoder::forceOut() {
  std::string passed;
  filter_.flush(passed);
  pass(passed);
  // Everything is decoded now: what the filter let out (ESC [, ESC ] and
  // the like) would otherwise run on into the bytes after it, which have
  // not been through the filter as part of it.
  while (std::optional<TermKeyKey> key = takeKey(true)) decoded_.push_back(*key);
}

template <typename Accept>
std::optional<TermKeyKey> KeyDecoder::nextKeyWhere(bool force, Accept accept) {
  // The wait that ran out was the string's quiet time when nothing else
  // was waiting.
  const bool quietTimeOver = force && decoded_.empty() && !heldKey_ && bufferedBytes() == 0 &&
                             filter_.waiting() == SequenceFilter::Waiting::String;
  if (force) forceOut();
  for (;;) {
    while (!decoded_.empty()) {
      TermKeyKey key = decoded_.front();
      decoded_.pop_front();
      if (accept(key)) return key;
    }
    while (std::optional<TermKeyKey> key = takeKey(false)) {
      if (accept(*key)) return key;
    }
    if (room() > 0 || bufferedBytes() == 0) break;
    // The buffer is full and what is at its front makes no key yet: it
    // never will, as nothing more fits behind it.
    forceOut();
    if (decoded_.empty()) break;
  }
  if (quietTimeOver) filter_.expire();
  return std::nullopt;
}

std::optional<PcKey> KeyDecoder::nextKey(bool force) {
  std::optional<PcKey> pcKey;
  nextKeyWhere(force, [&](const TermKeyKey& key) {
    pcKey = pcKeyOfTerminalKey(key);
    return pcKey.has_value();
  });
  return pcKey;
}

bool KeyDecoder::nextAnyKey(bool force) {
  return nextKeyWhere(force, [](const TermKeyKey& key) { return isKeyPress(key); }).has_value();
}

std::optional<int> KeyDecoder::pendingWaitMilliseconds() const {
  if (heldKey_ || !decoded_.empty()) return 0;
  if (bufferedBytes() > 0 || filter_.waiting() == SequenceFilter::Waiting::Sequence) {
    return termkey_get_waittime(termKey_);
  }
  if (filter_.waiting() == SequenceFilter::Waiting::String) return quietMilliseconds;
  return std::nullopt;
}

void KeyDecoder::discard() {
  decoded_.clear();
  heldKey_.reset();
  filter_.reset();
  TermKeyKey key{};
  while (termkey_getkey_force(termKey_, &key) == TERMKEY_RES_KEY) {
  }
}

}  // namespace zb::platform
