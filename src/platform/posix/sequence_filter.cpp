#include "platform/posix/sequence_filter.h"

#include <algorithm>
#include <cstdint>

namespace zb::platform {

namespace {

constexpr unsigned char bel = 0x07, can = 0x18, sub = 0x1A, esc = 0x1B;
constexpr unsigned char c1Ss3 = 0x8F, c1Csi = 0x9B, c1St = 0x9C;

// ESC's introducers of the strings OSC, DCS, SOS, PM and APC.
bool introducesString(unsigned char byte) {
  return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}
// Their 8-bit forms.
bool isC1StringIntroducer(unsigned char byte) {
  return byte == 0x90 || byte == 0x98 || byte == 0x9D || byte == 0x9E || byte == 0x9F;
}

bool isParameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// The continuation bytes that follow a lead byte, counted as the decoder
// counts them (it also knows the old five- and six-byte forms), so that both
// agree on whether a byte 80h-9Fh is part of a character or a C1 control.
int continuationsAfter(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF7) return 3;
  if (lead >= 0xF8 && lead <= 0xFB) return 4;
  if (lead >= 0xFC && lead <= 0xFD) return 5;
  return 0;
}

// A CSI's parameters as the decoder reads them: numbers separated by ';'
// (other parameter bytes inside a number are skipped).
struct CsiParameters {
  unsigned char marker = 0;  // a private marker < = > ? before the first
  std::size_t count = 0;     // as the decoder counts them
  std::size_t separators = 0;
  std::size_t longestNumber = 0;  // in digits
  bool firstPresent = false;
  long first = 0;
  bool thirdPresent = false;
};

CsiParameters parametersOf(std::string_view body) {
  CsiParameters parameters;
  if (!body.empty() && body.front() >= '<' && body.front() <= '?') {
    parameters.marker = static_cast<unsigned char>(body.front());
    body.remove_prefix(1);
  }
  std::size_t index = 0;
  std::size_t digits = 0;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      ++digits;
      parameters.longestNumber = std::max(parameters.longestNumber, digits);
      if (index == 0) {
        parameters.firstPresent = true;
        if (digits <= 9) parameters.first = parameters.first * 10 + (c - '0');
      }
      if (index == 2) parameters.thirdPresent = true;
    } else if (c == ';') {
      ++parameters.separators;
      ++index;
      digits = 0;
    }
  }
  parameters.count = parameters.separators + (digits > 0 ? 1 : 0);
  return parameters;
}

// Whether the decoder can read this CSI safely. It keeps 16 parameters,
// reads numbers into a long, indexes its cursor-key table with the final
// byte and any private marker together, and takes the key number of
// CSI u and of CSI 27;m;k ~ without looking whether it is there.
bool decoderCanRead(const CsiParameters& parameters, unsigned char finalByte) {
  if (parameters.separators > 15) return false;
  if (parameters.longestNumber > 9) return false;
  if (parameters.marker != 0 && finalByte >= 'A' && finalByte <= 'Z' && finalByte != 'M' &&
      !(finalByte == 'R' && parameters.marker == '?')) {
    return false;
  }
  if (finalByte == 'u' || finalByte == '~') {
    if (!parameters.firstPresent) return false;
    if (finalByte == '~' && parameters.first == 27 && !parameters.thirdPresent) return false;
  }
  return true;
}

}  // namespace

void SequenceFilter::push(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    while (!take(byte, out)) {
    }
  }
}

bool SequenceFilter::take(unsigned char byte, std::string& out) {
  switch (state_) {
    case State::Ground:
      return takeInGround(byte, out);
    case State::Escape:
      return takeInEscape(byte, out);
    case State::Csi:
      return takeInCsi(byte, out);
    case State::Ss3:
      return takeInSs3(byte, out);
    case State::StringStart:
      // More than ESC and the introducer: a string, not an Alt key.
      held_.clear();
      state_ = State::String;
      return takeInString(byte);
    case State::String:
    case State::StringEscape:
      return takeInString(byte);
    case State::MousePayload:
      if (--mouseBytesLeft_ == 0) state_ = State::Ground;
      return true;
  }
  return true;
}

