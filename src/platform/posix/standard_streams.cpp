#include "platform/posix/standard_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zb::platform {

namespace {

// A descriptor that its opener set to non-blocking (a parent process may
// share one with us) says EAGAIN when it has nothing for now: wait until
// it has, the way a blocking one would.
bool isWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

void waitFor(int fd, short event) {
  pollfd request{fd, event, 0};
  while (::poll(&request, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

int readStandardInputByte() {
  std::uint8_t byte;
  for (;;) {
    ssize_t count = ::read(STDIN_FILENO, &byte, 1);
    if (count == 1) return byte;
    if (count == 0) return -1;  // only a read of nothing is the end
    if (errno == EINTR) continue;
    if (isWouldBlock(errno)) {
      waitFor(STDIN_FILENO, POLLIN);
      continue;
    }
    return -1;
  }
}

bool writeAllTo(int fd, const void* data, std::size_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (length > 0) {
    ssize_t written = ::write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (isWouldBlock(errno)) {
        waitFor(fd, POLLOUT);
        continue;
      }
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string DescriptorSink::failure() const { return std::strerror(errno); }

}  // namespace zb::platform
