// Keys from the terminal's bytes: the byte sequences pass the sequence
// filter, are decoded with libtermkey, and each decoded key is named as the
// PC key of the same name (the character byte, or the scan code of the
// extended key).
//
// Pure decoding: bytes in, keys out, time only as the caller's word that a
// wait has run out. The terminal's file descriptor is read by the Keyboard.
#pragma once

#include <termkey.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/posix/sequence_filter.h"

namespace zb::platform {

// The PC key of one decoded terminal key; none for a key that no PC
// keyboard has and for a terminal's report.
std::optional<PcKey> pcKeyOfTerminalKey(const TermKeyKey& key);

class KeyDecoder {
 public:
  // term: the TERM value, or nullptr for none (then only the usual CSI and
  // SS3 forms are known). Throws std::runtime_error when libtermkey cannot
  // be set up.
  explicit KeyDecoder(const char* term);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // How many bytes push() takes now; more once keys have been taken.
  std::size_t room() const;
  // Takes bytes as the terminal sent them, up to room(); returns how many.
  std::size_t push(std::string_view bytes);
  // The next complete key that a PC keyboard has, if one is buffered; the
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
  void pass(const std::string& bytes);
  // The wait has run out: what the filter holds goes on or is dropped, and
  // everything buffered is decoded, a partial sequence as complete.
  void forceOut();
  // One key from libtermkey; rxvt's Ctrl forms of the editing and function
  // keys come back as those keys with Ctrl.
  std::optional<TermKeyKey> decodeKey(bool force);
  // The next key, with the two-part sequences that libtermkey splits
  // (rxvt's Ctrl-arrows, the Linux console's F1-F5) joined again.
  std::optional<TermKeyKey> takeKey(bool force);
  template <typename Accept>
  std::optional<TermKeyKey> nextKeyWhere(bool force, Accept accept);
  std::size_t bufferedBytes() const;

  TermKey* termKey_;
  SequenceFilter filter_;
  // A key decoded while looking for the second part of a split sequence.
  std::optional<TermKeyKey> heldKey_;
  // Keys decoded ahead by forceOut(), in order.
  std::deque<TermKeyKey> decoded_;
};

}  // namespace zb::platform
