#include "platform/platform.h"

#include <cstdlib>

#include "platform/text_mode.h"

namespace zb::platform {

// Before any wait the person sees everything; keys typed ahead are taken
// without a frame, so that a burst of them costs one.

PcKey Platform::readKey() {
  for (bool waitRanOut = false;;) {
    if (std::optional<PcKey> key = typedKey(waitRanOut)) return *key;
    showFrame(false);
    waitRanOut = !waitForTyping();
  }
}

void Platform::waitForAnyKey() {
  // What asks for the key is seen before a key typed ahead can end the wait.
  showFrame(false);
  for (bool waitRanOut = false; !anyKeyTyped(waitRanOut);) waitRanOut = !waitForTyping();
}

int Platform::readInputByte() {
  showFrame(false);  // the reader may wait for a person who should see the screen
  return nextInputByte();
}

void Platform::pause(std::chrono::milliseconds duration) {
  showFrame(false);
  sleep(duration);
}

bool Platform::openFrame(std::optional<Geometry> window, Geometry& geometry) {
  std::optional<Geometry> fitting = window ? geometryForTerminal(window->width, window->height) : Geometry{};
  if (!fitting) return false;
  geometry = *fitting;
  frame_.open(geometry, window.has_value());
  return true;
}

void Platform::exitProcess(int code) {
  showFrame(true);
  end(code);
  std::abort();  // not reached: every platform's end ends the process
}

}  // namespace zb::platform
