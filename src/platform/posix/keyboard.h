// Keys from the terminal: its byte sequences decoded with libtermkey, and
// each decoded key named as the PC key of the same name (the character
// byte, or the scan code of the extended key).
//
// The file descriptor is read here, without blocking; the terminal mode
// (raw mode) is set by the terminal code and never by libtermkey.
#pragma once

#include <termkey.h>

#include <cstddef>
#include <optional>

#include "platform/platform.h"

namespace zb::platform {

// The PC key of one decoded terminal key; none for a key that no PC
// keyboard has and for a terminal's report.
std::optional<PcKey> pcKeyOfTerminalKey(const TermKeyKey& key);

class Keyboard {
 public:
  // term: the TERM value, or nullptr for none (then only the usual CSI and
  // SS3 forms are known). Throws std::runtime_error when libtermkey cannot
  // be set up.
  explicit Keyboard(int fd, const char* term);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Reads whatever the terminal has sent, without blocking; false when the
  // terminal is gone (end of file or an error other than EAGAIN/EINTR).
  bool readAvailable();
  // The next complete key that a PC keyboard has, if one is buffered; the
  // others are consumed silently. With force, a partial sequence (a
  // lone Esc) is taken as complete.
  std::optional<PcKey> nextKey(bool force);
  // Milliseconds to wait before forcing, when a partial sequence is
  // buffered (asked after nextKey(false) has given nothing).
  std::optional<int> pendingWaitMilliseconds();
  // Drops everything buffered and everything the terminal has sent so far
  // (typed-ahead keys).
  void discard();
  // Takes the next key of any kind (also one to be ignored, but no
  // terminal report); for "hit any key".
  bool nextAnyKey(bool force);

 private:
  // One key from libtermkey; rxvt's Ctrl forms of the editing and function
  // keys come back as those keys with Ctrl.
  std::optional<TermKeyKey> decodeKey(bool force);
  // The next key, with the two-part sequences that libtermkey splits
  // (rxvt's Ctrl-arrows, the Linux console's F1-F5) joined again.
  std::optional<TermKeyKey> takeKey(bool force);
  std::size_t bufferedBytes() const;

  int fd_;
  TermKey* termKey_;
  // A key decoded while looking for the second part of a split sequence.
  std::optional<TermKeyKey> heldKey_;
};

}  // namespace zb::platform
