// The PC scan code of a key by its virtual key, for a key event that comes
// without one (made by a program, not typed). Taken from the PC keyboard's
// own rows rather than from the keyboard layout (MapVirtualKeyW): that
// function is in user32.dll, and Windows tells a process that loads
// user32.dll nothing of a logoff or shutdown, so the console could not be
// given back then.
#pragma once

#include <windows.h>

#include <cstdint>

namespace zb::platform {

// The keypad's digit keys with Num Lock on ('0' to '9', '.'), else 0: they
// type the character that the layout gives (a comma on the decimal key of
// some layouts) with the key's scan code, and with Ctrl the cursor key on
// them.
char keypadKeyOf(WORD virtualKey);

// The scan code of a key that types a character (the main block's letters,
// digits and punctuation, the keypad's digits) in the US layout, or 0. The
// other keys take their key word from their name, not from a scan code.
std::uint8_t scanCodeOfVirtualKey(WORD virtualKey);

}  // namespace zb::platform
