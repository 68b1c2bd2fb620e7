#include "support/fake_platform.h"

namespace zb::testing {

FakePlatform::FakePlatform() { frame_.video().setGeometry(terminalSize); }

void FakePlatform::typeText(std::string_view text) {
  for (char c : text) keys.push_back(platform::byteKey(static_cast<std::uint8_t>(c)));
}

std::string FakePlatform::rowText(int row) const {
  std::string text;
  const platform::VideoMemory& video = frame_.video();
  for (int column = 1; column <= video.geometry().width; ++column) {
    text += static_cast<char>(video.at(row, column).character);
  }
  return text;
}

std::uint8_t FakePlatform::attributeAt(int row, int column) const {
  return frame_.video().at(row, column).attribute;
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
  frame_.open(geometry, true);
  return true;
}

void FakePlatform::setCursor(const platform::CursorState& state) {
  Platform::setCursor(state);
  cursor = state;
  cursorHistory.push_back(state);
}

bool FakePlatform::keyWaiting() {
  // With typedAhead 2, the first two keys count as waiting; once both are read this is false,
  // though readKey still delivers the rest.
  return !keys.empty() && static_cast<std::size_t>(keyReads) < typedAhead;
}

void FakePlatform::bell() {
  Platform::bell();
  ++bells;
}

std::optional<platform::PcKey> FakePlatform::typedKey(bool) {
  // A script that runs out of keys would make the program wait for ever:
  // end it the way a closed terminal does.
  if (onReadKey) onReadKey();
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

bool FakePlatform::anyKeyTyped(bool) {
  ++anyKeyWaits;
  return true;
}

int FakePlatform::nextInputByte() {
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

void FakePlatform::end(int code) {
  errorOutput += frame_.errorText("\n", false);
  exitCode = code;
  throw ProcessExit{code};
}

}  // namespace zb::testing
