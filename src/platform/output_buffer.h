// Standard output through a buffer that remembers its first failure. The
// platform's sink writes a run of bytes whole and says why it could not.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace zb::platform {

// Sink: bool writeAll(std::span<const std::uint8_t>) writes all of it or
// fails; std::string failure() const, asked right after a failed write,
// says why.
template <typename Sink>
class OutputBuffer {
 public:
  explicit OutputBuffer(Sink sink) : sink_(sink) {}

  // False once a write has failed; nothing is written after that.
  bool write(std::span<const std::uint8_t> bytes) {
    // A byte at a time is how the dialogue's text mostly comes.
    if (bytes.size() == 1 && used_ < buffer_.size() && !failed_) {
      buffer_[used_++] = bytes[0];
      return true;
    }
    if (failed_) return false;
    if (used_ + bytes.size() > buffer_.size() && !flush()) return false;
    if (bytes.size() > buffer_.size()) return send(bytes);
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return true;
  }

  bool flush() {
    if (failed_) return false;
    if (used_ == 0) return true;
    const std::size_t length = used_;
    used_ = 0;
    return send({buffer_.data(), length});
  }

  std::string failure() const { return failure_; }

 private:
  bool send(std::span<const std::uint8_t> bytes) {
    if (sink_.writeAll(bytes)) return true;
    failed_ = true;
    failure_ = sink_.failure();
    return false;
  }

  Sink sink_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t used_ = 0;
  bool failed_ = false;
  std::string failure_;
};

}  // namespace zb::platform
