#include "platform/plain_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zb::platform {

namespace {

// The page's console gets both streams.
class ConsoleStreams final : public PlainStreams {
 public:
  bool writeOutput(std::string_view text) override {
    errno = 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    failure_ = errno != 0 ? std::strerror(errno) : "unknown error";
    return false;
  }
  std::string outputFailure() const override { return failure_; }
  void writeError(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }

 private:
  std::string failure_;
};

}  // namespace

PlainStreams& plainStreams() {
  static ConsoleStreams streams;
  return streams;
}

}  // namespace zb::platform
