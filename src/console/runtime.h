// Start-up, termination and run-time errors: the frame around the dialogue.
// Every way out of the process meets in exitProgram.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zb::console {

// Codes 1-255 are run-time errors (message id 1000h + code); a code of 100h
// or more is itself a message id.
using ErrorCode = std::uint16_t;

namespace error {
inline constexpr ErrorCode illegalFunctionCall = 5;
inline constexpr ErrorCode overflow = 6;
inline constexpr ErrorCode typeMismatch = 13;
inline constexpr ErrorCode inputPastEndOfFile = 62;
inline constexpr ErrorCode unprintable = 255;
inline constexpr ErrorCode firstStartUpError = 0x9800;
inline constexpr ErrorCode runTimeInitialization = 0x9801;
}  // namespace error

// Ids of the run time's own messages and of the pieces of a report.
namespace message {
inline constexpr ErrorCode redoFromStart = 0x8000;
inline constexpr ErrorCode hitAnyKey = 0x8007;
inline constexpr ErrorCode in = 0x8008;
inline constexpr ErrorCode module = 0x800B;
inline constexpr ErrorCode atAddress = 0x800C;
inline constexpr ErrorCode breakMessage = 0x800D;
}  // namespace message

// Exit codes. A failed run is told apart from a finished one.
namespace exit_code {
inline constexpr int normalEnd = 0;
inline constexpr int errorReported = 1;
inline constexpr int afterBreak = 130;
}  // namespace exit_code

// The message table as one read-only block: "<<FMSG>>", records of a 16-bit
// little-endian id and a zero-terminated text, then the end mark FFFFh.
std::span<const std::uint8_t> messageTable();

// The text of the first record with this id, or none.
std::optional<std::string_view> messageText(ErrorCode id);

// The text an error is shown with: that of message 1000h + code for the
// run-time errors, of the code itself for the others, "Unprintable error"
// where there is none.
std::string_view errorText(ErrorCode code);

// The segment of the dialogue's code; the dialogue names its failure points
// by their offsets in it.
inline constexpr std::uint16_t dialogueCodeSegment = 0x1F4A;

// Where the dialogue goes on after the service it is calling: the location
// an error report shows. The dialogue sets it before each call that can fail.
void setReturnPoint(std::uint16_t offset);

// Arms a handler for run-time errors while a service works; raiseError then
// throws TrappedError to the armer instead of reporting. Disarmed when it
// fires and when the guard goes out of scope.
struct TrappedError {
  ErrorCode code;
};

class ErrorTrap {
 public:
  ErrorTrap();
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
};

// Reports the error and ends the process (or throws TrappedError when a
// trap is armed). Never returns.
[[noreturn]] void raiseError(ErrorCode code);

// The process: start-up, then the dialogue once. Never returns.
[[noreturn]] void startUp(platform::Platform& platform, void (*dialogue)());

// The dialogue's last step: exit code 0, no output.
[[noreturn]] void endProgram();

// The common end of every way out.
[[noreturn]] void exitProgram(int exitCode);

// Ctrl-C or Ctrl-Break in the line editor: "*Break*" at the cursor, end.
[[noreturn]] void breakProgram();

// Whether standard input / output is not the console; set at start-up.
bool inputRedirected();
bool outputRedirected();

// The operating system's direct console output, one character at a time:
// to standard output, through the screen like a teletype when standard
// output is the terminal.
void directConsoleOutput(std::uint8_t c);
void directConsoleOutput(std::string_view text);

// Standard output through the platform; a failed write ends the run with
// "zeitbogen: write error: ..." and exit code 1.
void writeStandardOutput(std::span<const std::uint8_t> bytes);
// That line for the reason given, without its line end; the command line
// reports its own failed writes with it too.
std::string writeErrorText(std::string_view reason);
void flushStandardOutput();

// The platform the run time works on (valid after start-up or attach).
platform::Platform& currentPlatform();

// For tests: bind the run time to a platform with these redirection flags,
// as a fresh start would: the process record (error, trap, return point)
// starts anew and the screen record is set up for the platform's screen,
// without start-up's visible steps. The line editor keeps what it had
// (resetLineEditorForTest), and so do number entry's kept values.
void attachForTest(platform::Platform& platform, bool inputRedirected, bool outputRedirected);

}  // namespace zb::console
