#include "platform/plain_streams.h"

#include <windows.h>

#include "platform/windows/standard_handles.h"

namespace zb::platform {

namespace {

// WriteFile passes the bytes as they are, without the C run time's
// text-mode translation of a line feed into CR LF.
class HandleStreams final : public PlainStreams {
  bool writeOutput(std::string_view text, std::string& failure) override {
    if (writeAllTo(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), text.size())) return true;
    failure = writeFailureText(GetLastError());
    return false;
  }
  // On the console as Unicode: an argument quoted in a message shows as
  // it was typed.
  void writeError(std::string_view text) override {
    writeMessageTo(GetStdHandle(STD_ERROR_HANDLE), text);
  }
  bool openInput(std::string_view name, std::string& failure) override { return input_.open(name, failure); }
  long readInput(std::span<std::uint8_t> buffer, std::string& failure) override {
    return input_.read(buffer, failure);
  }

  InputFile input_;
} handleStreams;

}  // namespace

PlainStreams& plainStreams() { return handleStreams; }

}  // namespace zb::platform
