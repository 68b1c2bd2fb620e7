// Bytes the program sends to an 80x25 terminal for each kind of action, with
// the most each may cost beside it. Runs the built program in a
// pseudo-terminal read through libvterm, as the end-to-end tests do; every
// action waits until the screen shows its result, then for the terminal to
// go quiet. Asserts nothing: prints a table.
//
//   terminal_bytes [TERM]     (default xterm-256color)
//   TERMINAL_BYTES_TRACE=1 shows each action's bytes on standard error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace {

using zb::e2e::EmulatedTerminal;
using namespace std::chrono_literals;

struct Row {
  std::string action;
  std::string measured;
  std::string goal;
};

std::vector<Row> table;
bool failed = false;

void report(std::string action, std::string measured, std::string goal) {
  table.push_back({std::move(action), std::move(measured), std::move(goal)});
}

// The bytes a key (or a paste) costs until the screen shows `done`.
template <typename Condition>
std::size_t cost(EmulatedTerminal& session, std::string_view keys, Condition done) {
  session.settle(100ms);
  const std::size_t before = session.bytesReceived();
  session.send(keys);
  if (!session.waitUntil(done)) {
    std::fprintf(stderr, "no result for %zu key bytes:\n%s", keys.size(),
                 session.screenDump().c_str());
    std::exit(1);
  }
  session.settle(150ms);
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

std::string pair(std::size_t a, std::size_t b) {
  return std::to_string(a) + " / " + std::to_string(b);
}

// A condition: the cursor stands there.
auto cursorAt(EmulatedTerminal& session, int row, int column) {
  return [&session, row, column] {
    return session.cursorRow() == row && session.cursorColumn() == column;
  };
}

void waitForTheHoursPrompt(EmulatedTerminal& session) {
  if (!session.waitUntil([&] {
        return session.waitForText(9, zb::e2e::hoursPrompt) && cursorAt(session, 9, 27)();
      })) {
    failed = true;
  }
}

zb::e2e::SessionOptions optionsFor(const std::string& term) {
  zb::e2e::SessionOptions options;
  options.term = term;
  return options;
}

void firstScreenAndTypicalRun(const std::string& term) {
  EmulatedTerminal session(optionsFor(term));
  auto at = [&](int row, int column) {
    return [&session, row, column] {
      return session.cursorVisible() && session.cursorRow() == row &&
             session.cursorColumn() == column;
    };
  };
  if (!session.waitUntil(
          [&] { return session.waitForText(9, zb::e2e::hoursPrompt) && at(9, 27)(); }))
    failed = true;
  session.settle(150ms);
  report("first screen", std::to_string(session.bytesReceived()), "220");
  cost(session, "2\r", at(10, 27));
  cost(session, "30\r", at(11, 27));
  cost(session, "20\r", at(21, 48));
  session.send("\r");
  session.waitForExit();
  report("typical run 2 30 20 Enter Enter, every byte", std::to_string(session.bytesReceived()),
         "500");
}

// The screen in the top-left corner of a larger terminal, whose other cells
// keep the terminal's own colours.
void firstScreenOnALargerTerminal(const std::string& term) {
  zb::e2e::SessionOptions options = optionsFor(term);
  options.columns = 120;
  options.rows = 40;
  EmulatedTerminal session(options);
  if (!session.waitUntil([&] {
        return session.waitForText(9, zb::e2e::hoursPrompt) && session.cursorRow() == 9 &&
               session.cursorColumn() == 27;
      })) {
    failed = true;
  }
  session.settle(150ms);
  report("first screen on a 120x40 terminal", std::to_string(session.bytesReceived()), "-");
}

void lineEditing(const std::string& term) {
  EmulatedTerminal session(optionsFor(term));
  auto at = [&](int row, int column) {
    return [&session, row, column] {
      return session.cursorRow() == row && session.cursorColumn() == column;
    };
  };
  auto shape = [&](int wanted) {
    return [&session, wanted] { return session.cursorShape() == wanted; };
  };
  if (!session.waitUntil(
          [&] { return session.waitForText(9, zb::e2e::hoursPrompt) && at(9, 27)(); }))
    failed = true;

  const std::size_t endEmpty = cost(session, "1", at(9, 28));
  cost(session, std::string(39, '1'), at(9, 67));  // 40 characters
  const std::size_t endForty = cost(session, "2", at(9, 68));
  report("character typed at the end of a line (empty / 40 chars)", pair(endEmpty, endForty),
         "2 / 2");

  const std::size_t backspace = cost(session, "\x7f", at(9, 67));
  const std::size_t left = cost(session, "\x1b[D", at(9, 66));
  const std::size_t right = cost(session, "\x1b[C", at(9, 67));
  const std::size_t home = cost(session, "\x1b[H", at(9, 27));
  const std::size_t end = cost(session, "\x1b[F", at(9, 67));
  cost(session, "\x1b[H", at(9, 27));
  for (int i = 1; i <= 20; ++i) cost(session, "\x1b[C", at(9, 27 + i));
  const std::size_t overwrite = cost(session, "x", at(9, 48));
  const std::size_t insertKey = cost(session, "\x1b[2~", shape(VTERM_PROP_CURSORSHAPE_BLOCK));
  const std::size_t insert =
      cost(session, "y", [&] { return at(9, 49)() && session.text(9, 67, 1) == "1"; });
  cost(session, "\x1b[2~", shape(VTERM_PROP_CURSORSHAPE_UNDERLINE));
  cost(session, "\x1b[F", at(9, 68));
  cost(session, "\x7f", at(9, 67));  // 40 characters again
  report("character typed mid-line, insert mode", std::to_string(insert), "8");
  report("character typed mid-line, overwrite", std::to_string(overwrite), "2");
  report("Backspace at the end", std::to_string(backspace), "4");
  report("Left / Right", pair(left, right), "1 / 2");
  report("Home / End on a 40-character line", pair(home, end), "7 / 7");
  const std::size_t esc = cost(session, "\x1b", [&] {
    return at(9, 27)() && session.text(9, 27, 40) == std::string(40, ' ');
  });
  report("Esc on a 40-character line", std::to_string(esc), "12");
  const std::size_t paste = cost(session, std::string(200, '9'), at(11, 67));
  report("a 200-character paste", std::to_string(paste), "210");
  report("Ins (cursor shape only)", std::to_string(insertKey), "5");
}

void redoAndKeyLine(const std::string& term) {
  EmulatedTerminal session(optionsFor(term));
  auto at = [&](int row, int column) { return cursorAt(session, row, column); };
  waitForTheHoursPrompt(session);
  cost(session, "x", at(9, 28));
  const std::size_t redo = cost(
      session, "\r", [&] { return session.waitForText(11, "Redo from start") && at(12, 27)(); });
  report("a Redo-from-start cycle", std::to_string(redo), "50");
  const std::size_t on = cost(session, "\x14", [&] { return session.text(25, 1, 1) == "1"; });
  const std::size_t off = cost(session, "\x14", [&] { return session.text(25, 1, 1) == " "; });
  report("Ctrl-T on / off", pair(on, off), "75 / 20");
}

void scrolling(const std::string& term) {
  EmulatedTerminal session(optionsFor(term));
  auto at = [&](int row, int column) { return cursorAt(session, row, column); };
  waitForTheHoursPrompt(session);
  // Rejected lines bring the prompt down to the window's last row.
  struct Step {
    const char* keys;
    int row;
  };
  for (Step step : {Step{"abc\r", 12}, Step{"1e40\r", 16}, Step{"1,5\r", 19}, Step{"1.5% \r", 23},
                    Step{"12.5\r", 24}}) {
    cost(session, step.keys, at(step.row, 27));
  }
  cost(session, "0", at(24, 28));
  cost(session, "\r",
       [&] { return session.waitForText(24, zb::e2e::secondsPrompt) && at(24, 27)(); });
  cost(session, "x", at(24, 28));
  const std::size_t redo = cost(session, "\r", [&] {
    return session.waitForText(23, "Redo from start") &&
           session.waitForText(24, zb::e2e::secondsPrompt) && at(24, 27)();
  });
  report("Redo on row 24 (three scrolls)", std::to_string(redo), "60");
  // A character typed into the last column of row 24 takes the line on:
  // the window scrolls by one line and nothing else changes.
  cost(session, std::string(53, '5'), at(24, 80));
  const std::size_t scroll =
      cost(session, "6", [&] { return at(24, 1)() && session.text(23, 80, 1) == "6"; });
  report("the window scrolling by one line", std::to_string(scroll), "24");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string term = argc > 1 ? argv[1] : "xterm-256color";
  firstScreenAndTypicalRun(term);
  firstScreenOnALargerTerminal(term);
  lineEditing(term);
  scrolling(term);
  redoAndKeyLine(term);
  std::printf("terminal bytes at 80x25, TERM=%s\n", term.c_str());
  std::printf("  %-58s %10s %10s\n", "action", "bytes", "goal");
  // In the order of a session: start, typing, editing, the dialogue's rows.
  const char* const order[] = {"first screen",
                               "typical",
                               "character typed at",
                               "character typed mid-line, i",
                               "character typed mid-line, o",
                               "Backspace",
                               "Left",
                               "Home",
                               "Esc",
                               "a 200",
                               "Ins",
                               "a Redo",
                               "the window",
                               "Redo on",
                               "Ctrl-T"};
  for (const char* prefix : order) {
    for (const Row& row : table) {
      if (row.action.starts_with(prefix)) {
        std::printf("  %-58s %10s %10s\n", row.action.c_str(), row.measured.c_str(),
                    row.goal.c_str());
      }
    }
  }
  if (failed) std::printf("  (some action did not show its result: see the messages above)\n");
  return failed ? 1 : 0;
}
