// The console's key events as PC keys: the key word that the PC keyboard's
// own code forms from the scan code of the key, the shift state and the
// character of the keyboard layout.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/platform.h"

namespace zb::platform {

// The PC key of a key event; none for an event that gives no key: a key
// release, Shift, Ctrl, Alt, a lock key or a Windows key alone, a dead key,
// a key a PC keyboard does not have, or a combination it ignores.
std::optional<PcKey> pcKeyOf(const KEY_EVENT_RECORD& event);

// A key pressed that is not a shift or lock key: what "any key" means.
bool isKeyPress(const KEY_EVENT_RECORD& event);

}  // namespace zb::platform
