#include "platform/posix/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

namespace zb::platform {

Keyboard::ReadResult Keyboard::readOnce() {
  std::array<char, 4096> chunk;
  for (;;) {
    // An 8-bit set's characters grow into UTF-8: only as many bytes are
    // read as the decoder can take afterwards.
    const std::size_t room = charset_.isUtf8()
                                 ? decoder_.room()
                                 : decoder_.room() / TerminalCharset::mostBytesPerTypedByte;
    // The rest stays with the terminal until keys have been taken.
    if (room == 0) return ReadResult::Nothing;
    // Asked first, so that a blocking descriptor never blocks here.
    pollfd request{fd_, POLLIN, 0};
    const int ready = ::poll(&request, 1, 0);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ReadResult::Gone;
    }
    if (ready == 0) return ReadResult::Nothing;
    if ((request.revents & POLLIN) == 0)
      return ReadResult::Gone;  // hung up, or not readable at all
    const ssize_t count = ::read(fd_, chunk.data(), std::min(room, chunk.size()));
    if (count > 0) {
      pushTyped(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
      return ReadResult::Bytes;
    }
    if (count == 0) return ReadResult::Gone;
    if (errno == EINTR) continue;
    // Another reader took the bytes first: nothing to read after all.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return ReadResult::Nothing;
    return ReadResult::Gone;
  }
}

void Keyboard::pushTyped(std::string_view bytes) {
  if (charset_.isUtf8()) {
    decoder_.push(bytes);
    return;
  }
  converted_.clear();
  charset_.appendTyped(bytes, converted_);
  decoder_.push(converted_);
}

bool Keyboard::readAvailable() {
  // Refilled in blocks: while the queue is fuller than its low-water mark,
  // keys are taken without a look at the terminal, so that a long paste
  // costs one read a block and not one a key. What stays with the terminal
  // meanwhile keeps its order.
  if (decoder_.room() < refillRoom) return true;
  for (;;) {
    switch (readOnce()) {
      case ReadResult::Bytes:
        continue;
      case ReadResult::Nothing:
        return true;
      case ReadResult::Gone:
        return false;
    }
  }
}

void Keyboard::discard() {
  decoder_.discard();
  while (readOnce() == ReadResult::Bytes) decoder_.discard();
}

}  // namespace zb::platform
