#include "console/line_editor.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "console/context.h"
#include "console/key_meaning.h"

namespace zb::console {

namespace {

// What an editing action does to insert mode before it acts (switching it
// is the action of Ins itself).
enum class InsertRule : std::uint8_t { Unchanged, SwitchedOff };

bool isWordCharacter(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One line's editing on the run's Context: the actions below work on the
// line editor's record and show what they do through the screen services.
class LineEdit {
 public:
  explicit LineEdit(Context& runContext)
      : context(runContext), editor(runContext.lineEditor), line(runContext.lineEditor.line) {}

  std::span<const std::uint8_t> read() {
    const bool lastByteWasCarriageReturn = editor.lastByteWasCarriageReturn;
    editor = LineEditorState{};
    editor.lastByteWasCarriageReturn = lastByteWasCarriageReturn;
    editor.echo = typedLineShown(context);
    flushStandardOutput(context);  // the prompt, for whoever reads standard output
    beginTypedLine(context);
    resolvePendingWrap();
    hideCursor(context);
    if (inputRedirected(context)) {
      readFromStandardInput();
    } else {
      readFromKeyboard();
    }
    return lineText();
  }

 private:
  // -- Screen bookkeeping ---------------------------------------------------

  void stepsBack(int count) {
    if (!editor.echo) return;
    for (int i = 0; i < count; ++i) stepBack(context);
  }

  void show(std::uint8_t c) {
    if (editor.echo) putChar(context, c);
  }

  // The editing cursor never rests in the pending-wrap position: the
  // character under it (or a blank at the end) is shown in column 1 of the
  // next row, and the cursor goes back onto it.
  void resolvePendingWrap() {
    if (!editor.echo || !context.screen.pendingWrap()) return;
    putChar(context,
            line.cursor < line.length ? line.text[static_cast<std::size_t>(line.cursor)] : 0x20);
    stepBack(context);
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

  // Entering text at the cursor. A batch of typed-ahead characters enters
  // as many as the line has room for, in order, and one beep stands for
  // the rest: a long line arrives in batches (typed ahead, pasted or
  // redirected), and refusing one whole would let a later, shorter batch
  // follow it and splice the line. What one key enters (a tab's blanks, a
  // blank after the end) is refused whole when it does not fit.
  enum class Overflow : std::uint8_t { RefusedWhole, Cut };

  void enterText(const std::uint8_t* text, int k, Overflow overflow) {
    // Insert mode moves the rest of the line on; overwriting replaces it.
    const int room = longestLine - (line.insertMode ? line.length : line.cursor);
    if (k > room) {
      beep(context);
      if (overflow == Overflow::RefusedWhole) return;
      k = room;
    }
    const int c0 = line.cursor;
    const int L0 = line.length;
    auto* at = line.text.data() + line.cursor;
    if (line.insertMode) {
      std::memmove(at + k, at, static_cast<std::size_t>(line.length - line.cursor));
      line.length += k;
    } else {
      line.length = std::max(line.length, line.cursor + k);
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
    enterText(editor.typeAhead.data(), k, Overflow::Cut);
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
    // The stops are counted from the line's start.
    enterText(blanks.data(), 8 - line.cursor % 8, Overflow::RefusedWhole);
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
      enterText(&blank, 1, Overflow::RefusedWhole);
      return;
    }
    show(line.text[static_cast<std::size_t>(line.cursor)]);
    ++line.cursor;
    resolvePendingWrap();
  }

  void wordLeft() {
    int target = line.cursor;
    while (target > 0 && !isWordCharacter(line.text[static_cast<std::size_t>(target - 1)]))
      --target;
    while (target > 0 && isWordCharacter(line.text[static_cast<std::size_t>(target - 1)])) --target;
    while (line.cursor > target) left();
  }

  void wordRight() {
    int target = line.cursor;
    while (target < line.length && isWordCharacter(line.text[static_cast<std::size_t>(target)]))
      ++target;
    while (target < line.length && !isWordCharacter(line.text[static_cast<std::size_t>(target)]))
      ++target;
    while (line.cursor < target) right();
  }

  std::span<const std::uint8_t> lineText() {
    return {line.text.data(), static_cast<std::size_t>(line.length)};
  }

  void finish() {
    const int row = context.screen.row;
    const int column = context.screen.column;
    end();
    line.finished = true;
    moveCursor(context, row, column);
    finishTypedLine(context, lineText());
  }

  void breakLine() {
    end();
    abandonTypedLine(context);
    breakProgram(context);  // "*Break*" right after the typed text
  }

  void doNothing() {}
  void switchInsert() { line.insertMode = !line.insertMode; }
  void switchKeyLine() { showFunctionKeyLine(context, !context.screen.functionKeyLine); }

  void performEditCode(std::uint8_t editCode);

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
        beep(context);
        return;
      case KeyMeaning::Kind::EditCode:
        enterTypeAhead();
        performEditCode(key.value);
        return;
    }
  }

  void readFromKeyboard() {
    platform::Platform& platform = context.platform;
    while (!line.finished) {
      // Keys typed ahead are entered together, with one redraw; the
      // cursor shown for a key that is there already is hidden before
      // anyone could see it.
      std::optional<KeyMeaning> key;
      if (platform.keyWaiting()) {
        showAndHideCursor(context);
        key = meaningOfKey(platform.readKey());
      } else {
        enterTypeAhead();
        showCursor(context, line.insertMode ? insertCursorShape : normalCursorShape);
        key = meaningOfKey(platform.readKey());
        hideCursor(context);
      }
      if (key) handleKey(*key);  // a PC extended key outside the table is ignored
    }
  }

  void readFromStandardInput() {
    platform::Platform& platform = context.platform;
    while (!line.finished) {
      int byte = platform.readInputByte();
      if (byte < 0) {
        enterTypeAhead();
        end();
        abandonTypedLine(context);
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
      if (std::optional<KeyMeaning> key =
              meaningOfKey(platform::byteKey(static_cast<std::uint8_t>(byte)))) {
        handleKey(*key);
      }
    }
  }

  struct EditAction {
    std::uint8_t code;
    void (LineEdit::*act)();
    InsertRule insert;
  };
  static const EditAction editActions[];

  Context& context;
  LineEditorState& editor;
  LineBuffer& line;
};

// The editing codes, their actions and what each does to insert mode.
const LineEdit::EditAction LineEdit::editActions[] = {
    {edit::finish, &LineEdit::finish, InsertRule::SwitchedOff},
    {edit::deleteBefore, &LineEdit::deleteBefore, InsertRule::Unchanged},
    {edit::deleteUnder, &LineEdit::deleteUnder, InsertRule::Unchanged},
    {edit::switchInsert, &LineEdit::switchInsert, InsertRule::Unchanged},
    {edit::tab, &LineEdit::tab, InsertRule::Unchanged},
    {edit::eraseLine, &LineEdit::eraseLine, InsertRule::SwitchedOff},
    {edit::eraseToEnd, &LineEdit::eraseToEnd, InsertRule::SwitchedOff},
    {edit::home, &LineEdit::home, InsertRule::SwitchedOff},
    {edit::end, &LineEdit::end, InsertRule::SwitchedOff},
    {edit::left, &LineEdit::left, InsertRule::SwitchedOff},
    {edit::right, &LineEdit::right, InsertRule::SwitchedOff},
    {edit::wordLeft, &LineEdit::wordLeft, InsertRule::SwitchedOff},
    {edit::wordRight, &LineEdit::wordRight, InsertRule::SwitchedOff},
    {edit::nothing, &LineEdit::doNothing, InsertRule::SwitchedOff},
    {edit::switchKeyLine, &LineEdit::switchKeyLine, InsertRule::Unchanged},
    {edit::breakKey, &LineEdit::breakLine, InsertRule::Unchanged},
};

void LineEdit::performEditCode(std::uint8_t editCode) {
  for (const EditAction& action : editActions) {
    if (action.code != editCode) continue;
    if (action.insert == InsertRule::SwitchedOff) line.insertMode = false;
    (this->*action.act)();
    return;
  }
  // Every other code (Ctrl-G, Ctrl-L, Ctrl-Home, Ctrl-PgDn, Up, Down, Ctrl-^,
  // Ctrl-_) has no action: a beep, insert mode unchanged.
  beep(context);
}

}  // namespace

void beep(Context& context) { directConsoleOutput(context, 0x07); }

std::span<const std::uint8_t> readLine(Context& context) { return LineEdit(context).read(); }

}  // namespace zb::console
