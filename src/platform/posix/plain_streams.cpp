#include "platform/plain_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/standard_streams.h"

namespace zb::platform {

namespace {

class DescriptorStreams final : public PlainStreams {
  bool writeOutput(std::string_view text, std::string& failure) override {
    if (writeAllTo(STDOUT_FILENO, text.data(), text.size())) return true;
    failure = std::strerror(errno);
    return false;
  }
  void writeError(std::string_view text) override {
    writeAllTo(STDERR_FILENO, text.data(), text.size());
  }
  bool openInput(std::string_view name, std::string& failure) override { return input_.open(name, failure); }
  long readInput(std::span<std::uint8_t> buffer, std::string& failure) override {
    return input_.read(buffer, failure);
  }

  InputFile input_;
} descriptorStreams;

}  // namespace

PlainStreams& plainStreams() { return descriptorStreams; }

}  // namespace zb::platform
