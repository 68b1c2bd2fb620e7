/*
 * Asks for a line until the conversion accepts it, then hands out the converted values one at a
 * time. The values wait in the run's Context, so a caller begins the input, stores each item in
 * order and then ends it; the single-number form at the bottom runs that sequence itself.
 */
#include "console/number_entry.h"

#include "console/context.h"

namespace zb::console {

namespace {

void putText(Context& context, std::string_view text) {
  for (char c : text) putChar(context, static_cast<std::uint8_t>(c));
}

}  // namespace

void beginInput(Context& context, std::string_view prompt, const InputSpec& statement) {
  KeptValues& kept = context.keptValues;
  for (;;) {
    putText(context, prompt);  // as it stands: no fitting, no separator
    if (!statement.has(InputFlag::NoQuestionMark)) putText(context, "? ");
    std::span<const std::uint8_t> line = readLine(context);
    if (!statement.has(InputFlag::KeepLineOpen)) endTypedLine(context);

    const LineVerdict verdict = convertLine(line, statement, kept.values);
    if (verdict.outcome == LineVerdict::Outcome::Accepted) {
      kept.count = statement.itemCount();
      kept.next = 0;
      return;
    }
    if (verdict.outcome == LineVerdict::Outcome::RejectedWithError) {
      putChar(context, 0x0D);
      putText(context, errorText(verdict.error));
    }
    putChar(context, 0x0D);
    putText(context, *messageText(message::redoFromStart));
    putChar(context, 0x0D);
    // Puts count and next back to zero along with the values, so nothing from the rejected line is
    // left for a store.
    kept = KeptValues{};
  }
}

void storeSingle(Context& context, float& variable) {
  KeptValues& kept = context.keptValues;
  // Asking for more values than the line held raises the error before the variable is touched.
  if (kept.next >= kept.count) raiseError(error::illegalFunctionCall);
  variable = kept.values[kept.next++];
}

void endInput(Context& context) { context.keptValues = KeptValues{}; }

void inputNumber(Context& context, std::string_view prompt, float& variable) {
  beginInput(context, prompt, dialogueInputSpec);
  storeSingle(context, variable);
  endInput(context);
}

}  // namespace zb::console