bool SequenceFilter::takeInGround(unsigned char byte, std::string& out) {
  if (utf8Continuations_ > 0 && byte >= 0x80 && byte <= 0xBF) {
    --utf8Continuations_;
    out += static_cast<char>(byte);
    return true;
  }
  utf8Continuations_ = 0;
  if (byte == esc) {
    startSequence(State::Escape, byte);
  } else if (byte == c1Csi) {
    startSequence(State::Csi, byte);
  } else if (byte == c1Ss3) {
    startSequence(State::Ss3, byte);
  } else if (isC1StringIntroducer(byte)) {
    eightBitString_ = true;
    state_ = State::String;
  } else {
    utf8Continuations_ = continuationsAfter(byte);
    out += static_cast<char>(byte);
  }
  return true;
}

void SequenceFilter::startSequence(State state, unsigned char byte) {
  held_.assign(1, static_cast<char>(byte));
  prefix_ = 0;
  bodyLength_ = 0;
  overLong_ = false;
  malformed_ = false;
  eightBitString_ = false;
  state_ = state;
}

bool SequenceFilter::takeInEscape(unsigned char byte, std::string& out) {
  // held_ is ESC, or two of them.
  const bool startsSequence =
      byte == esc || byte == c1Csi || byte == c1Ss3 || isC1StringIntroducer(byte);
  if (startsSequence) {
    // This ESC is Alt for the key that follows; one is enough.
    if (byte == esc) {
      held_.assign(2, static_cast<char>(esc));
      return true;
    }
    takeInGround(byte, out);
    if (state_ == State::String) {
      held_.clear();  // a string, dropped with its prefix
      return true;
    }
    held_.insert(0, 1, static_cast<char>(esc));
    prefix_ = 1;
    return true;
  }
  prefix_ = held_.size() - 1;
  if (byte == '[') {
    held_ += static_cast<char>(byte);
    state_ = State::Csi;
    return true;
  }
  if (byte == 'O') {
    held_ += static_cast<char>(byte);
    state_ = State::Ss3;
    return true;
  }
  if (introducesString(byte)) {
    held_ += static_cast<char>(byte);
    eightBitString_ = false;
    state_ = State::StringStart;
    return true;
  }
  if (byte == can || byte == sub) {
    drop();  // cancelled
    return true;
  }
  // Alt with a key: the ESC goes on in front of the key's bytes.
  out += held_;
  held_.clear();
  state_ = State::Ground;
  return false;
}

std::size_t SequenceFilter::introducerEnd() const {
  return prefix_ + (static_cast<unsigned char>(held_[prefix_]) == esc ? 2 : 1);
}

bool SequenceFilter::isEscapeAndOneByte() const {
  return static_cast<unsigned char>(held_[prefix_]) == esc && held_.size() == prefix_ + 2;
}

void SequenceFilter::keep(unsigned char byte) {
  // Room for up to three bytes of introducer and one final byte.
  if (++bodyLength_ > maxSequenceBytes - 4) overLong_ = true;
  if (!overLong_ && !malformed_) held_ += static_cast<char>(byte);
}

bool SequenceFilter::takeInCsi(unsigned char byte, std::string& out) {
  if (isParameter(byte) && !malformed_) {
    keep(byte);
    return true;
  }
  if (isIntermediate(byte) || isParameter(byte)) {
    // Dropped at its end; kept no further, but counted.
    keep(byte);
    malformed_ = true;
    return true;
  }
  if (isFinal(byte)) {
    finishCsi(byte, out);
    return true;
  }
  if (byte == can || byte == sub) {
    drop();
    return true;
  }
  // A byte that cannot be part of a CSI ends it unfinished; it is then a
  // key of its own.
  drop();
  return false;
}

