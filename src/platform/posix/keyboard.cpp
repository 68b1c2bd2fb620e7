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
    const std::size_t room = decoder_.room();
    // The rest stays with the terminal until keys have been taken.
    if (room == 0) return ReadResult::nothing;
    // Asked first, so that a blocking descriptor never blocks here.
    pollfd request{fd_, POLLIN, 0};
    const int ready = ::poll(&request, 1, 0);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ReadResult::gone;
    }
    if (ready == 0) return ReadResult::nothing;
    if ((request.revents & POLLIN) == 0)
      return ReadResult::gone;  // hung up, or not readable at all
    const ssize_t count = ::read(fd_, chunk.data(), std::min(room, chunk.size()));
    if (count > 0) {
      decoder_.push(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
      return ReadResult::bytes;
    }
    if (count == 0) return ReadResult::gone;
    if (errno == EINTR) continue;
    // Another reader took the bytes first: nothing to read after all.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return ReadResult::nothing;
    return ReadResult::gone;
  }
}

bool Keyboard::readAvailable() {
  for (;;) {
    switch (readOnce()) {
      case ReadResult::bytes:
        continue;
      case ReadResult::nothing:
        return true;
      case ReadResult::gone:
        return false;
    }
  }
}

void Keyboard::discard() {
  decoder_.discard();
  while (readOnce() == ReadResult::bytes) decoder_.discard();
}

}  // namespace zb::platform
