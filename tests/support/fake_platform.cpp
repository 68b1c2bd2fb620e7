/*
 * Plays the terminal and the standard streams from memory: the test fills the queues and switches,
 * the program under test calls the overrides, and the test then reads the recorded cells, bytes
 * and counters. Keys and input bytes are used up from the front.
 */
#include "support/fake_platform.h"

namespace zb::testing {

FakePlatform::FakePlatform() { video_.setGeometry(terminalSize); }

void FakePlatform::typeText(std::string_view text) {
  for (char c : text) keys.push_back(platform::byteKey(static_cast<std::uint8_t>(c)));
}

std::string FakePlatform::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= video_.geometry().width; ++column) {
    text += static_cast<char>(video_.at(row, column).character);
  }
  return text;
}

std::uint8_t FakePlatform::attributeAt(int row, int column) const {
  return video_.at(row, column).attribute;
}

// The pointers lead into environmentEntries, so they last only until the entries change or the
// next call rebuilds the list.
const char* const* FakePlatform::environment() const {
  environmentPointers_.clear();
  for (const std::string& entry : environmentEntries) environmentPointers_.push_back(entry.c_str());
  environmentPointers_.push_back(nullptr);
  return environmentPointers_.data();
}

bool FakePlatform::openScreen(platform::Geometry& geometry) {
  if (!screenFits) return false;
  geometry = terminalSize;
  video_.setGeometry(geometry);
  return true;
}

void FakePlatform::setCursor(const platform::CursorState& state) {
  cursor = state;
  cursorHistory.push_back(state);
}

bool FakePlatform::keyWaiting() {
  // With typedAhead 2, the first two keys count as waiting; once both are read this is false,
  // though readKey still delivers the rest.
  return !keys.empty() && static_cast<std::size_t>(keyReads) < typedAhead;
}

platform::PcKey FakePlatform::readKey() {
  // A script that runs out of keys would make the program wait for ever:
  // end it the way a closed terminal does.
  if (onReadKey) onReadKey();
  // exitProcess throws, so front() is never reached on an empty queue. The hook has already run
  // and may have added keys.
  if (keys.empty()) exitProcess(129);
  ++keyReads;
  platform::PcKey key = keys.front();
  keys.pop_front();
  return key;
}

void FakePlatform::discardTypeAhead() {
  ++discards;
  keys.clear();
}

void FakePlatform::waitForAnyKey() { ++anyKeyWaits; }

// Returns an int so that the end of input, -1, stays distinct from the byte 255.
int FakePlatform::readInputByte() {
  if (inputBytes.empty()) return -1;
  std::uint8_t byte = inputBytes.front();
  inputBytes.pop_front();
  return byte;
}

bool FakePlatform::writeOutput(std::span<const std::uint8_t> bytes) {
  if (failWrites) return false;
  output.append(bytes.begin(), bytes.end());
  return true;
}

void FakePlatform::writeErrorLine(std::string_view line) {
  errorOutput += line;
  errorOutput += '\n';
}

void FakePlatform::exitProcess(int code) {
  // Recorded before the throw, so the test can still read the code after the stack has unwound.
  exitCode = code;
  throw ProcessExit{code};
}

}  // namespace zb::testing
