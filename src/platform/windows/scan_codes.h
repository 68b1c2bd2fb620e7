// The PC scan code of a key by its virtual key, for a key event that comes
// without one (made by a program, not typed). Taken from a table rather
// than from the keyboard layout (MapVirtualKeyW): that function is in
// user32.dll, and Windows tells a process that loads user32.dll nothing of
// a logoff or shutdown, so the console could not be given back then.
#pragma once

#include <windows.h>

#include <cstdint>

namespace zb::platform {

// The scan code of the key in the US layout (set 1, as the PC keyboard
// gives it), or 0 for a virtual key no PC key has.
std::uint8_t scanCodeOfVirtualKey(WORD virtualKey);

}  // namespace zb::platform
