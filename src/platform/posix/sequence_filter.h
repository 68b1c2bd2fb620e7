// The guard in front of the key decoder: it passes on plain bytes and only
// well-formed, bounded escape sequences, each one whole, and drops every
// other sequence whole, silently. The decoder behind it (libtermkey) reads
// out of bounds on CSIs with intermediate bytes, with a private marker
// before a cursor-key final, with more than 16 parameters or with a
// missing key number, and it stores control strings whole, so that a long
// unterminated one fills its buffer for good. None of these reach it.
//
// Sequences follow ECMA-48: CSI is ESC [ (or 9Bh), parameter bytes
// 30h-3Fh, intermediate bytes 20h-2Fh, a final byte 40h-7Eh; SS3 is ESC O
// (or 8Fh) and one final byte; OSC, DCS, SOS, PM and APC strings (ESC ] P X
// ^ _, or their 8-bit forms) run to BEL or ST and are never stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zb::platform {

class SequenceFilter {
 public:
  // The most bytes of a sequence that are kept while it is incomplete: a
  // longer one is skipped to its final byte and dropped.
  static constexpr std::size_t maxSequenceBytes = 64;
  // The most bytes one byte pushed can let out at once (what was held, and
  // that byte).
  static constexpr std::size_t maxReleaseBytes = maxSequenceBytes + 1;

  // What the filter waits for when it holds back bytes.
  enum class Waiting : std::uint8_t {
    Nothing,
    Sequence,  // the rest of a short sequence: a key, if it comes soon
    String,    // the end of a string or of an over-long sequence
  };

  // Appends to out what may go on to the decoder.
  void push(std::string_view bytes, std::string& out);
  // The decoder's wait for the rest of a key ran out: an incomplete
  // sequence is dropped, except a lone ESC (the Esc key) and ESC with one
  // byte (an Alt key), which go on. A string stays open.
  void flush(std::string& out);
  // No byte came for the quiet time: a string or an over-long sequence
  // still open is dropped, so that the keys after it work.
  void expire();
  Waiting waiting() const;
  void reset();

 private:
  enum class State : std::uint8_t {
    Ground,
    Escape,        // after ESC
    Csi,           // in a CSI
    Ss3,           // after ESC O
    StringStart,   // after ESC and a string's introducer
    String,        // in a string
    StringEscape,  // after ESC in a string
    MousePayload,  // the three bytes of an old-style mouse report
  };

  // Takes one byte; false when the byte ended the sequence it was in
  // without being part of it, and must be taken again.
  bool take(unsigned char byte, std::string& out);
  bool takeInGround(unsigned char byte, std::string& out);
  bool takeInEscape(unsigned char byte, std::string& out);
  bool takeInCsi(unsigned char byte, std::string& out);
  bool takeInSs3(unsigned char byte, std::string& out);
  bool takeInString(unsigned char byte);
  void finishCsi(unsigned char finalByte, std::string& out);
  void startSequence(State state, unsigned char byte);
  // Keeps one more byte of a CSI or SS3, up to the bound.
  void keep(unsigned char byte);
  // Where the held CSI's or SS3's parameters start: after the prefix and
  // ESC [ or ESC O, or their 8-bit form.
  std::size_t introducerEnd() const;
  // The held sequence is only ESC [ or ESC O (after a prefix).
  bool isEscapeAndOneByte() const;
  void drop();

  State state_ = State::Ground;
  std::string held_;            // the sequence so far (never a string)
  std::size_t bodyLength_ = 0;  // parameter and intermediate bytes so far
  bool overLong_ = false;
  bool malformed_ = false;       // an intermediate byte: dropped at its end
  bool eightBitString_ = false;  // opened by a C1 byte, so also ended by 9Ch
  // ESCs before the sequence in held_: ESC before a key is Alt with it, and
  // one is enough (the decoder takes each further one as another key
  // level, in recursion).
  std::size_t prefix_ = 0;
  int utf8Continuations_ = 0;  // still expected after a UTF-8 lead byte
  int mouseBytesLeft_ = 0;
};

}  // namespace zb::platform
