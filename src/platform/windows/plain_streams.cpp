#include "platform/plain_streams.h"

#include <windows.h>

#include "platform/windows/standard_handles.h"

namespace zb::platform {

namespace {

// WriteFile passes the bytes as they are, without the C run time's
// text-mode translation of a line feed into CR LF.
class HandleStreams final : public PlainStreams {
 public:
  bool writeOutput(std::string_view text) override {
    if (writeAllTo(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), text.size())) return true;
    failure_ = writeFailureText(GetLastError());
    return false;
  }
  std::string outputFailure() const override { return failure_; }
  void writeError(std::string_view text) override {
    writeAllTo(GetStdHandle(STD_ERROR_HANDLE), text.data(), text.size());
  }

 private:
  std::string failure_;
};

}  // namespace

PlainStreams& plainStreams() {
  static HandleStreams streams;
  return streams;
}

}  // namespace zb::platform
