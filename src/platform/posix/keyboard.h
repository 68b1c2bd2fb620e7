// Keys from the terminal: its file descriptor read without blocking, the
// bytes decoded into PC keys by the KeyDecoder.
//
// The terminal mode (raw mode) is set by the terminal code and never here.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/terminal_charset.h"

namespace zb::platform {

class Keyboard {
 public:
  // The terminal type's entry (or TERM, nullptr for none); charset: the
  // terminal's character set (UTF-8 unless given).
  Keyboard(int fd, const TerminfoEntry& entry, const TerminalCharset& charset = {})
      : fd_(fd), decoder_(entry), charset_(charset) {}
  Keyboard(int fd, const char* term, const TerminalCharset& charset = {})
      : Keyboard(fd, TerminfoEntry(term), charset) {}

  // Reads whatever the terminal has sent, without blocking, as far as the
  // decoder has room; false when the terminal is gone (end of file or an
  // error other than EAGAIN/EINTR). A descriptor with nothing to read
  // (also a non-blocking one) is not gone.
  bool readAvailable();
  // The next complete key that a PC keyboard has, if one is buffered. With
  // force (the wait has run out), a partial sequence is taken as complete
  // (a lone Esc) or dropped.
  std::optional<PcKey> nextKey(bool force) { return decoder_.nextKey(force); }
  // Milliseconds to wait before forcing, when something incomplete is
  // buffered (asked after nextKey(false) has given nothing).
  std::optional<int> pendingWaitMilliseconds() const { return decoder_.pendingWaitMilliseconds(); }
  // Keys that the terminal held before it was raw, read for the keyboard
  // as raw mode reads them, in the terminal's character set (at most what
  // an empty decoder takes).
  void takeTypedBeforeRawMode(std::string_view bytes) { pushTyped(bytes); }
  // Drops everything buffered and everything the terminal has sent so far
  // (typed-ahead keys).
  void discard();
  // Takes the next key of any kind (also one to be ignored, but no
  // terminal report); for "hit any key".
  bool nextAnyKey(bool force) { return decoder_.nextAnyKey(force); }

 private:
  enum class ReadResult { Bytes, Nothing, Gone };
  // One read of what the terminal has sent, if anything is waiting.
  ReadResult readOnce();
  // Bytes as the terminal sent them to the decoder, which reads UTF-8.
  void pushTyped(std::string_view bytes);

  // The room in the key queue below which it is not refilled.
  static constexpr std::size_t refillRoom = 1024;

  int fd_;
  KeyDecoder decoder_;
  TerminalCharset charset_;
  std::string converted_;  // typed bytes in UTF-8, for the decoder
};

}  // namespace zb::platform
