// The page's keyboard events as PC keys: the key word that the PC keyboard's
// own code forms from the physical key (KeyboardEvent.code, standing in for
// the scan code), the character the layout gives it (KeyboardEvent.key) and
// the shift state. A pasted text becomes the keys that would type it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace zb::platform::web {

struct KeyboardEventFacts {
  std::string_view code;  // the physical key: "KeyA", "ArrowLeft", "NumpadEnter"
  std::string_view key;   // the layout's character ("a", "ä") or key name ("Enter")
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGraph = false;  // the layout's third level (AltGr)
};

// The PC key of a key press; none for one that gives no key: Shift, Ctrl,
// Alt or a lock key alone, a dead key, a key a PC keyboard does not have,
// or a combination it ignores.
std::optional<PcKey> pcKeyOf(const KeyboardEventFacts& event);

// A pasted text, one character at a time, as typed keys: a line end (CR,
// LF or CR LF) is Enter, a tab is Tab, a character code page 437 lacks is
// the key for such a character. Other control characters are dropped: a
// paste should not erase the line or break the program.
class PasteTranslation {
 public:
  std::optional<PcKey> next(char32_t character);

 private:
  bool afterCarriageReturn_ = false;
};

}  // namespace zb::platform::web
