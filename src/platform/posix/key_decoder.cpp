#include "platform/posix/key_decoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/pc_keyboard.h"

namespace zb::platform {

namespace {

constexpr int shiftKey = TERMKEY_KEYMOD_SHIFT;
constexpr int altKey = TERMKEY_KEYMOD_ALT;
constexpr int ctrlKey = TERMKEY_KEYMOD_CTRL;

struct SymbolRow {
  TermKeySym symbol;
  NamedKey key;
};

// The named keys as PC keys. A Backspace key sends 7Fh, which libtermkey
// calls Backspace or DEL (by the terminfo entry), or 08h, which comes as
// Ctrl-H. VT220's Find and Select sit where the PC has Home and End.
// Without a terminfo entry the keypad's Enter is a key of its own.
constexpr std::array<SymbolRow, 19> symbolTable{{
    {TERMKEY_SYM_BACKSPACE, NamedKey::Backspace}, {TERMKEY_SYM_DEL, NamedKey::Backspace},
    {TERMKEY_SYM_TAB, NamedKey::Tab},             {TERMKEY_SYM_ENTER, NamedKey::Enter},
    {TERMKEY_SYM_KPENTER, NamedKey::KeypadEnter}, {TERMKEY_SYM_ESCAPE, NamedKey::Escape},
    {TERMKEY_SYM_SPACE, NamedKey::Space},         {TERMKEY_SYM_UP, NamedKey::Up},
    {TERMKEY_SYM_DOWN, NamedKey::Down},           {TERMKEY_SYM_LEFT, NamedKey::Left},
    {TERMKEY_SYM_RIGHT, NamedKey::Right},         {TERMKEY_SYM_HOME, NamedKey::Home},
    {TERMKEY_SYM_FIND, NamedKey::Home},           {TERMKEY_SYM_END, NamedKey::End},
    {TERMKEY_SYM_SELECT, NamedKey::End},          {TERMKEY_SYM_INSERT, NamedKey::Insert},
    {TERMKEY_SYM_DELETE, NamedKey::Delete},       {TERMKEY_SYM_PAGEUP, NamedKey::PageUp},
    {TERMKEY_SYM_PAGEDOWN, NamedKey::PageDown},
}};

// xterm's terminfo names F1-F12 with modifiers F13 and up, twelve for each
// set of modifiers, in this order.
constexpr std::array<int, 5> xtermFunctionKeySets{shiftKey, ctrlKey, ctrlKey | shiftKey, altKey,
                                                  altKey | shiftKey};

Modifiers modifiersOf(int termKeyModifiers) {
  return static_cast<Modifiers>(((termKeyModifiers & shiftKey) ? modifier::shift : 0) |
                                ((termKeyModifiers & altKey) ? modifier::alt : 0) |
                                ((termKeyModifiers & ctrlKey) ? modifier::ctrl : 0));
}

std::optional<PcKey> pcKeyOfTerminalCharacter(long codePoint, int modifiers) {
  if (codePoint < 0 || codePoint > 0x10FFFF) return characterOutsideCodePage;
  // libtermkey calls NUL Ctrl-space: the terminal sends it for Ctrl-2 and
  // Ctrl-@ too.
  if (codePoint == ' ' && modifiers == ctrlKey) return scanKey(scan::ctrl2);
  return pcKeyOfCharacter(static_cast<char32_t>(codePoint), modifiersOf(modifiers));
}

std::optional<PcKey> pcKeyOfSymbol(TermKeySym symbol, int modifiers) {
  for (const SymbolRow& row : symbolTable) {
    if (row.symbol == symbol) return pcKeyOf(row.key, modifiersOf(modifiers));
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
  return pcKeyOf(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + number - 1),
                 modifiersOf(modifiers));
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
      return pcKeyOfTerminalCharacter(key.code.codepoint, key.modifiers);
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
