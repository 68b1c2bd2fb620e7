#include "console/line_editor.h"

#include <cstring>
#include <optional>

#include "console/runtime.h"
#include "console/screen.h"
#include "console/key_meaning.h"

namespace zb::console {

namespace {

enum class InsertRule : std::uint8_t { Unchanged, SwitchedOff, Switched };

struct EditAction {
  std::uint8_t code;
  void (*act)();
  InsertRule insert;
};

struct EditorState {
  LineBuffer line;
  std::array<std::uint8_t, typeAheadSize> typeAhead{};
  int typeAheadLength = 0;
  bool echo = true;  // the typed line is shown on the screen
  // Redirected input: a line feed right after a carriage return belongs to
  // the same line end (text files with CR LF lines).
  bool lastByteWasCarriageReturn = false;
};

EditorState editor;
LineBuffer& line = editor.line;

bool isWordCharacter(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// -- Screen bookkeeping ---------------------------------------------------

void stepsBack(int count) {
  if (!editor.echo) return;
  for (int i = 0; i < count; ++i) stepBack();
}

void show(std::uint8_t c) {
  if (editor.echo) putChar(c);
}

// The editing cursor never rests in the pending-wrap position: the
// character under it (or a blank at the end) is shown in column 1 of the
// next row, and the cursor goes back onto it.
void resolvePendingWrap() {
  if (!editor.echo || !screenState().pendingWrap()) return;
  putChar(line.cursor < line.length ? line.text[static_cast<std::size_t>(line.cursor)] : 0x20);
  stepBack();
}

// Rewrites the line from index s on, given the cursor c0 and the length L0
// before the action; what lies before s is not touched.
void redrawLine(int s, int c0, int L0) {
  stepsBack(c0 - s);
  for (int i = s; i < line.length; ++i) show(line.text[static_cast<std::size_t>(i)]);
  if (L0 > line.length) {
    for (int i = line.length; i < L0; ++i) show(0x20);
    stepsBack(L0 - line.length);
  }
  stepsBack(line.length - line.cursor);
  if (line.cursor == line.length) resolvePendingWrap();
}

// -- Editing actions --------------------------------------------------------

void enterText(const std::uint8_t* text, int k) {
  const int c0 = line.cursor;
  const int L0 = line.length;
  auto* at = line.text.data() + line.cursor;
  if (line.insertMode) {
    if (line.length + k > longestLine) {
      beep();
      return;
    }
    std::memmove(at + k, at, static_cast<std::size_t>(line.length - line.cursor));
    line.length += k;
  } else {
    const int e = k - (line.length - line.cursor);
    if (e > 0 && line.length + e > longestLine) {
      beep();
      return;
    }
    if (e > 0) line.length += e;
  }
  std::memcpy(at, text, static_cast<std::size_t>(k));
  line.cursor += k;
  line.text[static_cast<std::size_t>(line.length)] = 0;
  redrawLine(c0, c0, L0);
}

void enterTypeAhead() {
  if (editor.typeAheadLength == 0) return;
  int k = editor.typeAheadLength;
  editor.typeAheadLength = 0;
  enterText(editor.typeAhead.data(), k);
}

void removeAt(int index) {
  auto* at = line.text.data() + index;
  std::memmove(at, at + 1, static_cast<std::size_t>(line.length - index));  // the zero too
  --line.length;
}

void deleteBefore() {
  const int c0 = line.cursor;
  const int L0 = line.length;
  if (line.cursor > 0) {
    --line.cursor;
  } else if (line.length == 0) {
    return;
  }
  removeAt(line.cursor);
  redrawLine(line.cursor, c0, L0);
}

void deleteUnder() {
  if (line.cursor >= line.length) return;
  const int L0 = line.length;
  removeAt(line.cursor);
  redrawLine(line.cursor, line.cursor, L0);
}

void tab() {
  static constexpr std::array<std::uint8_t, 8> blanks{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  enterText(blanks.data(), 8 - line.cursor % 8);  // stops counted from the line's start
}

void eraseLine() {
  const int c0 = line.cursor;
  const int L0 = line.length;
  line.cursor = 0;
  line.length = 0;
  line.text[0] = 0;
  redrawLine(0, c0, L0);
}

void eraseToEnd() {
  const int L0 = line.length;
  line.length = line.cursor;
  line.text[static_cast<std::size_t>(line.length)] = 0;
  redrawLine(line.cursor, line.cursor, L0);
}

void moveTo(int target) {
  const int c0 = line.cursor;
  line.cursor = target;
  redrawLine(c0, c0, line.length);
}

void home() { moveTo(0); }
void end() { moveTo(line.length); }

void left() {
  if (line.cursor == 0) return;
  stepsBack(1);
  --line.cursor;
}

void right() {
  if (line.cursor == line.length) {
    static constexpr std::uint8_t blank = ' ';
    enterText(&blank, 1);
    return;
  }
  show(line.text[static_cast<std::size_t>(line.cursor)]);
  ++line.cursor;
  resolvePendingWrap();
}

void wordLeft() {
  int target = line.cursor;
  while (target > 0 && !isWordCharacter(line.text[static_cast<std::size_t>(target - 1)])) --target;
  while (target > 0 && isWordCharacter(line.text[static_cast<std::size_t>(target - 1)])) --target;
  while (line.cursor > target) left();
}

void wordRight() {
  int target = line.cursor;
  while (target < line.length && isWordCharacter(line.text[static_cast<std::size_t>(target)])) ++target;
  while (target < line.length && !isWordCharacter(line.text[static_cast<std::size_t>(target)])) ++target;
  while (line.cursor < target) right();
}

std::span<const std::uint8_t> lineText() {
  return {line.text.data(), static_cast<std::size_t>(line.length)};
}

void finish() {
  const int row = screenState().row;
  const int column = screenState().column;
  end();
  line.finished = true;
  moveCursor(row, column);
  finishTypedLine(lineText());
}

void breakLine() {
  end();
  abandonTypedLine();
  breakProgram();  // "*Break*" right after the typed text
}

void doNothing() {}
void switchInsert() { line.insertMode = !line.insertMode; }
void switchKeyLine() { showFunctionKeyLine(!screenState().functionKeyLine); }

// The editing codes, their actions and what each does to insert mode.
constexpr EditAction editActions[] = {
    {edit::finish, finish, InsertRule::SwitchedOff},
    {edit::deleteBefore, deleteBefore, InsertRule::Unchanged},
    {edit::deleteUnder, deleteUnder, InsertRule::Unchanged},
    {edit::switchInsert, switchInsert, InsertRule::Unchanged},
    {edit::tab, tab, InsertRule::Unchanged},
    {edit::eraseLine, eraseLine, InsertRule::SwitchedOff},
    {edit::eraseToEnd, eraseToEnd, InsertRule::SwitchedOff},
    {edit::home, home, InsertRule::SwitchedOff},
    {edit::end, end, InsertRule::SwitchedOff},
    {edit::left, left, InsertRule::SwitchedOff},
    {edit::right, right, InsertRule::SwitchedOff},
    {edit::wordLeft, wordLeft, InsertRule::SwitchedOff},
    {edit::wordRight, wordRight, InsertRule::SwitchedOff},
    {edit::nothing, doNothing, InsertRule::SwitchedOff},
    {edit::switchKeyLine, switchKeyLine, InsertRule::Unchanged},
    {edit::breakKey, breakLine, InsertRule::Unchanged},
};

void performEditCode(std::uint8_t editCode) {
  for (const EditAction& action : editActions) {
    if (action.code != editCode) continue;
    if (action.insert == InsertRule::SwitchedOff) line.insertMode = false;
    action.act();
    return;
  }
  // Every other code (Ctrl-G, Ctrl-L, Ctrl-Home, Ctrl-PgDn, Up, Down, Ctrl-^,
  // Ctrl-_) has no action: a beep, insert mode unchanged.
  beep();
}

void addToTypeAhead(std::uint8_t c) {
  if (editor.typeAheadLength == typeAheadSize) enterTypeAhead();
  editor.typeAhead[static_cast<std::size_t>(editor.typeAheadLength++)] = c;
}

void handleKey(KeyMeaning key) {
  switch (key.kind) {
    case KeyMeaning::Kind::Character:
      addToTypeAhead(key.value);
      return;
    case KeyMeaning::Kind::FunctionKey:
      enterTypeAhead();
      return;
    case KeyMeaning::Kind::WithoutMeaning:
      enterTypeAhead();
      beep();
      return;
    case KeyMeaning::Kind::EditCode:
      enterTypeAhead();
      performEditCode(key.value);
      return;
  }
}

void readFromKeyboard() {
  platform::Platform& platform = currentPlatform();
  while (!line.finished) {
    // Keys typed ahead are entered together, with one redraw.
    if (!platform.keyWaiting()) enterTypeAhead();
    showCursor(line.insertMode ? insertCursorShape : normalCursorShape);
    const std::optional<KeyMeaning> key = meaningOfKey(platform.readKey());
    hideCursor();
    if (key) handleKey(*key);  // a PC extended key outside the table is ignored
  }
}

void readFromStandardInput() {
  platform::Platform& platform = currentPlatform();
  while (!line.finished) {
    int byte = platform.readInputByte();
    if (byte < 0) {
      enterTypeAhead();
      end();
      abandonTypedLine();
      raiseError(error::inputPastEndOfFile);
    }
    const bool afterCarriageReturn = editor.lastByteWasCarriageReturn;
    editor.lastByteWasCarriageReturn = byte == 0x0D;
    if (byte == 0x00) continue;  // no key gives a zero character byte
    if (byte == 0x0A) {
      // A Unix line end; the second half of a CR LF line end does nothing.
      if (afterCarriageReturn) continue;
      byte = 0x0D;
    }
    // The byte is the character byte of a key, as if typed.
    if (std::optional<KeyMeaning> key = meaningOfKey(platform::byteKey(static_cast<std::uint8_t>(byte)))) {
      handleKey(*key);
    }
  }
}

}  // namespace

void beep() { directConsoleOutput(0x07); }

std::span<const std::uint8_t> readLine() {
  const bool lastByteWasCarriageReturn = editor.lastByteWasCarriageReturn;
  editor = EditorState{};
  editor.lastByteWasCarriageReturn = lastByteWasCarriageReturn;
  editor.echo = typedLineShown();
  flushStandardOutput();  // the prompt, for whoever reads standard output
  beginTypedLine();
  resolvePendingWrap();
  hideCursor();
  if (inputRedirected()) {
    readFromStandardInput();
  } else {
    readFromKeyboard();
  }
  return lineText();
}

const LineBuffer& lineBufferForTest() { return line; }

void resetLineEditorForTest() { editor = EditorState{}; }

}  // namespace zb::console
