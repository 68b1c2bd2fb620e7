#include "console/runtime.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/context.h"

namespace zb::console {

namespace {

// The name of the program's module as its header stores it: shown in every
// error report.
constexpr std::string_view moduleName = "TARVIN~1";

// The pause before "Hit any key to return to system", so that a key still
// held down does not end the wait at once.
constexpr std::chrono::milliseconds hitAnyKeyPause{250};

[[noreturn]] void endProcess(Context& context, int exitCode) {
  context.platform.exitProcess(exitCode);
  std::abort();  // not reached: the platform ends the process
}

void writeHex4(Context& context, std::uint16_t value) {
  static constexpr std::string_view digits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    directConsoleOutput(context, static_cast<std::uint8_t>(digits[(value >> shift) & 0xF]));
  }
}

// A message of the run time (an id of 100h or more).
void writeMessage(Context& context, ErrorCode id) { directConsoleOutput(context, errorText(id)); }

// The report line of an error: its text and, for all but the start-up
// errors, where in the program it happened.
void writeReport(Context& context, ErrorCode code) {
  directConsoleOutput(context, "\r\n");
  directConsoleOutput(context, errorText(code));
  if (code < error::firstStartUpError) {
    writeMessage(context, message::in);
    writeMessage(context, message::module);
    directConsoleOutput(context, moduleName);
    writeMessage(context, message::atAddress);
    writeHex4(context, dialogueCodeSegment);
    directConsoleOutput(context, ':');
    writeHex4(context, context.process.returnPoint);
  }
  directConsoleOutput(context, "\r\n");
}

// A failed write to standard output: it is not tried again, and the run
// ends as a failed one once the terminal has been given back.
[[noreturn]] void endWithWriteError(Context& context) {
  context.process.writeFailed = true;
  platform::Platform& platform = context.platform;
  platform.writeErrorLine(writeErrorText(platform.outputFailure()));
  if (context.screen.prepared) restoreScreenAtEnd(context);
  endProcess(context, exit_code::errorReported);
}

int exitCodeFor(ErrorCode code) {
  return code == 0 ? exit_code::normalEnd : exit_code::errorReported;
}

// Text written by the NO87 entry: what follows "NO87=" after its blanks.
std::optional<std::string_view> no87Text(const char* const* environment) {
  constexpr std::string_view name = "NO87=";
  for (const char* const* entry = environment; entry && *entry; ++entry) {
    std::string_view text(*entry);
    if (!text.starts_with(name)) continue;
    text.remove_prefix(name.size());
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

}  // namespace

std::string_view errorText(ErrorCode code) {
  const ErrorCode id = code < 0x100 ? static_cast<ErrorCode>(0x1000 + code) : code;
  if (std::optional<std::string_view> text = messageText(id)) return *text;
  return *messageText(0x1000 + error::unprintable);
}

std::string writeErrorText(std::string_view reason) {
  return "zeitbogen: write error: " + std::string(reason);
}

bool inputRedirected(const Context& context) { return context.process.inputRedirected; }
bool outputRedirected(const Context& context) { return context.process.outputRedirected; }

void setReturnPoint(Context& context, std::uint16_t offset) {
  context.process.returnPoint = offset;
}

void raiseError(ErrorCode code) { throw RunTimeError{code}; }

void reportError(Context& context, ErrorCode code) {
  context.process.currentError = code;
  writeReport(context, code);
  exitProgram(context, exitCodeFor(code));
}

void writeStandardOutput(Context& context, std::span<const std::uint8_t> bytes) {
  if (context.process.writeFailed) return;
  if (!context.platform.writeOutput(bytes)) endWithWriteError(context);
}

void flushStandardOutput(Context& context) {
  if (context.process.writeFailed) return;
  if (!context.platform.flushOutput()) endWithWriteError(context);
}

void directConsoleOutput(Context& context, std::uint8_t c) {
  if (context.process.outputRedirected || !context.process.screenSetUp) {
    writeStandardOutput(context, std::span<const std::uint8_t>(&c, 1));
  } else {
    teletypeOutput(context, c);
  }
}

void directConsoleOutput(Context& context, std::string_view text) {
  for (char c : text) directConsoleOutput(context, static_cast<std::uint8_t>(c));
}

void exitProgram(Context& context, int exitCode) {
  platform::Platform& platform = context.platform;
  const ProcessState& process = context.process;
  // After a report or a break at the console, whoever sits there
  // acknowledges it with a key before the shell takes the terminal back.
  // With either handle redirected a program or a file is on the other side:
  // a wait would only hang a script. A start-up error comes before the
  // screen is set up: there is nothing to restore, and its report went
  // straight to standard output.
  if (process.currentError < error::firstStartUpError) {
    if (process.currentError != 0 && !process.inputRedirected && !process.outputRedirected) {
      directConsoleOutput(context, "\r\n");
      writeMessage(context, message::hitAnyKey);
      platform.pause(hitAnyKeyPause);
      platform.discardTypeAhead();
      platform.waitForAnyKey();
      directConsoleOutput(context, "\r\n");
    }
    if (context.screen.prepared) restoreScreenAtEnd(context);
  }
  flushStandardOutput(context);
  endProcess(context, exitCode);
}

void endProgram(Context& context) {
  context.process.currentError = 0;
  exitProgram(context, exit_code::normalEnd);
}

void breakProgram(Context& context) {
  context.platform.discardTypeAhead();
  context.process.currentError = message::breakMessage;
  writeMessage(context, message::breakMessage);
  exitProgram(context, exit_code::afterBreak);
}

bool openScreen(Context& context) {
  platform::Geometry geometry;
  if (!context.platform.openScreen(geometry)) return false;
  setUpScreen(context, geometry);
  context.process.screenSetUp = true;
  return true;
}

void startUp(Context& context, void (*dialogue)(Context&)) {
  // NO87 chose the software arithmetic over a coprocessor; both give the
  // same results, so only its text remains, before anything else.
  if (std::optional<std::string_view> text = no87Text(context.platform.environment())) {
    writeStandardOutput(context,
                        {reinterpret_cast<const std::uint8_t*>(text->data()), text->size()});
    writeStandardOutput(context, std::array<std::uint8_t, 2>{0x0D, 0x0A});
  }

  // The handler of last resort: an error that no trap took ends the run
  // with its report, from wherever in the dialogue it was raised.
  try {
    if (!openScreen(context)) raiseError(error::runTimeInitialization);
    dialogue(context);
  } catch (const RunTimeError& raised) {
    reportError(context, raised.code);
  }
  endProgram(context);
}

}  // namespace zb::console
