#include "app/dialogue.h"

#include <string_view>

#include "app/arithmetic.h"
#include "console/number_entry.h"
#include "console/number_output.h"
#include "console/runtime.h"
#include "console/screen.h"

namespace zb::app {

namespace {

using console::PrintSeparator;

// The screen texts, code page 437 ("\x8E" is the A with umlaut).
constexpr std::string_view emptyText = "";
constexpr std::string_view title = "          L\x8E" "NGE VERWANDLUNG von ZEITMASS in BOGENMASS";
constexpr std::string_view inputHeading = "          WERT IN STUNDEN, ZEITMINUTEN UND ZEITSEKUNDEN";
constexpr std::string_view hoursPrompt = "          Stunden ....... ";
constexpr std::string_view minutesPrompt = "          Minuten(t) .... ";
constexpr std::string_view secondsPrompt = "          Sekunden(t) ... ";
constexpr std::string_view resultHeading = "          WERT IN GRAD, BOGENMINUTEN UND BOGENSEKUNDEN";
constexpr std::string_view degreesLabel = "          Grad ..........";
constexpr std::string_view arcMinutesLabel = "          Minuten(a) ....";
constexpr std::string_view arcSecondsLabel = "          Sekunden(a) ...";
constexpr std::string_view closingPrompt = "                          press ENTER to finish";

constexpr int yellow = 14;
constexpr int lightGrey = 7;
constexpr int lightBlue = 9;
constexpr int lightRed = 12;

// Where the script goes on after each call that can fail: the address an
// error report shows.
namespace after {
constexpr std::uint16_t hoursInput = 0x0043;
constexpr std::uint16_t minutesInput = 0x0056;
constexpr std::uint16_t secondsInput = 0x0069;
constexpr std::uint16_t degreesProduct = 0x0081;
constexpr std::uint16_t arcMinutesProduct = 0x0090;
constexpr std::uint16_t arcSecondsProduct = 0x009F;
constexpr std::uint16_t closingInput = 0x0137;
}  // namespace after

// The dialogue's variables, for the whole run.
struct Variables {
  float stunden = 0.0f;
  float minutenT = 0.0f;
  float sekundenT = 0.0f;
  float grad = 0.0f;
  float minutenA = 0.0f;
  float sekundenA = 0.0f;
  float finishValue = 0.0f;
};

Variables variables;

void blankLine() { console::printText(emptyText, PrintSeparator::EndOfStatement); }

void input(std::uint16_t returnPoint, std::string_view prompt, float& variable) {
  console::setReturnPoint(returnPoint);
  console::inputNumber(prompt, variable);
}

}  // namespace

void runDialogue() {
  console::clearScreen();
  blankLine();
  blankLine();
  blankLine();
  console::setColor({yellow});
  console::printText(title, PrintSeparator::EndOfStatement);
  blankLine();
  blankLine();
  console::setColor({lightGrey});
  console::printText(inputHeading, PrintSeparator::EndOfStatement);
  blankLine();
  console::setColor({yellow});
  input(after::hoursInput, hoursPrompt, variables.stunden);
  input(after::minutesInput, minutesPrompt, variables.minutenT);
  input(after::secondsInput, secondsPrompt, variables.sekundenT);
  blankLine();
  blankLine();
  console::setColor({lightBlue});  // replaced before anything is printed

  console::setReturnPoint(after::degreesProduct);
  formProduct(variables.stunden, variables.grad);
  console::setReturnPoint(after::arcMinutesProduct);
  formProduct(variables.minutenT, variables.minutenA);
  console::setReturnPoint(after::arcSecondsProduct);
  formProduct(variables.sekundenT, variables.sekundenA);

  console::setColor({lightGrey});
  console::printText(resultHeading, PrintSeparator::EndOfStatement);
  console::setColor({yellow});
  blankLine();
  carrySeconds(variables.sekundenA, variables.minutenA);
  carryMinutes(variables.minutenA, variables.grad);
  console::printText(degreesLabel, PrintSeparator::Semicolon);
  console::printNumber(variables.grad, PrintSeparator::EndOfStatement);
  console::printText(arcMinutesLabel, PrintSeparator::Semicolon);
  console::printNumber(variables.minutenA, PrintSeparator::EndOfStatement);
  console::printText(arcSecondsLabel, PrintSeparator::Semicolon);
  console::printNumber(printedArcSeconds(variables.sekundenA), PrintSeparator::Semicolon);
  console::setColor({lightRed});
  blankLine();  // ends the arc-seconds line
  blankLine();
  blankLine();
  input(after::closingInput, closingPrompt, variables.finishValue);
  console::endProgram();
}

}  // namespace zb::app
