#include "app/dialogue.h"

#include <string_view>

#include "console/runtime.h"
#include "console/screen.h"

namespace zb::app {

namespace {

using console::PrintSeparator;

// The screen texts, code page 437 ("\x8E" is the A with umlaut).
constexpr std::string_view emptyText = "";
constexpr std::string_view title = "          L\x8E" "NGE VERWANDLUNG von ZEITMASS in BOGENMASS";
constexpr std::string_view inputHeading = "          WERT IN STUNDEN, ZEITMINUTEN UND ZEITSEKUNDEN";

constexpr int yellow = 14;
constexpr int lightGrey = 7;

void blankLines(int count) {
  for (int i = 0; i < count; ++i) console::printText(emptyText, PrintSeparator::EndOfStatement);
}

}  // namespace

void runDialogue() {
  console::clearScreen();
  blankLines(3);
  console::setColor({yellow});
  console::printText(title, PrintSeparator::EndOfStatement);
  blankLines(2);
  console::setColor({lightGrey});
  console::printText(inputHeading, PrintSeparator::EndOfStatement);
  console::endProgram();
}

}  // namespace zb::app
