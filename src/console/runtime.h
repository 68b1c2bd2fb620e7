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

struct Context;

// The process record: what start-up noted and what the end of the run
// needs. Part of the run's Context.
struct ProcessState {
  ErrorCode currentError = 0;
  bool inputRedirected = false;
  bool outputRedirected = false;
  bool screenSetUp = false;
  bool writeFailed = false;
  std::uint16_t returnPoint = 0;
};

// Where the dialogue goes on after the service it is calling: the location
// an error report shows. The dialogue sets it before each call that can fail.
void setReturnPoint(Context& context, std::uint16_t offset);

// A run-time error on its way to the handler that takes it. The conversion
// of a typed number catches it around each item (the error trap: the line
// is rejected with the error's text); every other error reaches the frame
// that startUp puts around the dialogue, which reports it and ends the run.
// The error is never resumed, so nothing of the failing service runs on.
struct RunTimeError {
  ErrorCode code;
};

// Raises a run-time error: throws RunTimeError. Never returns. The services
// that hold no Context (the conversions, the arithmetic) raise errors the
// same way as those that do.
[[noreturn]] void raiseError(ErrorCode code);

// What becomes of an error that no trap took: the error report (a line end,
// the text, for all but the start-up errors the module and the location),
// then exitProgram. Never returns.
[[noreturn]] void reportError(Context& context, ErrorCode code);

// The process: start-up, then the dialogue once in the frame that reports
// its errors. Never returns.
[[noreturn]] void startUp(Context& context, void (*dialogue)(Context&));

// Start-up's screen step: the screen in the text mode the platform offers,
// with the cursor at (1, 1); false when the platform has none.
bool openScreen(Context& context);

// The dialogue's last step: exit code 0, no output.
[[noreturn]] void endProgram(Context& context);

// The common end of every way out.
[[noreturn]] void exitProgram(Context& context, int exitCode);

// Ctrl-C or Ctrl-Break in the line editor: "*Break*" at the cursor, end.
[[noreturn]] void breakProgram(Context& context);

// Whether standard input / output is not the console; set when the
// Context is made.
bool inputRedirected(const Context& context);
bool outputRedirected(const Context& context);

// The operating system's direct console output, one character at a time:
// to standard output, through the screen like a teletype when standard
// output is the terminal.
void directConsoleOutput(Context& context, std::uint8_t c);
void directConsoleOutput(Context& context, std::string_view text);

// Standard output through the platform; a failed write ends the run with
// "zeitbogen: write error: ..." and exit code 1.
void writeStandardOutput(Context& context, std::span<const std::uint8_t> bytes);
void flushStandardOutput(Context& context);
// That line for the reason given, without its line end; the command line
// reports its own failed writes with it too.
std::string writeErrorText(std::string_view reason);

}  // namespace zb::console
