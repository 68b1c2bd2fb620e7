// The page's end-to-end cases (cases.txt) run through the Linux program in
// a pseudo-terminal: prints each case's snapshots and exit code as JSON, for
// the browser tests to compare the page's cells with.
//
//   zb_pty_cases CASES_FILE [CASE...]
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/terminal_harness.h"

namespace {

using zb::e2e::EmulatedTerminal;

// One line of the case file, cut at its first blank: the verb before it, everything after it
// unchanged, further blanks included. Without a blank the argument is empty.
struct Step {
  std::string verb;
  std::string argument;
};

// The size belongs to the whole case: run() opens the terminal with it before the first step, so a
// size line counts wherever it stands in the case.
struct Case {
  std::string name;
  int columns = 80;
  int rows = 25;
  std::vector<Step> steps;
};

// Uses up the "case" and "size" lines itself; the other verbs are stored unchecked, and run()
// rejects an unknown one only when it reaches it.
std::vector<Case> readCases(const char* path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t blank = line.find(' ');
    Step step{line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1)};
    if (step.verb == "case") {
      cases.push_back(Case{step.argument, 80, 25, {}});
    } else if (cases.empty()) {
      throw std::runtime_error("a step before the first case: " + line);
    } else if (step.verb == "size") {
      std::istringstream(step.argument) >> cases.back().columns >> cases.back().rows;
    } else {
      cases.back().steps.push_back(step);
    }
  }
  return cases;
}

// The keys as xterm sends them.
const std::map<std::string, std::string> keyBytes{
    {"Enter", "\r"},
    {"Tab", "\t"},
    {"Shift-Tab", "\x1b[Z"},
    {"Backspace", "\x7f"},
    {"Delete", "\x1b[3~"},
    {"Insert", "\x1b[2~"},
    {"Home", "\x1b[H"},
    {"End", "\x1b[F"},
    {"Left", "\x1b[D"},
    {"Right", "\x1b[C"},
    {"Up", "\x1b[A"},
    {"Down", "\x1b[B"},
    {"Ctrl-Left", "\x1b[1;5D"},
    {"Ctrl-Right", "\x1b[1;5C"},
    {"Ctrl-End", "\x1b[1;5F"},
    {"Ctrl-Home", "\x1b[1;5H"},
    {"F1", "\x1bOP"},
    {"F10", "\x1b[21~"},
    {"Ctrl-C", "\x03"},
    {"Ctrl-T", "\x14"},
};

// Throws for an unknown name, so that a misspelt key ends the program instead of leaving a case
// waiting for an effect that cannot come.
std::string keyOf(const std::string& name) {
  auto found = keyBytes.find(name);
  if (found == keyBytes.end()) throw std::runtime_error("no key named " + name);
  return found->second;
}

std::string jsonString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      quoted += escaped;
      continue;
    }
    quoted += c;
  }
  return quoted + "\"";
}

// Gives each cell two hex digits in its row's colours string, foreground then background, so a row
// of 80 columns has 160. Foreground 14 on background 0 reads "e0". The masks keep the index inside
// the digit table, and a background keeps only its low three bits.
std::string snapshot(const EmulatedTerminal& session, int columns, int rows) {
  std::string json = "{\"rows\":[";
  for (int row = 1; row <= rows; ++row)
    json += (row > 1 ? "," : "") + jsonString(session.rowText(row));
  json += "],\"colours\":[";
  for (int row = 1; row <= rows; ++row) {
    json += row > 1 ? ",\"" : "\"";
    for (int column = 1; column <= columns; ++column) {
      static constexpr char hex[] = "0123456789abcdef";
      json += hex[session.foreground(row, column) & 15];
      json += hex[session.background(row, column) & 7];
    }
    json += '"';
  }
  json += "],\"cursor\":{\"row\":" + std::to_string(session.cursorRow()) +
          ",\"column\":" + std::to_string(session.cursorColumn()) +
          ",\"visible\":" + (session.cursorVisible() ? "true" : "false") + ",\"block\":" +
          (session.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK ? "true" : "false") + "}}";
  return json;
}

// A step is a single line, so the case file writes a line end inside a paste as backslash and n:
// 2\n30 becomes 2, carriage return, 30. Other backslashes stay.
std::string unescapeLineEnds(const std::string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      result += '\r';  // a terminal sends a pasted line end as Enter
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

// A wait that times out or a program that does not end stops the case and is reported in
// "failure", beside the snapshots taken so far. An unknown verb or key throws instead and ends the
// whole run.
std::string run(const Case& c) {
  EmulatedTerminal session(zb::e2e::terminalOfSize(c.columns, c.rows));
  std::string snapshots;
  std::string failure;
  std::optional<int> exitCode;
  for (const Step& step : c.steps) {
    if (step.verb == "wait") {
      // The first word is the row, the rest the text to find anywhere in it: "10 Minuten" looks
      // for "Minuten" in row 10.
      const std::size_t blank = step.argument.find(' ');
      const int row = std::stoi(step.argument.substr(0, blank));
      const std::string text = step.argument.substr(blank + 1);
      if (!session.waitUntil(
              [&] { return session.rowText(row).find(text) != std::string::npos; })) {
        failure = "timed out at: wait " + step.argument + "\n" + session.screenDump();
        break;
      }
    } else if (step.verb == "type") {
      session.send(step.argument);
    } else if (step.verb == "press") {
      session.send(keyOf(step.argument));
    } else if (step.verb == "burst") {
      // All tokens go out in one send: "2 Enter 30 Enter" becomes 2\r30\r. The blanks between them
      // are lost, so text with blanks needs "type".
      std::istringstream tokens(step.argument);
      std::string bytes;
      for (std::string token; tokens >> token;)
        bytes += keyBytes.count(token) ? keyOf(token) : token;
      session.send(bytes);
    } else if (step.verb == "paste") {
      session.sendWhileReading(unescapeLineEnds(step.argument));
    } else if (step.verb == "acknowledge") {
      exitCode = zb::e2e::pressUntilExit(session, keyOf(step.argument));
    } else if (step.verb == "exit") {
      // After an "acknowledge" that got the exit code there is nothing left to wait for.
      if (!exitCode) exitCode = session.waitForExit();
      if (!exitCode) {
        failure = "did not end\n" + session.screenDump();
        break;
      }
    } else if (step.verb == "snapshot") {
      snapshots += (snapshots.empty() ? "" : ",") + jsonString(step.argument) + ":" +
                   snapshot(session, c.columns, c.rows);
    } else {
      throw std::runtime_error("unknown step " + step.verb);
    }
  }
  // "exit" is null when no step obtained a code, and "failure" is an empty string when nothing
  // went wrong.
  return "{\"snapshots\":{" + snapshots +
         "},\"exit\":" + (exitCode ? std::to_string(*exitCode) : "null") +
         ",\"failure\":" + jsonString(failure) + "}";
}

}  // namespace

// A case's failure shows only in its JSON; the exit code stays 0.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: zb_pty_cases CASES_FILE [CASE...]\n";
    return 2;
  }
  try {
    const std::vector<Case> cases = readCases(argv[1]);
    std::vector<std::string> wanted(argv + 2, argv + argc);
    std::string json = "{";
    for (const Case& c : cases) {
      // Without names on the command line every case runs.
      if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), c.name) == wanted.end())
        continue;
      json += (json.size() > 1 ? ",\n" : "\n") + jsonString(c.name) + ":" + run(c);
    }
    // Printed only after the last case, so an exception leaves standard output empty rather than
    // with half an object.
    std::cout << json << "\n}\n";
  } catch (const std::exception& error) {
    std::cerr << "zb_pty_cases: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
