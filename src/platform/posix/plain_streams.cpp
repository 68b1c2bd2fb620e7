#include "platform/plain_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/standard_streams.h"

namespace zb::platform {

namespace {

class DescriptorStreams final : public PlainStreams {
 public:
  bool writeOutput(std::string_view text) override {
    if (writeAllTo(STDOUT_FILENO, text.data(), text.size())) return true;
    failure_ = std::strerror(errno);
    return false;
  }
  std::string outputFailure() const override { return failure_; }
  void writeError(std::string_view text) override {
    writeAllTo(STDERR_FILENO, text.data(), text.size());
  }

 private:
  std::string failure_;
};

}  // namespace

PlainStreams& plainStreams() {
  static DescriptorStreams streams;
  return streams;
}

}  // namespace zb::platform
