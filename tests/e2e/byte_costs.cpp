#include "e2e/byte_costs.h"

#include <cstdio>
#include <cstdlib>

#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {

namespace {

// The budgets. On xterm-256color each action costs what its change needs;
// on screen the blanks in colour that bce would erase are sent one by one
// (the first screen's 2,000 cells, a row blanked or scrolled in), and the
// rest stays as on xterm.
struct Budget {
  // Compared character for character with the action names the scenarios push, so a name has to
  // change in both places at once.
  std::string_view action;
  // One limit per measured figure, in the order the scenario pushes them: for "Left / Right", left
  // first, then right.
  std::vector<std::size_t> xterm;
  std::vector<std::size_t> withoutBce;
};

// Built on the first call and kept until the program ends; the names are views of string literals,
// so they stay valid as long.
const std::vector<Budget>& budgets() {
  static const std::vector<Budget> table{
      {"first screen", {220}, {2150}},
      {"typical run 2 30 20 Enter Enter, every byte", {500}, {2400}},
      {"character typed at the end of a line (empty / 40 chars)", {2, 2}, {8, 2}},
      {"character typed mid-line, insert mode", {8}, {8}},
      {"character typed mid-line, overwrite", {2}, {2}},
      {"Backspace at the end", {4}, {4}},
      {"Left / Right", {1, 2}, {1, 2}},
      {"Home / End on a 40-character line", {7, 7}, {7, 7}},
      {"Esc on a 40-character line", {12}, {55}},
      {"a 200-character paste", {210}, {210}},
      {"Ins (cursor shape only)", {5}, {5}},
      {"a Redo-from-start cycle", {50}, {50}},
      {"the window scrolling by one line", {24}, {110}},
      {"Redo on row 24 (three scrolls)", {60}, {280}},
      {"Ctrl-T on / off", {75, 20}, {75, 70}},
  };
  return table;
}

void settle(EmulatedTerminal& session) {
  if (!session.settle()) {
    throw ResultNotShown("the program never came to rest:\n" + session.screenDump());
  }
}

// The bytes a key (or a paste) costs: until the screen shows `done` and
// the program has nothing more to send.
template <typename Condition>
std::size_t cost(EmulatedTerminal& session, std::string_view keys, Condition done) {
  settle(session);
  const std::size_t before = session.bytesReceived();
  session.send(keys);
  if (!session.waitUntil(done)) {
    throw ResultNotShown("no result for " + std::to_string(keys.size()) + " key bytes:\n" +
                         session.screenDump());
  }
  settle(session);
  if (std::getenv("TERMINAL_BYTES_TRACE") != nullptr) {
    std::string shown;
    for (char c : session.received().substr(before)) {
      if (c == '\x1b') {
        shown += "\\e";
      } else if (static_cast<unsigned char>(c) < 0x20) {
        shown += "^" + std::string(1, static_cast<char>(c + 0x40));
      } else {
        shown += c;
      }
    }
    std::fprintf(stderr, "%s\n", shown.c_str());
  }
  return session.bytesReceived() - before;
}

// A condition: the cursor stands there.
auto cursorAt(EmulatedTerminal& session, int row, int column) {
  // Holds the session by reference, so the condition must not outlive it.
  return [&session, row, column] {
    return session.cursorRow() == row && session.cursorColumn() == column;
  };
}

void waitFor(EmulatedTerminal& session, const std::function<bool()>& condition) {
  if (!session.waitUntil(condition)) throw ResultNotShown(session.screenDump());
}

// The prompt fills columns 1 to 26, so the cursor waits for input in column 27. Asking for the
// cursor as well as the text keeps the first key from being measured while the prompt is still
// being drawn.
void waitForTheHoursPrompt(EmulatedTerminal& session) {
  waitFor(session,
          [&] { return session.waitForText(9, hoursPrompt) && cursorAt(session, 9, 27)(); });
}

SessionOptions optionsFor(const std::string& term) {
  SessionOptions options;
  options.term = term;
  return options;
}

}  // namespace