void SequenceFilter::finishCsi(unsigned char finalByte, std::string& out) {
  if (overLong_ || malformed_) {
    drop();
    return;
  }
  const CsiParameters parameters = parametersOf(std::string_view(held_).substr(introducerEnd()));
  if (finalByte == 'M' && parameters.marker == 0 && parameters.count < 3) {
    // An old-style mouse report: three raw bytes follow, which are no keys.
    drop();
    mouseBytesLeft_ = 3;
    state_ = State::MousePayload;
    return;
  }
  if (!decoderCanRead(parameters, finalByte)) {
    drop();
    return;
  }
  out += held_;
  out += static_cast<char>(finalByte);
  held_.clear();
  state_ = State::Ground;
}

bool SequenceFilter::takeInSs3(unsigned char byte, std::string& out) {
  if (isFinal(byte) && held_.size() == introducerEnd()) {
    out += held_;
    out += static_cast<char>(byte);
    held_.clear();
    state_ = State::Ground;
    return true;
  }
  if (isParameter(byte)) {
    // Old terminals put a modifier between ESC O and the final byte; the
    // decoder cannot read that.
    keep(byte);
    return true;
  }
  if (isFinal(byte)) {
    drop();
    return true;
  }
  const bool cancel = byte == can || byte == sub;
  if (!cancel && isEscapeAndOneByte()) {
    // ESC O and a byte that no SS3 has: Alt-O, then that key. The decoder
    // reads one byte after ESC O at most, so this is safe, as ESC [ is not.
    out += held_;
    held_.clear();
  }
  drop();
  return cancel;
}

bool SequenceFilter::takeInString(unsigned char byte) {
  if (state_ == State::StringEscape) {
    if (byte == '\\') {
      state_ = State::Ground;  // ST
      return true;
    }
    // ESC that does not end the string starts something else: the string
    // was never finished.
    startSequence(State::Escape, esc);
    return false;
  }
  if (byte == bel || byte == can || byte == sub || (byte == c1St && eightBitString_)) {
    state_ = State::Ground;
  } else if (byte == esc) {
    state_ = State::StringEscape;
  }
  return true;
}

void SequenceFilter::drop() {
  held_.clear();
  prefix_ = 0;
  bodyLength_ = 0;
  overLong_ = false;
  malformed_ = false;
  state_ = State::Ground;
}

void SequenceFilter::flush(std::string& out) {
  // The decoder takes an unfinished character as one invalid one: bytes
  // 80h-BFh after this are not part of it.
  utf8Continuations_ = 0;
  switch (state_) {
    case State::Escape:
    case State::StringStart:
      out += held_;  // Esc, Alt-Esc, or Alt with [ O ] P X ^ _
      drop();
      return;
    case State::Csi:
    case State::Ss3:
      if (overLong_) return;  // like a string: only quiet ends it
      if (isEscapeAndOneByte()) {
        out += held_;  // Alt-[ or Alt-O
      }
      drop();
      return;
    case State::MousePayload:
      state_ = State::Ground;
      return;
    case State::StringEscape:
      // ESC as the last byte of an unfinished string: the Esc key.
      startSequence(State::Escape, esc);
      flush(out);
      return;
    case State::Ground:
    case State::String:
      return;
  }
}

void SequenceFilter::expire() {
  if (state_ == State::String || state_ == State::StringEscape ||
      ((state_ == State::Csi || state_ == State::Ss3) && overLong_)) {
    drop();
  }
}

SequenceFilter::Waiting SequenceFilter::waiting() const {
  switch (state_) {
    case State::Ground:
      return Waiting::Nothing;
    case State::String:
      return Waiting::String;
    case State::Csi:
    case State::Ss3:
      return overLong_ ? Waiting::String : Waiting::Sequence;
    default:
      return Waiting::Sequence;
  }
}

void SequenceFilter::reset() {
  drop();
  utf8Continuations_ = 0;
  mouseBytesLeft_ = 0;
  eightBitString_ = false;
}

}  // namespace zb::platform
