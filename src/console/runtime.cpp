#include "console/runtime.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/screen.h"

namespace zb::console {

namespace {

// The name of the program's module as its header stores it: shown in every
// error report.
constexpr std::string_view moduleName = "TARVIN~1";

// The pause before "Hit any key to return to system", so that a key still
// held down does not end the wait at once.
constexpr std::chrono::milliseconds hitAnyKeyPause{250};

struct ProcessState {
  platform::Platform* platform = nullptr;
  ErrorCode currentError = 0;
  bool errorTrapArmed = false;
  bool inputRedirected = false;
  bool outputRedirected = false;
  bool screenSetUp = false;
  bool writeFailed = false;
  std::uint16_t returnPoint = 0;
};

ProcessState process;

[[noreturn]] void endProcess(int exitCode) {
  process.platform->exitProcess(exitCode);
  std::abort();  // not reached: the platform ends the process
}

void bind(platform::Platform& platform, bool inputIsRedirected, bool outputIsRedirected) {
  process = ProcessState{};
  process.platform = &platform;
  process.inputRedirected = inputIsRedirected;
  process.outputRedirected = outputIsRedirected;
}

void writeHex4(std::uint16_t value) {
  static constexpr std::string_view digits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) directConsoleOutput(digits[(value >> shift) & 0xF]);
}

// A message of the run time (an id of 100h or more).
void writeMessage(ErrorCode id) { directConsoleOutput(errorText(id)); }

// The report line of an error: its text and, for all but the start-up
// errors, where in the program it happened.
void reportError(ErrorCode code) {
  directConsoleOutput("\r\n");
  directConsoleOutput(errorText(code));
  if (code < error::firstStartUpError) {
    writeMessage(message::in);
    writeMessage(message::module);
    directConsoleOutput(moduleName);
    writeMessage(message::atAddress);
    writeHex4(dialogueCodeSegment);
    directConsoleOutput(':');
    writeHex4(process.returnPoint);
  }
  directConsoleOutput("\r\n");
}

// A failed write to standard output: it is not tried again, and the run
// ends as a failed one once the terminal has been given back.
[[noreturn]] void endWithWriteError() {
  process.writeFailed = true;
  platform::Platform& platform = *process.platform;
  platform.writeErrorLine(writeErrorText(platform.outputFailure()));
  if (screenState().prepared) restoreScreenAtEnd();
  endProcess(exit_code::errorReported);
}

// The screen in the text mode the platform offers; false when it has none.
bool openScreen() {
  platform::Geometry geometry;
  if (!process.platform->openScreen(geometry)) return false;
  setUpScreen(geometry);
  process.screenSetUp = true;
  return true;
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

platform::Platform& currentPlatform() { return *process.platform; }

bool inputRedirected() { return process.inputRedirected; }
bool outputRedirected() { return process.outputRedirected; }

void setReturnPoint(std::uint16_t offset) { process.returnPoint = offset; }

ErrorTrap::ErrorTrap() { process.errorTrapArmed = true; }
ErrorTrap::~ErrorTrap() { process.errorTrapArmed = false; }

void raiseError(ErrorCode code) {
  if (process.errorTrapArmed) {
    process.errorTrapArmed = false;
    throw TrappedError{code};
  }
  process.currentError = code;
  reportError(code);
  exitProgram(exitCodeFor(code));
}

void writeStandardOutput(std::span<const std::uint8_t> bytes) {
  if (process.writeFailed) return;
  if (!process.platform->writeOutput(bytes)) endWithWriteError();
}

void flushStandardOutput() {
  if (process.writeFailed) return;
  if (!process.platform->flushOutput()) endWithWriteError();
}

void directConsoleOutput(std::uint8_t c) {
  if (process.outputRedirected || !process.screenSetUp) {
    writeStandardOutput(std::span<const std::uint8_t>(&c, 1));
  } else {
    teletypeOutput(c);
  }
}

void directConsoleOutput(std::string_view text) {
  for (char c : text) directConsoleOutput(static_cast<std::uint8_t>(c));
}

void exitProgram(int exitCode) {
  platform::Platform& platform = *process.platform;
  // After a report or a break at the console, whoever sits there
  // acknowledges it with a key before the shell takes the terminal back.
  // With either handle redirected a program or a file is on the other side:
  // a wait would only hang a script. A start-up error comes before the
  // screen is set up: there is nothing to restore, and its report went
  // straight to standard output.
  if (process.currentError < error::firstStartUpError) {
    if (process.currentError != 0 && !process.inputRedirected && !process.outputRedirected) {
      directConsoleOutput("\r\n");
      writeMessage(message::hitAnyKey);
      platform.pause(hitAnyKeyPause);
      platform.discardTypeAhead();
      platform.waitForAnyKey();
      directConsoleOutput("\r\n");
    }
    if (screenState().prepared) restoreScreenAtEnd();
  }
  flushStandardOutput();
  endProcess(exitCode);
}

void endProgram() {
  process.currentError = 0;
  exitProgram(exit_code::normalEnd);
}

void breakProgram() {
  process.platform->discardTypeAhead();
  process.currentError = message::breakMessage;
  writeMessage(message::breakMessage);
  exitProgram(exit_code::afterBreak);
}

void attachForTest(platform::Platform& platform, bool inputIsRedirected, bool outputIsRedirected) {
  bind(platform, inputIsRedirected, outputIsRedirected);
  openScreen();
}

void startUp(platform::Platform& platform, void (*dialogue)()) {
  bind(platform, !platform.inputIsTerminal(), !platform.outputIsTerminal());

  // NO87 chose the software arithmetic over a coprocessor; both give the
  // same results, so only its text remains, before anything else.
  if (std::optional<std::string_view> text = no87Text(platform.environment())) {
    writeStandardOutput({reinterpret_cast<const std::uint8_t*>(text->data()), text->size()});
    writeStandardOutput(std::array<std::uint8_t, 2>{0x0D, 0x0A});
  }

  if (!openScreen()) raiseError(error::runTimeInitialization);
  dialogue();
  endProgram();
}

}  // namespace zb::console