std::vector<ActionCost> firstScreenAndTypicalRun(const std::string& term) {
  std::vector<ActionCost> costs;
  EmulatedTerminal session(optionsFor(term));
  auto at = [&](int row, int column) {
    return [&session, row, column] {
      return session.cursorVisible() && session.cursorRow() == row &&
             session.cursorColumn() == column;
    };
  };
  waitFor(session, [&] { return session.waitForText(9, hoursPrompt) && at(9, 27)(); });
  settle(session);
  costs.push_back({"first screen", {session.bytesReceived()}});
  cost(session, "2\r", at(10, 27));
  cost(session, "30\r", at(11, 27));
  cost(session, "20\r", at(21, 48));
  session.send("\r");
  session.waitForExit();
  costs.push_back({"typical run 2 30 20 Enter Enter, every byte", {session.bytesReceived()}});
  return costs;
}

// The screen in the top-left corner of a larger terminal, whose other cells
// keep the terminal's own colours.
std::vector<ActionCost> firstScreenOnALargerTerminal(const std::string& term) {
  SessionOptions options = optionsFor(term);
  options.columns = 120;
  options.rows = 40;
  EmulatedTerminal session(options);
  waitForTheHoursPrompt(session);
  settle(session);
  return {{"first screen on a 120x40 terminal", {session.bytesReceived()}}};
}

std::vector<ActionCost> lineEditing(const std::string& term) {
  std::vector<ActionCost> costs;
  EmulatedTerminal session(optionsFor(term));
  auto at = [&](int row, int column) { return cursorAt(session, row, column); };
  waitForTheHoursPrompt(session);
  // A terminal that takes no cursor shape (screen) is sent none: there the
  // Ins key changes nothing that shows, and its cost is what settles.
  const bool shapesShown = session.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE;
  auto shape = [&](int wanted) {
    return [&session, wanted, shapesShown] {
      return !shapesShown || session.cursorShape() == wanted;
    };
  };

  const std::size_t endEmpty = cost(session, "1", at(9, 28));
  cost(session, std::string(39, '1'), at(9, 67));  // 40 characters
  const std::size_t endForty = cost(session, "2", at(9, 68));
  costs.push_back(
      {"character typed at the end of a line (empty / 40 chars)", {endEmpty, endForty}});

  const std::size_t backspace = cost(session, "\x7f", at(9, 67));
  const std::size_t left = cost(session, "\x1b[D", at(9, 66));
  const std::size_t right = cost(session, "\x1b[C", at(9, 67));
  const std::size_t home = cost(session, "\x1b[H", at(9, 27));
  const std::size_t end = cost(session, "\x1b[F", at(9, 67));
  cost(session, "\x1b[H", at(9, 27));
  std::string twentyRight;
  for (int i = 0; i < 20; ++i) twentyRight += "\x1b[C";
  cost(session, twentyRight, at(9, 47));
  const std::size_t overwrite = cost(session, "x", at(9, 48));
  const std::size_t insertKey = cost(session, "\x1b[2~", shape(VTERM_PROP_CURSORSHAPE_BLOCK));
  const std::size_t insert =
      cost(session, "y", [&] { return at(9, 49)() && session.text(9, 67, 1) == "1"; });
  cost(session, "\x1b[2~", shape(VTERM_PROP_CURSORSHAPE_UNDERLINE));
  cost(session, "\x1b[F", at(9, 68));
  cost(session, "\x7f", at(9, 67));  // 40 characters again
  costs.push_back({"character typed mid-line, insert mode", {insert}});
  costs.push_back({"character typed mid-line, overwrite", {overwrite}});
  costs.push_back({"Backspace at the end", {backspace}});
  costs.push_back({"Left / Right", {left, right}});
  costs.push_back({"Home / End on a 40-character line", {home, end}});
  const std::size_t esc = cost(session, "\x1b", [&] {
    return at(9, 27)() && session.text(9, 27, 40) == std::string(40, ' ');
  });
  costs.push_back({"Esc on a 40-character line", {esc}});
  const std::size_t paste = cost(session, std::string(200, '9'), at(11, 67));
  costs.push_back({"a 200-character paste", {paste}});
  costs.push_back({"Ins (cursor shape only)", {insertKey}});
  return costs;
}

