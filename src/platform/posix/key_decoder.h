// Keys from the terminal's bytes: one state machine over the bytes frames
// each escape sequence (ECMA-48: CSI is ESC [ or 9Bh, parameter bytes
// 30h-3Fh, intermediates 20h-2Fh, a final byte 40h-7Eh; SS3 is ESC O or 8Fh
// and one final byte; the strings OSC, DCS, SOS, PM and APC, ESC ] P X ^ _
// or their 8-bit forms, run to BEL or ST and are skipped unstored), decodes
// it as it ends, and names each key as the PC key of the same name. Every
// sequence is bounded; malformed, over-long and unknown ones are dropped
// whole, silently, and so are terminal reports.
//
// Pure decoding: bytes in, keys out, time only as the caller's word that a
// wait has run out. The terminal's file descriptor is read by the Keyboard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/key_sequences.h"
#include "platform/posix/terminfo_keys.h"
#include "platform/utf8.h"

namespace zb::platform {

// The decoded keys not yet taken, first in first out: a ring that grows
// when full (a few keys more than the decoder's room can come from the
// bytes of one sequence).
class KeyQueue {
 public:
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  const TerminalKey& front() const { return slots_[head_]; }
  void push_back(const TerminalKey& key) {
    if (count_ == slots_.size()) grow();
    slots_[(head_ + count_) & (slots_.size() - 1)] = key;
    ++count_;
  }
  void pop_front() {
    head_ = (head_ + 1) & (slots_.size() - 1);
    --count_;
  }
  void clear() { head_ = count_ = 0; }

 private:
  void grow() {
    std::vector<TerminalKey> larger(slots_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i) larger[i] = slots_[(head_ + i) & (slots_.size() - 1)];
    slots_ = std::move(larger);
    head_ = 0;
  }
  std::vector<TerminalKey> slots_ = std::vector<TerminalKey>(8192);  // a power of two
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

class KeyDecoder {
 public:
  // term: the TERM value, or nullptr for none (then only the forms that
  // terminals commonly send are known). The entry's own key strings count
  // where they differ from those forms.
  explicit KeyDecoder(const char* term) : KeyDecoder(TerminfoEntry(term)) {}
  explicit KeyDecoder(const TerminfoEntry& entry);

  // How many bytes push() takes now; more once keys have been taken.
  std::size_t room() const;
  // Takes bytes as the terminal sent them, up to room(); returns how many.
  std::size_t push(std::string_view bytes);
  // The next complete key that a PC keyboard has, if one is decoded; the
  // others are consumed silently. force: the wait that
  // pendingWaitMilliseconds() asked for has run out without a byte, so a
  // partial sequence is taken as complete (a lone Esc) or dropped.
  std::optional<PcKey> nextKey(bool force);
  // Takes the next key of any kind (also one to be ignored, but no
  // terminal report); for "hit any key".
  bool nextAnyKey(bool force);
  // Milliseconds to wait for more bytes before forcing, when something
  // incomplete is held (asked after nextKey(false) has given nothing).
  std::optional<int> pendingWaitMilliseconds() const;
  // Drops everything buffered.
  void discard();

 private:
  enum class State : std::uint8_t {
    Ground,
    Escape,         // after ESC (and perhaps a second ESC: Alt)
    Csi,            // in a CSI
    Ss3,            // after SS3, in its parameters
    LinuxFunction,  // after the Linux console's CSI [
    StringStart,    // after ESC and a string's introducer
    String,         // in a string
    StringEscape,   // after ESC in a string
    MousePayload,   // the three coordinates of an old-style mouse report
    Matching,       // in one of the terminfo entry's own key strings
  };

  // The entry's key strings that the common forms do not read alike.
  void keepOwnKeys(std::vector<TerminfoKey> keys);
  // Takes one byte; false when the byte ended the sequence it was in
  // without being part of it, and must be taken again.
  bool take(std::uint8_t byte);
  void takeAll(std::string_view bytes);
  bool takeInGround(std::uint8_t byte);
  bool takeInEscape(std::uint8_t byte);
  bool takeInCsi(std::uint8_t byte);
  bool takeInSs3(std::uint8_t byte);
  bool takeInString(std::uint8_t byte);
  bool takeInMousePayload(std::uint8_t byte);
  bool takeInMatching(std::uint8_t byte);
  // Begins a sequence (or the ground state) with nothing held; Alt from an
  // ESC in front stays. toGround() drops that too.
  void startSequence(State state, bool eightBit);
  void toGround();
  // A CSI or SS3 ends unfinished: ESC [ or ESC O with nothing after them is
  // Alt-[ or Alt-O.
  void endBareIntroducer();
  void keep(std::uint8_t byte);
  void finishCsi(std::uint8_t finalByte);
  // The wait has run out: what is held is taken as complete or dropped.
  void flush();
  void emit(TerminalKey key);
  // A byte of a typed character of several bytes; false when it breaks off
  // the unfinished one and must be taken again.
  bool takeCharacterByte(std::uint8_t byte);
  Modifiers altHeld() const { return altPrefix_ ? modifier::alt : modifier::none; }
  // Whether a terminfo key string longer than `bytes` begins with them;
  // exact: the key whose string `bytes` are (&unmatched_ for one that is
  // not the entry's own), else nullptr.
  bool startsTerminfoKey(std::string_view bytes, const TerminalKey** exact) const;
  // A key string ends: the entry's own key, or else the held bytes go to
  // the common forms. False in the second case.
  bool endMatch(const TerminalKey* exact);
  void replayHeld();

  template <typename Accept>
  std::optional<TerminalKey> nextWhere(bool force, Accept accept);

  State state_ = State::Ground;
  std::string held_;  // the parameter bytes of a CSI or SS3, or a key string so far
  std::size_t bodyLength_ = 0;
  bool overLong_ = false;
  bool malformed_ = false;  // an intermediate byte: dropped at its end
  bool eightBit_ = false;   // the sequence began with a C1 byte
  bool altPrefix_ = false;  // ESC before the sequence or key: Alt with it
  std::uint8_t stringIntroducer_ = 0;
  utf8::Decoder utf8_;  // a typed character so far
  bool altCharacter_ = false;
  int mouseCharacters_ = 0;
  bool mouseContinuation_ = false;
  // The entry's key strings, when some differ from the common forms.
  std::vector<TerminfoKey> terminfoKeys_;
  bool matchingAllowed_ = true;  // not while held bytes go to the common forms
  static constexpr TerminalKey unmatched_{};
  KeyQueue decoded_;
  // The key of each 7-bit byte in the ground state, and whether the byte
  // may take that way: not ESC, and not the start of one of the entry's
  // own key strings. A paste is mostly such bytes.
  std::array<TerminalKey, 0x80> groundKeys_{};
  std::array<bool, 0x80> plainInGround_{};
};

}  // namespace zb::platform
