// The program on a web page: the screen is drawn on the page, keys come from
// its keyboard events, and every wait (a key, a pause, the end) yields to the
// page until it is over. The program's stack stays as it is meanwhile
// (emscripten's Asyncify), so the console above does not know it is in a
// browser.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/web/key_translation.h"

namespace zb::platform::web {

class WebPlatform final : public Platform {
 public:
  WebPlatform();

  // A page has no redirection: standard input and output are the screen.
  bool inputIsTerminal() const override { return true; }
  bool outputIsTerminal() const override { return true; }
  const char* const* environment() const override;

  bool openScreen(Geometry& geometry) override;
  bool keyWaiting() override { return !keys_.empty(); }
  void discardTypeAhead() override { keys_.clear(); }

  bool writeOutput(std::span<const std::uint8_t> bytes) override;
  bool flushOutput() override { return true; }
  std::string outputFailure() const override { return {}; }

  // -- From the page -----------------------------------------------------------
  // A key press; true when it gave a PC key (which the page then keeps from
  // the browser).
  bool keyPressed(const KeyboardEventFacts& event);
  // One character of a pasted text.
  void characterPasted(char32_t character);

  // Type-ahead beyond this is dropped (a paste of a whole book).
  static constexpr std::size_t maxTypeAhead = 65536;

 private:
  void queue(PcKey key);
  // Shows the rows that changed since the last frame, the cursor and the bell.
  void showFrame(bool last) override;
  std::optional<PcKey> typedKey(bool waitRanOut) override;
  bool anyKeyTyped(bool waitRanOut) override;
  // Yields to the page until a key has come.
  bool waitForTyping() override;
  // Nothing is ever redirected to the program: it never reads here.
  int nextInputByte() override { return -1; }
  void sleep(std::chrono::milliseconds duration) override;
  // Says the error lines beside the screen; the page then offers a new start.
  [[noreturn]] void end(int code) override;

  std::array<Cell, VideoMemory::maxWidth * VideoMemory::maxHeight> shown_{};
  bool everShown_ = false;
  // The keys typed ahead, in a ring (a deque's code would be most of the
  // page's key handling).
  struct KeyQueue {
    std::array<PcKey, maxTypeAhead> keys{};
    std::size_t first = 0;
    std::size_t count = 0;
    bool empty() const { return count == 0; }
    void clear() { count = 0; }
    void push(PcKey key) {
      if (count < keys.size()) keys[(first + count++) % keys.size()] = key;
    }
    PcKey pop() {
      const PcKey key = keys[first];
      first = (first + 1) % keys.size();
      --count;
      return key;
    }
  };
  KeyQueue keys_;
  PasteTranslation paste_;
  std::string environmentText_;
  std::array<const char*, 2> environment_{};
};

}  // namespace zb::platform::web
