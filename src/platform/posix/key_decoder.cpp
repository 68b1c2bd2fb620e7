#include "platform/posix/key_decoder.h"

#include <algorithm>
#include <utility>

namespace zb::platform {

namespace {

constexpr std::uint8_t bel = 0x07, can = 0x18, sub = 0x1A, esc = 0x1B;
constexpr std::uint8_t c1Ss3 = 0x8F, c1Csi = 0x9B, c1St = 0x9C;

// ESC's introducers of the strings OSC, DCS, SOS, PM and APC.
bool introducesString(std::uint8_t byte) {
  return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}
// Their 8-bit forms.
bool isC1StringIntroducer(std::uint8_t byte) {
  return byte == 0x90 || byte == 0x98 || byte == 0x9D || byte == 0x9E || byte == 0x9F;
}

bool isParameter(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isCancel(std::uint8_t byte) { return byte == can || byte == sub; }

// The most parameter and intermediate bytes of a sequence that are kept: a
// longer one is skipped to its final byte and dropped.
constexpr std::size_t maxSequenceBytes = 64;
// Keys decoded and not yet taken: room for a long paste between two looks
// at the keyboard.
constexpr std::size_t maxDecodedKeys = 4096;
// How long the rest of a key's sequence may take to come: a terminal sends
// it in one write, so only a slow link parts it; a person typing Esc and
// then another key is slower.
constexpr int keyWaitMilliseconds = 50;
// How long a string (or an over-long sequence) may stay open without a byte
// before it is dropped: longer than the gaps inside a terminal's reply or a
// paste that comes over a slow link, shorter than the time in which a person
// notices that keys do nothing. Esc ends it at once.
constexpr int quietMilliseconds = 500;

const TerminalKey outsideCodePage{TerminalKey::Kind::Key, characterOutsideCodePage};

// Whether a row of old-style mouse coordinates follows CSI M: no marker and
// fewer than three parameters (CSI b;x;y M is a whole report).
bool startsMouseCoordinates(const SequenceParameters& parameters) {
  return parameters.marker == 0 && parameters.count < 3;
}

}  // namespace

KeyDecoder::KeyDecoder(const TerminfoEntry& entry) {
  std::vector<TerminfoKey> keys = terminfoKeys(entry);
  if (!keys.empty()) keepOwnKeys(std::move(keys));
  for (std::uint8_t byte = 0; byte < 0x80; ++byte) {
    groundKeys_[byte] = terminalKeyOfByte(byte, modifier::none);
    const char first = static_cast<char>(byte);
    plainInGround_[byte] = byte != esc && groundKeys_[byte].kind != TerminalKey::Kind::Report &&
                           (byte >= 0x20 || terminfoKeys_.empty() ||
                            !startsTerminfoKey(std::string_view(&first, 1), nullptr));
  }
}

void KeyDecoder::keepOwnKeys(std::vector<TerminfoKey> keys) {
  // The entry's key strings count where the common forms do not read them
  // as one complete key, or read them as another key. Then they are
  // matched before the common forms, all of them (the longest string
  // wins), and the bytes of a string that is not the entry's own go on to
  // the common forms.
  KeyDecoder common{TerminfoEntry()};
  bool anyOwn = false;
  for (TerminfoKey& key : keys) {
    common.discard();
    common.takeAll(key.bytes);
    // (Reports never reach decoded_.)
    const bool complete = common.state_ == State::Ground && !common.utf8_.pending() &&
                          common.decoded_.size() == 1;
    key.own = !complete || (key.certain && common.decoded_.front() != key.key);
    anyOwn = anyOwn || key.own;
  }
  if (anyOwn) terminfoKeys_ = std::move(keys);
}

std::size_t KeyDecoder::room() const {
  return decoded_.size() >= maxDecodedKeys ? 0 : maxDecodedKeys - decoded_.size();
}

std::size_t KeyDecoder::push(std::string_view bytes) {
  const std::size_t count = std::min(bytes.size(), room());
  takeAll(bytes.substr(0, count));
  return count;
}

void KeyDecoder::takeAll(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    // What takeInGround does with such a byte, without its tests.
    if (state_ == State::Ground && byte < 0x80 && plainInGround_[byte] && !utf8_.pending() &&
        !altCharacter_) {
      decoded_.push_back(groundKeys_[byte]);
      continue;
    }
    while (!take(byte)) {
    }
  }
}

bool KeyDecoder::take(std::uint8_t byte) {
  switch (state_) {
    case State::Ground:
      return takeInGround(byte);
    case State::Escape:
      return takeInEscape(byte);
    case State::Csi:
      return takeInCsi(byte);
    case State::Ss3:
      return takeInSs3(byte);
    case State::LinuxFunction:
      toGround();
      if (byte >= 'A' && byte <= 'E') {
        emit(keyOfLinuxFunctionKey(byte, modifier::none));
        return true;
      }
      return false;
    case State::StringStart:
    case State::String:
    case State::StringEscape:
      return takeInString(byte);
    case State::MousePayload:
      return takeInMousePayload(byte);
    case State::Matching:
      return takeInMatching(byte);
  }
  return true;
}

void KeyDecoder::toGround() {
  startSequence(State::Ground, false);
  altPrefix_ = false;
}

void KeyDecoder::startSequence(State state, bool eightBit) {
  held_.clear();
  bodyLength_ = 0;
  overLong_ = false;
  malformed_ = false;
  eightBit_ = eightBit;
  state_ = state;
}

void KeyDecoder::endBareIntroducer() {
  // ESC [ and ESC O with nothing after them: Alt-[ and Alt-O.
  if (!eightBit_ && bodyLength_ == 0) {
    emit(terminalKeyOfCharacter(state_ == State::Csi ? U'[' : U'O', modifier::alt));
  }
  toGround();
}

void KeyDecoder::emit(TerminalKey key) {
  if (key.kind != TerminalKey::Kind::Report) decoded_.push_back(key);
}

bool KeyDecoder::takeCharacterByte(std::uint8_t byte) {
  const utf8::Decoder::Step step = utf8_.take(byte);
  if (step == utf8::Decoder::Step::Pending) return true;
  // An invalid character, or one that a sequence or another character
  // breaks off, is a key outside the code page.
  emit(step == utf8::Decoder::Step::Character
           ? terminalKeyOfCharacter(utf8_.character(), altCharacter_ ? modifier::alt : modifier::none)
           : outsideCodePage);
  altCharacter_ = false;
  return step != utf8::Decoder::Step::Broken;
}

bool KeyDecoder::takeInGround(std::uint8_t byte) {
  if (utf8_.pending()) return takeCharacterByte(byte);
  if (!terminfoKeys_.empty() && matchingAllowed_ && (byte < 0x20 || (byte >= 0x80 && byte <= 0x9F))) {
    const auto first = static_cast<char>(byte);
    if (startsTerminfoKey(std::string_view(&first, 1), nullptr)) {
      startSequence(State::Matching, false);
      held_.assign(1, first);
      return true;
    }
  }
  // In the ground state nothing is held and no ESC is in front.
  if (byte == esc) {
    startSequence(State::Escape, false);
  } else if (byte == c1Csi) {
    startSequence(State::Csi, true);
  } else if (byte == c1Ss3) {
    startSequence(State::Ss3, true);
  } else if (isC1StringIntroducer(byte)) {
    startSequence(State::String, true);
  } else if (byte < 0x80) {
    emit(terminalKeyOfByte(byte, altCharacter_ ? modifier::alt : modifier::none));
    altCharacter_ = false;
  } else {
    return takeCharacterByte(byte);
  }
  return true;
}

bool KeyDecoder::takeInEscape(std::uint8_t byte) {
  if (byte == esc) {
    altPrefix_ = true;  // ESC before a key is Alt with it; one is enough
    return true;
  }
  if (byte == '[') {
    startSequence(State::Csi, false);
  } else if (byte == 'O') {
    startSequence(State::Ss3, false);
  } else if (introducesString(byte)) {
    stringIntroducer_ = byte;
    startSequence(State::StringStart, false);
  } else if (byte == c1Csi) {
    startSequence(State::Csi, true);
  } else if (byte == c1Ss3) {
    startSequence(State::Ss3, true);
  } else if (isC1StringIntroducer(byte)) {
    startSequence(State::String, true);  // a string, dropped with its ESC
  } else if (isCancel(byte)) {
    toGround();  // cancelled
  } else if (byte < 0x80) {
    emit(terminalKeyOfByte(byte, modifier::alt));
    toGround();
  } else {
    // Alt with a character of several bytes.
    toGround();
    altCharacter_ = true;
    return false;
  }
  return true;
}

void KeyDecoder::keep(std::uint8_t byte) {
  if (++bodyLength_ > maxSequenceBytes) overLong_ = true;
  if (!overLong_ && !malformed_) held_ += static_cast<char>(byte);
}

bool KeyDecoder::takeInCsi(std::uint8_t byte) {
  if (isParameter(byte)) {
    keep(byte);
    return true;
  }
  if (isIntermediate(byte)) {
    // rxvt ends its Shift forms with $, which is an intermediate byte.
    if (byte == '$' && !malformed_ && !overLong_) {
      if (std::optional<TerminalKey> key = keyOfRxvtShift(parseParameters(held_), altHeld())) {
        emit(*key);
        toGround();
        return true;
      }
    }
    keep(byte);
    malformed_ = true;  // dropped at its end; kept no further, but counted
    return true;
  }
  if (isFinal(byte)) {
    finishCsi(byte);
    return true;
  }
  toGround();
  // A byte that cannot be part of a CSI ends it unfinished; it is then a
  // key of its own, unless it cancels the sequence.
  return isCancel(byte);
}

void KeyDecoder::finishCsi(std::uint8_t finalByte) {
  if (overLong_ || malformed_) {
    toGround();
    return;
  }
  const SequenceParameters parameters = parseParameters(held_);
  if (finalByte == 'M' && startsMouseCoordinates(parameters)) {
    // An old-style mouse report: three coordinates follow, which are no keys.
    toGround();
    state_ = State::MousePayload;
    mouseCharacters_ = 3;
    mouseContinuation_ = false;
    return;
  }
  if (finalByte == '[' && held_.empty()) {
    toGround();
    state_ = State::LinuxFunction;  // the Linux console's F1-F5: a letter follows
    return;
  }
  emit(keyOfCsi(parameters, finalByte, altHeld()));
  toGround();
}

bool KeyDecoder::takeInSs3(std::uint8_t byte) {
  if (isParameter(byte)) {
    // Old terminals put a modifier between SS3 and the final byte.
    keep(byte);
    return true;
  }
  const bool bare = bodyLength_ == 0 && !eightBit_;
  if (isFinal(byte)) {
    const std::optional<TerminalKey> key =
        overLong_ ? std::nullopt : keyOfSs3(parseParameters(held_), byte, altHeld());
    // A key, or a sequence that no key sends: dropped whole.
    if (key || !bare) {
      if (key) emit(*key);
      toGround();
      return true;
    }
  } else if (isCancel(byte)) {
    toGround();
    return true;
  }
  // ESC O and a byte that no SS3 has: Alt-O, then that byte.
  endBareIntroducer();
  return false;
}

bool KeyDecoder::takeInString(std::uint8_t byte) {
  if (state_ == State::StringStart) state_ = State::String;  // a string, not an Alt key
  if (state_ == State::StringEscape) {
    if (byte == '\\') {
      toGround();  // ST
      return true;
    }
    // ESC that does not end the string starts something else: the string
    // was never finished.
    toGround();
    startSequence(State::Escape, false);
    return false;
  }
  if (byte == bel || isCancel(byte) || (byte == c1St && eightBit_)) {
    toGround();
  } else if (byte == esc) {
    state_ = State::StringEscape;
  }
  return true;
}

bool KeyDecoder::takeInMousePayload(std::uint8_t byte) {
  // In UTF-8 coordinate mode a coordinate past 95 is a two-byte character.
  if (mouseContinuation_) {
    mouseContinuation_ = false;
    const bool part = utf8::isContinuation(byte);
    if (--mouseCharacters_ == 0) {
      toGround();
      return part;
    }
    if (part) return true;
  }
  if (utf8::lengthOfLead(byte) == 2) {
    mouseContinuation_ = true;
    return true;
  }
  if (--mouseCharacters_ == 0) toGround();
  return true;
}

bool KeyDecoder::startsTerminfoKey(std::string_view bytes, const TerminalKey** exact) const {
  auto place = std::lower_bound(
      terminfoKeys_.begin(), terminfoKeys_.end(), bytes,
      [](const TerminfoKey& key, std::string_view wanted) { return key.bytes < wanted; });
  if (exact != nullptr) *exact = nullptr;
  if (place == terminfoKeys_.end() || !place->bytes.starts_with(bytes)) return false;
  if (place->bytes.size() == bytes.size()) {
    if (exact != nullptr) *exact = place->own ? &place->key : &unmatched_;
    // Whether a longer one begins with it too.
    ++place;
    return place != terminfoKeys_.end() && place->bytes.starts_with(bytes);
  }
  return true;
}

void KeyDecoder::replayHeld() {
  const std::string bytes = std::move(held_);
  toGround();
  matchingAllowed_ = false;
  takeAll(bytes);
  matchingAllowed_ = true;
}

bool KeyDecoder::endMatch(const TerminalKey* exact) {
  if (exact != nullptr && exact != &unmatched_) {
    emit(*exact);
    toGround();
    return true;
  }
  // Not the entry's own string: the common forms read it.
  replayHeld();
  return false;
}

bool KeyDecoder::takeInMatching(std::uint8_t byte) {
  std::string longer = held_;
  longer += static_cast<char>(byte);
  const TerminalKey* exact = nullptr;
  const bool goesOn = startsTerminfoKey(longer, &exact);
  if (exact != nullptr && !goesOn) {
    held_ = std::move(longer);
    endMatch(exact);
    return true;
  }
  if (goesOn) {
    held_ = std::move(longer);
    return true;
  }
  // The byte leaves every key string: what is held ends here.
  startsTerminfoKey(held_, &exact);
  endMatch(exact);
  return false;
}

void KeyDecoder::flush() {
  switch (state_) {
    case State::Ground:
      if (utf8_.pending()) {
        utf8_.reset();
        emit(outsideCodePage);  // the character never finished
      }
      altCharacter_ = false;
      return;
    case State::Matching: {
      const TerminalKey* exact = nullptr;
      startsTerminfoKey(held_, &exact);
      if (!endMatch(exact)) flush();
      return;
    }
    case State::Escape:
      emit(terminalKeyOf(NamedKey::Escape, altHeld()));  // Esc, or Alt-Esc
      break;
    case State::Csi:
    case State::Ss3:
      endBareIntroducer();
      return;
    case State::StringStart:
      emit(terminalKeyOfCharacter(stringIntroducer_, modifier::alt));  // Alt with ] P X ^ _
      break;
    case State::StringEscape:
      // ESC as the last byte of an unfinished string: the Esc key.
      emit(terminalKeyOf(NamedKey::Escape, modifier::none));
      break;
    case State::String:  // the quiet time is over
    case State::LinuxFunction:
    case State::MousePayload:
      break;
  }
  toGround();
}

template <typename Accept>
std::optional<TerminalKey> KeyDecoder::nextWhere(bool force, Accept accept) {
  if (force) flush();
  while (!decoded_.empty()) {
    const TerminalKey key = decoded_.front();
    decoded_.pop_front();
    if (accept(key)) return key;
  }
  return std::nullopt;
}

std::optional<PcKey> KeyDecoder::nextKey(bool force) {
  std::optional<TerminalKey> key =
      nextWhere(force, [](const TerminalKey& k) { return k.kind == TerminalKey::Kind::Key; });
  if (!key) return std::nullopt;
  return key->key;
}

bool KeyDecoder::nextAnyKey(bool force) {
  // Reports never reach decoded_: every key counts.
  return nextWhere(force, [](const TerminalKey&) { return true; }).has_value();
}

std::optional<int> KeyDecoder::pendingWaitMilliseconds() const {
  if (!decoded_.empty()) return 0;
  switch (state_) {
    case State::Ground:
      if (utf8_.pending()) return keyWaitMilliseconds;
      return std::nullopt;
    case State::String:
      return quietMilliseconds;
    case State::Csi:
    case State::Ss3:
      return overLong_ ? quietMilliseconds : keyWaitMilliseconds;
    default:
      return keyWaitMilliseconds;
  }
}

void KeyDecoder::discard() {
  decoded_.clear();
  toGround();
  utf8_.reset();
  altCharacter_ = false;
  mouseCharacters_ = 0;
  mouseContinuation_ = false;
}

}  // namespace zb::platform
