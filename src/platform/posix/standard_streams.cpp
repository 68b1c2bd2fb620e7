#include "platform/posix/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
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

// One read of up to length bytes: how many, 0 at the end, -1 with errno.
long readSome(int fd, void* into, std::size_t length) {
  for (;;) {
    const ssize_t count = ::read(fd, into, length);
    if (count >= 0) return static_cast<long>(count);
    if (errno == EINTR) continue;
    if (isWouldBlock(errno)) {
      waitFor(fd, POLLIN);
      continue;
    }
    return -1;
  }
}

// Standard input as a regular file: a block read ahead, of which `taken`
// bytes have been given out. Only a regular file can be read ahead, since
// only its offset can be set back for the next reader; a pipe's bytes,
// once read, are gone from it. The blocks are read at an offset of their
// own (pread), so the file's offset moves only when it is given back, to
// `nextUnread`: one value, kept up to date byte by byte, that a signal
// handler can set the offset to at any moment without finding the block
// and its counts half updated.
struct ReadAhead {
  enum class Kind : std::uint8_t { Unknown, Stream, RegularFile };
  Kind kind = Kind::Unknown;
  std::array<std::uint8_t, 64 * 1024> block;
  std::size_t filled = 0;
  std::size_t taken = 0;
  off_t blockStart = 0;  // the file offset of block[0]
  std::atomic<off_t> nextUnread{-1};  // -1: nothing read ahead yet
};
static_assert(std::atomic<off_t>::is_always_lock_free, "read by a signal handler");
ReadAhead standardInput;

ReadAhead::Kind kindOfStandardInput() {
  struct stat status {};
  if (fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return ReadAhead::Kind::Stream;
  const off_t start = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
  if (start < 0) return ReadAhead::Kind::Stream;
  standardInput.blockStart = start;
  return ReadAhead::Kind::RegularFile;
}

// One read of up to length bytes at offset: how many, 0 at the end, -1 on
// an error.
long readAt(int fd, void* into, std::size_t length, off_t offset) {
  for (;;) {
    const ssize_t count = ::pread(fd, into, length, offset);
    if (count >= 0) return static_cast<long>(count);
    if (errno == EINTR) continue;
    return -1;
  }
}

}  // namespace

int readStandardInputByte() {
  ReadAhead& in = standardInput;
  if (in.kind == ReadAhead::Kind::Unknown) in.kind = kindOfStandardInput();
  if (in.kind == ReadAhead::Kind::Stream) {
    std::uint8_t byte;
    // Only a read of nothing is the end; an error has nothing more either.
    return readSome(STDIN_FILENO, &byte, 1) == 1 ? byte : -1;
  }
  if (in.taken == in.filled) {
    in.blockStart += static_cast<off_t>(in.filled);
    in.nextUnread.store(in.blockStart, std::memory_order_relaxed);
    const long count = readAt(STDIN_FILENO, in.block.data(), in.block.size(), in.blockStart);
    in.taken = 0;
    in.filled = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (in.filled == 0) return -1;
  }
  const std::uint8_t byte = in.block[in.taken++];
  in.nextUnread.store(in.blockStart + static_cast<off_t>(in.taken), std::memory_order_relaxed);
  return byte;
}

void giveBackUnreadInput() {
  // Only a lseek: safe in a signal handler, and harmless twice.
  const off_t next = standardInput.nextUnread.load(std::memory_order_relaxed);
  if (next >= 0) ::lseek(STDIN_FILENO, next, SEEK_SET);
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

InputFile::~InputFile() {
  if (owned_) ::close(fd_);
}

bool InputFile::open(std::string_view name, std::string& failure) {
  if (owned_) ::close(fd_);
  owned_ = false;
  if (name == "-") {
    fd_ = STDIN_FILENO;
    return true;
  }
  const std::string path(name);
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    failure = std::strerror(errno);
    return false;
  }
  owned_ = true;
  return true;
}

long InputFile::read(std::span<std::uint8_t> buffer, std::string& failure) {
  const long count = readSome(fd_, buffer.data(), buffer.size());
  if (count < 0) failure = std::strerror(errno);
  return count;
}

std::string DescriptorSink::failure() const { return std::strerror(errno); }

}  // namespace zb::platform
