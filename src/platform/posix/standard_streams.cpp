#include "platform/posix/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zb::platform {

int readStandardInputByte() {
  std::uint8_t byte;
  for (;;) {
    ssize_t count = ::read(STDIN_FILENO, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    return -1;
  }
}

bool writeAllTo(int fd, const void* data, std::size_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (length > 0) {
    ssize_t written = ::write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

bool OutputBuffer::write(std::span<const std::uint8_t> bytes) {
  if (failed_) return false;
  if (used_ + bytes.size() > buffer_.size() && !flush()) return false;
  if (bytes.size() > buffer_.size()) {
    if (!writeAllTo(fd_, bytes.data(), bytes.size())) {
      failed_ = true;
      errno_ = errno;
    }
    return !failed_;
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return true;
}

bool OutputBuffer::flush() {
  if (failed_) return false;
  if (used_ == 0) return true;
  if (!writeAllTo(fd_, buffer_.data(), used_)) {
    failed_ = true;
    errno_ = errno;
  }
  used_ = 0;
  return !failed_;
}

std::string OutputBuffer::failure() const { return std::strerror(errno_); }

}  // namespace zb::platform
