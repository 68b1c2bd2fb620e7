// A string from outside the program (an argument, TERM, a locale's name, a
// file name) as a message shows it: a terminal must never take part of it
// for a command.
#pragma once

#include <string>
#include <string_view>

namespace zb::platform {

// The text with every control as \xHH: C0 and DEL, the C1 controls written
// in UTF-8 (U+0080 to U+009F, each of their bytes) and the C1 bytes
// 80h-9Fh that are no part of a UTF-8 character (an 8-bit terminal reads
// them as controls). A UTF-8 character from U+00A0 on is kept whole, and
// so is a byte from A0h on that no UTF-8 character holds (a letter of an
// 8-bit set).
std::string shownText(std::string_view text);

}  // namespace zb::platform
