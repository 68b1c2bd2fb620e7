#include "console/number_entry.h"

#include <array>

#include "console/line_editor.h"
#include "console/screen.h"

namespace zb::console {

namespace {

constexpr std::size_t mostItems = 16;

struct KeptValues {
  std::array<float, mostItems> values{};
  std::size_t count = 0;
  std::size_t next = 0;
};

KeptValues kept;

void putText(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
}

}  // namespace

void beginInput(std::string_view prompt, const InputSpec& statement) {
  for (;;) {
    putText(prompt);  // as it stands: no fitting, no separator
    if (!statement.has(InputFlag::NoQuestionMark)) putText("? ");
    std::span<const std::uint8_t> line = readLine();
    if (!statement.has(InputFlag::KeepLineOpen)) endTypedLine();

    const LineVerdict verdict = convertLine(line, statement, kept.values);
    if (verdict.outcome == LineVerdict::Outcome::Accepted) {
      kept.count = statement.itemCount();
      kept.next = 0;
      return;
    }
    if (verdict.outcome == LineVerdict::Outcome::RejectedWithError) {
      putChar(0x0D);
      putText(errorText(verdict.error));
    }
    putChar(0x0D);
    putText(*messageText(message::redoFromStart));
    putChar(0x0D);
    kept = KeptValues{};
  }
}

void storeSingle(float& variable) {
  if (kept.next >= kept.count) raiseError(error::illegalFunctionCall);
  variable = kept.values[kept.next++];
}

void endInput() { kept = KeptValues{}; }

void inputNumber(std::string_view prompt, float& variable) {
  beginInput(prompt, dialogueInputSpec);
  storeSingle(variable);
  endInput();
}

}  // namespace zb::console
