#include "platform/plain_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zb::platform {

namespace {

// The page's console gets both streams.
class ConsoleStreams final : public PlainStreams {
  bool writeOutput(std::string_view text, std::string& failure) override {
    errno = 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    failure = errno != 0 ? std::strerror(errno) : "unknown error";
    return false;
  }
  void writeError(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
} consoleStreams;

}  // namespace

PlainStreams& plainStreams() { return consoleStreams; }

}  // namespace zb::platform
