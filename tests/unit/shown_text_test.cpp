// How a message shows a string from outside: no byte of it can start a
// terminal sequence, and every character that is text stays as it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/shown_text.h"

namespace zb::platform {
namespace {

TEST(ShownText, ControlsAreEscapedAndTextIsKept) {
  const struct {
    std::string what, text, shown;
  } cases[] = {
      {"plain ASCII", "dumb 1.5 -x", "dumb 1.5 -x"},
      {"C0: ESC, CR, NUL", std::string("\x1b[2J\r\0z", 7), "\\x1b[2J\\x0d\\x00z"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"C1 in UTF-8: CSI, OSC, NEL", "\xc2\x9b" "2J\xc2\x9d\xc2\x85",
       "\\xc2\\x9b2J\\xc2\\x9d\\xc2\\x85"},
      {"raw C1: CSI, DCS", "\x9b" "2J\x90", "\\x9b2J\\x90"},
      {"UTF-8 from U+00A0 on", "\xc2\xa0\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80",
       "\xc2\xa0\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"an 8-bit set's letters", "\xe4\xf6\xfc\xa0", "\xe4\xf6\xfc\xa0"},
      // A lead byte without its continuation is a letter of an 8-bit set;
      // the C1 byte after it is a control there.
      {"broken UTF-8 before a C1 byte", "\xc3\x9b\xe2\x9b", "\xc3\x9b\xe2\\x9b"},
      {"overlong and surrogate forms are bytes", "\xc0\x9b\xed\xa0\x80",
       "\xc0\\x9b\xed\xa0\\x80"},
      {"a truncated character at the end", "a\xe2\x82", "a\xe2\\x82"},
  };
  for (const auto& c : cases) EXPECT_EQ(shownText(c.text), c.shown) << c.what;
}

}  // namespace
}  // namespace zb::platform
