#include "platform/windows/console_platform.h"

#include "platform/codepage437.h"
#include "platform/windows/console_session.h"
#include "platform/windows/key_translation.h"

namespace zb::platform {

namespace {

// The environment in code page 437, the program's own character set, so
// that the NO87 text shows as it was set whatever the console's code page,
// control characters included.
// Names in capitals: Windows does not tell "no87" from "NO87".
std::vector<std::string> environmentInCodePage437() {
  std::vector<std::string> entries;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return entries;
  for (const wchar_t* entry = block; *entry != L'\0';) {
    std::string text;
    // The first character belongs to the name even when it is '=' (the
    // hidden per-drive directories).
    bool inName = true;
    for (; *entry != L'\0'; ++entry) {
      wchar_t c = *entry;
      if (c == L'=' && !text.empty()) inName = false;
      if (inName && c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
      if (c >= 0xDC00 && c <= 0xDFFF) continue;  // the second half of a pair: one '?' for both
      std::optional<std::uint8_t> byte = codePage437ByteOfText(static_cast<char32_t>(c));
      text += byte && *byte != 0 ? static_cast<char>(*byte) : '?';
    }
    entries.push_back(std::move(text));
    ++entry;
  }
  FreeEnvironmentStringsW(block);
  return entries;
}

}  // namespace

ConsolePlatform::ConsolePlatform()
    : environmentEntries_(environmentInCodePage437()),
      input_(GetStdHandle(STD_INPUT_HANDLE)),
      standardOutput_(GetStdHandle(STD_OUTPUT_HANDLE)),
      standardError_(GetStdHandle(STD_ERROR_HANDLE)),
      inputIsConsole_(isConsole(input_)),
      outputIsConsole_(isConsole(standardOutput_)),
      output_(HandleSink{standardOutput_}) {
  for (const std::string& entry : environmentEntries_) environment_.push_back(entry.c_str());
  environment_.push_back(nullptr);

  HANDLE screenHandle = nullptr;
  if (outputIsConsole_) {
    screenHandle = standardOutput_;
  } else if (inputIsConsole_) {
    // Standard output goes elsewhere; the screen is the console's all the
    // same.
    screenHandle =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (screenHandle == INVALID_HANDLE_VALUE || !isConsole(screenHandle)) screenHandle = nullptr;
  }
  if (screenHandle != nullptr) screen_.emplace(screenHandle);
  // Always, even with neither handle the console: a Ctrl-C or Ctrl-Break
  // sent to the process then ends it as an interrupt (130), not by the
  // system's own handler.
  console_session::open(inputIsConsole_ ? input_ : nullptr, screenHandle);
}

bool ConsolePlatform::openScreen(Geometry& geometry) {
  // Neither handle the console: the screen exists in memory only.
  if (!screen_) return openFrame(std::nullopt, geometry);
  if (!openFrame(screen_->windowSize(), geometry)) return false;
  screen_->invalidate();
  return true;
}

void ConsolePlatform::showFrame(bool) {
  if (!frame_.shown()) return;
  windowChanged_ = false;
  noteWindowEvents();
  if (frame_.takeBell()) screen_->bell();
  if (!screen_->present(frame_.video(), frame_.cursor())) consoleGone();
}

void ConsolePlatform::noteWindowEvents() {
  if (!inputIsConsole_) return;
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (!PeekConsoleInputW(input_, records, 64, &count)) return;
  DWORD beforeFirstKey = 0;
  bool keySeen = false;
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType == KEY_EVENT) keySeen = true;
    if (!keySeen) ++beforeFirstKey;
    if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) screen_->invalidate();
  }
  // The events before the first key are taken (they say nothing more);
  // the keys and what follows them stay for whoever reads keys, here or
  // after the program.
  if (beforeFirstKey > 0) ReadConsoleInputW(input_, records, beforeFirstKey, &count);
}

void ConsolePlatform::takeEvents() {
  if (std::optional<PcKey> breakKey = console_session::takeBreakKey()) {
    keys_.push_back(*breakKey);
    ++keyPresses_;
  }
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting)) consoleGone();
    if (waiting == 0) return;
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!ReadConsoleInputW(input_, records, std::min<DWORD>(waiting, 64), &count)) consoleGone();
    for (DWORD i = 0; i < count; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        if (screen_) screen_->invalidate();
        windowChanged_ = true;
        continue;
      }
      // Mouse, focus and menu events have nothing for the program.
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      if (isKeyPress(key)) ++keyPresses_;
      if (std::optional<PcKey> pcKey = pcKeyOf(key)) {
        // A held key comes once with its repeat count.
        for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) keys_.push_back(*pcKey);
      }
    }
  }
}

bool ConsolePlatform::waitForTyping() {
  if (windowChanged_) showFrame(false);
  HANDLE handles[] = {input_, console_session::breakEvent()};
  if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_FAILED) consoleGone();
  return true;
}

bool ConsolePlatform::keyWaiting() {
  if (!inputIsConsole_) return false;
  takeEvents();
  return !keys_.empty();
}

std::optional<PcKey> ConsolePlatform::typedKey(bool) {
  if (!inputIsConsole_) consoleGone();
  takeEvents();
  if (keys_.empty()) return std::nullopt;
  const PcKey key = keys_.front();
  keys_.pop_front();
  // The presses counted are those of keys still to be taken.
  if (keys_.empty()) keyPresses_ = 0;
  return key;
}

void ConsolePlatform::discardTypeAhead() {
  if (!inputIsConsole_) return;
  // Every event is read, so that a window changed meanwhile is still
  // repainted; only the keys are dropped.
  takeEvents();
  keys_.clear();
  keyPresses_ = 0;
}

bool ConsolePlatform::anyKeyTyped(bool) {
  if (!inputIsConsole_) return true;
  takeEvents();
  // Any key pressed counts, also one that gives no PC key.
  if (keys_.empty() && keyPresses_ == 0) return false;
  keys_.clear();
  keyPresses_ = 0;
  return true;
}

int ConsolePlatform::nextInputByte() {
  // Meanwhile the screen is kept up to date in a window that may change.
  if (frame_.shown() && !inputIsConsole_) waitForPipeInput(input_, [this] { showFrame(false); });
  return readByteFrom(input_);
}

void ConsolePlatform::sleep(std::chrono::milliseconds duration) {
  Sleep(static_cast<DWORD>(duration.count()));
}

void ConsolePlatform::consoleGone() { end(console_session::consoleEventExitCode); }

void ConsolePlatform::end(int code) {
  output_.flush();
  console_session::restore();
  const std::string errorText = frame_.errorText("\r\n", isConsole(standardError_));
  if (!errorText.empty()) writeMessageTo(standardError_, errorText);
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace zb::platform