std::vector<ActionCost> redoAndKeyLine(const std::string& term) {
  std::vector<ActionCost> costs;
  EmulatedTerminal session(optionsFor(term));
  auto at = [&](int row, int column) { return cursorAt(session, row, column); };
  waitForTheHoursPrompt(session);
  cost(session, "x", at(9, 28));
  // A rejected line takes three rows: a blank one, the message on row 11 and the prompt again on
  // row 12.
  const std::size_t redo = cost(
      session, "\r", [&] { return session.waitForText(11, "Redo from start") && at(12, 27)(); });
  costs.push_back({"a Redo-from-start cycle", {redo}});
  // 0x14 is the byte Ctrl-T sends. The first press puts a "1" at the start of row 25, the second
  // blanks it.
  const std::size_t on = cost(session, "\x14", [&] { return session.text(25, 1, 1) == "1"; });
  const std::size_t off = cost(session, "\x14", [&] { return session.text(25, 1, 1) == " "; });
  costs.push_back({"Ctrl-T on / off", {on, off}});
  return costs;
}

std::vector<ActionCost> scrolling(const std::string& term) {
  std::vector<ActionCost> costs;
  EmulatedTerminal session(optionsFor(term));
  auto at = [&](int row, int column) { return cursorAt(session, row, column); };
  waitForTheHoursPrompt(session);
  // Rejected lines bring the prompt down to the window's last row.
  struct Step {
    const char* keys;
    int row;
  };
  // A plain rejection moves the prompt three rows down, one with an error line above the message
  // four: 9, 12, 16, 19, 23. The valid 12.5 then brings the minutes prompt to row 24.
  for (Step step : {Step{"abc\r", 12}, Step{"1e40\r", 16}, Step{"1,5\r", 19}, Step{"1.5% \r", 23},
                    Step{"12.5\r", 24}}) {
    cost(session, step.keys, at(step.row, 27));
  }
  cost(session, "0", at(24, 28));
  cost(session, "\r", [&] { return session.waitForText(24, secondsPrompt) && at(24, 27)(); });
  cost(session, "x", at(24, 28));
  // With the prompt on the last row, the blank row, the message and the new prompt each scroll the
  // window once.
  const std::size_t redo = cost(session, "\r", [&] {
    return session.waitForText(23, "Redo from start") && session.waitForText(24, secondsPrompt) &&
           at(24, 27)();
  });
  costs.push_back({"Redo on row 24 (three scrolls)", {redo}});
  // A character typed into the last column of row 24 takes the line on:
  // the window scrolls by one line and nothing else changes.
  cost(session, std::string(53, '5'), at(24, 80));
  // The 6 fills column 80 and the line goes on below, so its first part is now on row 23 and the
  // cursor at the start of row 24.
  const std::size_t scroll =
      cost(session, "6", [&] { return at(24, 1)() && session.text(23, 80, 1) == "6"; });
  costs.push_back({"the window scrolling by one line", {scroll}});
  return costs;
}

std::optional<std::vector<std::size_t>> budgetOf(std::string_view term, std::string_view action) {
  const bool xterm = term == "xterm-256color";
  // Terminal types are matched by their exact names; another xterm variant has no budget.
  if (!xterm && term != "screen") return std::nullopt;
  for (const Budget& budget : budgets()) {
    if (budget.action == action) return xterm ? budget.xterm : budget.withoutBce;
  }
  return std::nullopt;
}

}  // namespace zb::e2e
