#include "app/dialogue.h"

#include <array>
#include <string_view>

#include "app/arithmetic.h"
#include "console/context.h"
#include "console/number_output.h"

namespace zb::app {

namespace {

using console::PrintSeparator;

// The screen texts, code page 437 ("\x8E" is the A with umlaut).
constexpr std::string_view emptyText = "";
constexpr std::string_view title = "          L\x8E" "NGE VERWANDLUNG von ZEITMASS in BOGENMASS";
constexpr std::string_view inputHeading = "          WERT IN STUNDEN, ZEITMINUTEN UND ZEITSEKUNDEN";
// The prompts are shown without a question mark, so the blank at the end is what separates the
// typed number from the dots.
constexpr std::string_view hoursPrompt = "          Stunden ....... ";
constexpr std::string_view minutesPrompt = "          Minuten(t) .... ";
constexpr std::string_view secondsPrompt = "          Sekunden(t) ... ";
constexpr std::string_view resultHeading = "          WERT IN GRAD, BOGENMINUTEN UND BOGENSEKUNDEN";
// The result labels end without the blank the prompts have; a gap before the number has to come
// from printNumber.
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

// The return point of each product's statement, by Product.
constexpr std::array<std::uint16_t, 3> productReturnPoints{
    after::degreesProduct, after::arcMinutesProduct, after::arcSecondsProduct};

// The dialogue's input variables, for the whole run (runDialogue never
// returns); the arc measure is worked out from them at once.
struct Variables {
  float stunden = 0.0f;
  float minutenT = 0.0f;
  float sekundenT = 0.0f;
  // Takes the number read at the closing prompt, which uses the same input routine as the others.
  // A bare ENTER reads as 0 and is accepted.
  float finishValue = 0.0f;
};

void blankLine(console::Context& context) {
  console::printText(context, emptyText, PrintSeparator::EndOfStatement);
}

void input(console::Context& context, std::uint16_t returnPoint, std::string_view prompt,
           float& variable) {
  // Has to come before the input: an error raised inside inputNumber would otherwise be reported
  // with the previous step's address.
  console::setReturnPoint(context, returnPoint);
  console::inputNumber(context, prompt, variable);
}

}  // namespace

void runDialogue(console::Context& context) {
  Variables variables;
  console::clearScreen(context);
  blankLine(context);
  blankLine(context);
  blankLine(context);
  console::setColor(context, {yellow});
  console::printText(context, title, PrintSeparator::EndOfStatement);
  blankLine(context);
  blankLine(context);
  console::setColor(context, {lightGrey});
  console::printText(context, inputHeading, PrintSeparator::EndOfStatement);
  blankLine(context);
  console::setColor(context, {yellow});
  input(context, after::hoursInput, hoursPrompt, variables.stunden);
  input(context, after::minutesInput, minutesPrompt, variables.minutenT);
  input(context, after::secondsInput, secondsPrompt, variables.sekundenT);
  blankLine(context);
  blankLine(context);
  console::setColor(context, {lightBlue});  // replaced before anything is printed

  const ArcMeasure arc =
      arcMeasureOf(variables.stunden, variables.minutenT, variables.sekundenT, [&](Product next) {
        console::setReturnPoint(context, productReturnPoints[static_cast<std::size_t>(next)]);
      });

  console::setColor(context, {lightGrey});
  console::printText(context, resultHeading, PrintSeparator::EndOfStatement);
  console::setColor(context, {yellow});
  blankLine(context);
  console::printText(context, degreesLabel, PrintSeparator::Semicolon);
  console::printNumber(context, arc.grad, PrintSeparator::EndOfStatement);
  console::printText(context, arcMinutesLabel, PrintSeparator::Semicolon);
  console::printNumber(context, arc.minutenA, PrintSeparator::EndOfStatement);
  console::printText(context, arcSecondsLabel, PrintSeparator::Semicolon);
  console::printNumber(context, arc.sekundenA, PrintSeparator::Semicolon);
  console::setColor(context, {lightRed});
  blankLine(context);  // ends the arc-seconds line
  blankLine(context);
  blankLine(context);
  input(context, after::closingInput, closingPrompt, variables.finishValue);
  console::endProgram(context);
}

}  // namespace zb::app
