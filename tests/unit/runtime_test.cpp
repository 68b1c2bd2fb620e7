#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/context.h"
#include "support/fake_platform.h"

namespace zb::console {
namespace {

using testing::FakePlatform;
using testing::ProcessExit;

TEST(MessageTable, IsOneBlockOfSignatureRecordsAndEndMark) {
  std::span<const std::uint8_t> table = messageTable();
  // The checks below index from the back of the table and the walk starts at byte 8, so a table
  // that is too short must stop the test here instead of being read out of range.
  ASSERT_GT(table.size(), 10u);
  EXPECT_EQ(std::string(table.begin(), table.begin() + 8), "<<FMSG>>");
  EXPECT_EQ(table[table.size() - 2], 0xFF);
  EXPECT_EQ(table[table.size() - 1], 0xFF);
  int records = 0;
  unsigned previousId = 0;
  // A record is a two-byte id and a text closed by a zero byte. The end mark stands where the next
  // id would be, so FFFFh cannot be used as an id.
  for (std::size_t at = 8; !(table[at] == 0xFF && table[at + 1] == 0xFF);) {
    // The low byte comes first: 06h 01h is read as 0106h.
    unsigned id = table[at] | table[at + 1] << 8;
    // With previousId starting at 0, the strict rise rules out id 0 and duplicates as well as a
    // wrong order.
    EXPECT_GT(id, previousId);
    previousId = id;
    at += 2;
    while (table[at] != 0) ++at;
    ++at;
    ++records;
  }
  EXPECT_EQ(records, 74);
}

// The texts a run can show; the others stay in the table unread.
TEST(MessageTable, TextsTheProgramShows) {
  struct Entry {
    ErrorCode code;
    std::string_view text;
  };
  // The blanks at the ends of some texts matter because a report is joined from pieces:
  // "Overflow", " in ", "module ", the module name and " at address " give one line without
  // further spacing.
  for (Entry entry : {Entry{error::illegalFunctionCall, "Illegal function call"},
                      Entry{error::overflow, "Overflow"}, Entry{error::typeMismatch, "Type mismatch"},
                      Entry{error::inputPastEndOfFile, "Input past end of file"},
                      Entry{error::unprintable, "Unprintable error"},
                      Entry{error::runTimeInitialization, "Error during run-time initialization"},
                      Entry{message::redoFromStart, "Redo from start"},
                      Entry{message::hitAnyKey, "Hit any key to return to system"},
                      Entry{message::in, " in "}, Entry{message::module, "module "},
                      Entry{message::atAddress, " at address "},
                      Entry{message::breakMessage, "*Break*"}}) {
    EXPECT_EQ(errorText(entry.code), entry.text) << entry.code;
  }
  // messageText answers nullopt for an id without a record. FFFFh is among them because the end
  // mark must not be taken for a record.
  for (ErrorCode missing : {0x1000, 0x1001, 0x1008, 0x10FE, 0x8002, 0x9A01, 0xFFFF}) {
    EXPECT_EQ(messageText(missing), std::nullopt) << missing;
  }
}

// Runs start-up with a dialogue on the fake platform until the process ends.
class RunTimeTest : public ::testing::Test {
 protected:
  int run(const std::function<void(Context&)>& body) {
    // Being static, the dialogue can be called from the lambda below without a capture. Each run
    // replaces the one before.
    static std::function<void(Context&)> dialogue;
    dialogue = body;
    try {
      Context context(fake);
      startUp(context, [](Context& context) { dialogue(context); });
    } catch (const ProcessExit& exit) {
      // The Context is already destroyed here by the unwinding, so a test sees the fake as it is
      // after the whole end of the program.
      return exit.code;
    }
    ADD_FAILURE() << "startUp returned";
    // No test expects -1, so the comparison of the exit code fails too.
    return -1;
  }

  FakePlatform fake;
};

TEST_F(RunTimeTest, NormalEndHasExitCodeZeroAndNoOutput) {
  fake.stdoutTerminal = false;
  EXPECT_EQ(run([](Context&) {}), 0);
  EXPECT_EQ(fake.output, "");
  EXPECT_EQ(fake.anyKeyWaits, 0);
}

TEST_F(RunTimeTest, RedirectedErrorReportIsOneLineWithModuleAndAddress) {
  fake.stdoutTerminal = false;
  EXPECT_EQ(run([](Context& context) {
              // The return point becomes the part after the colon, as four hexadecimal digits:
              // 0x00A3 is reported as 00A3.
              setReturnPoint(context, 0x00A3);
              raiseError(error::overflow);
            }),
            1);
  EXPECT_EQ(fake.output, "\r\nOverflow in module TARVIN~1 at address 1F4A:00A3\r\n");
  EXPECT_EQ(fake.anyKeyWaits, 0) << "no wait when a handle is redirected";
}

TEST_F(RunTimeTest, CodesWithoutTextAreUnprintable) {
  fake.stdinTerminal = false;
  fake.stdoutTerminal = false;
  // Code 8 has no text of its own, so the report falls back to the general one; the exit code
  // stays 1.
  EXPECT_EQ(run([](Context&) { raiseError(8); }), 1);
  EXPECT_EQ(fake.output.substr(0, 19), "\r\nUnprintable error");
}

TEST_F(RunTimeTest, ReportOnTheConsoleWaitsForAKeyAfterHitAnyKey) {
  EXPECT_EQ(run([](Context& context) {
              clearScreen(context);
              printText(context, "line one", PrintSeparator::Semicolon);
              setReturnPoint(context, 0x0100);
              raiseError(error::overflow);
            }),
            1);
  EXPECT_EQ(fake.rowText(1).substr(0, 9), "line one ");
  // The report does not continue the unfinished line: the cursor stood behind "line one " on row
  // 1, so a line end comes first and the text starts on row 2.
  EXPECT_EQ(fake.rowText(2).substr(0, 48), "Overflow in module TARVIN~1 at address 1F4A:0100");
  EXPECT_EQ(fake.rowText(3), std::string(80, ' '));
  EXPECT_EQ(fake.rowText(4).substr(0, 32), "Hit any key to return to system ");
  EXPECT_EQ(fake.anyKeyWaits, 1);
  EXPECT_EQ(fake.discards, 1) << "keys typed before the wait do not end it";
  // The line end after "Hit any key" on row 4 takes the cursor to row 5, and the cursor is handed
  // back visible in the terminal's own shape.
  EXPECT_EQ(fake.cursor, (platform::CursorState{5, 1, true, platform::CursorShape::TerminalDefault}));
  EXPECT_EQ(fake.output, "") << "the console output goes through the screen";
}

TEST_F(RunTimeTest, ReportKeepsTheAttributesOfTheCells) {
  EXPECT_EQ(run([](Context& context) {
              clearScreen(context);
              setColor(context, {12});
              raiseError(error::overflow);
            }),
            1);
  // Colour 12 would give 0Ch. The cell was cleared before setColor and still holds 07h, which the
  // report leaves in place.
  EXPECT_EQ(fake.attributeAt(2, 1), 0x07);
}

// A report at the bottom row scrolls the whole screen: every cell moves up
// with its own attribute, and the row that enters takes the attribute of
// the cell the cursor was on, not the colour the program last set.
TEST_F(RunTimeTest, ReportOnTheBottomRowScrollsTheWholeScreenWithTheCellsAttributes) {
  EXPECT_EQ(run([](Context& context) {
              setColor(context, {9, 1});
              clearScreen(context);  // every cell 19h
              setColor(context, {12});  // text attribute 1Ch
              moveCursor(context, 24, 1);
              printText(context, "x", PrintSeparator::Semicolon);
              raiseError(error::overflow);
            }),
            1);
  // Written on row 25, each line of the report and its line end scroll
  // everything up: the x three rows, the report two, "Hit any key" one.
  EXPECT_EQ(fake.rowText(21).substr(0, 2), "x ");
  EXPECT_EQ(fake.attributeAt(21, 1), 0x1C);
  // Only the x was printed in 1Ch; the cell beside it still has the 19h from the clear and moved
  // up with the row.
  EXPECT_EQ(fake.attributeAt(21, 2), 0x19);
  EXPECT_EQ(fake.rowText(22).substr(0, 8), "Overflow");
  EXPECT_EQ(fake.rowText(24).substr(0, 31), "Hit any key to return to system");
  for (int row : {22, 23, 24, 25}) {
    for (int column : {1, 40, 80}) {
      EXPECT_EQ(fake.attributeAt(row, column), 0x19) << row << "," << column;
    }
  }
}

TEST_F(RunTimeTest, BreakEndsWithItsOwnExitCodeAfterHitAnyKey) {
  EXPECT_EQ(run([](Context& context) {
              clearScreen(context);
              printText(context, "12", PrintSeparator::Semicolon);
              breakProgram(context);
            }),
            130);
  // The break text follows the 12 at the cursor, without a line end before it and without module
  // or address after it.
  EXPECT_EQ(fake.rowText(1).substr(0, 10), "12*Break* ");
  EXPECT_EQ(fake.rowText(2).substr(0, 31), "Hit any key to return to system");
}

TEST_F(RunTimeTest, TooSmallTerminalReportsInitializationErrorWithoutModuleOrWait) {
  fake.screenFits = false;
  EXPECT_EQ(run([](Context&) { ADD_FAILURE() << "the dialogue must not run"; }), 1);
  // The screen cannot be used at this point, so the report goes to the output even though no
  // handle was redirected by the test.
  EXPECT_EQ(fake.output, "\r\nError during run-time initialization\r\n");
  EXPECT_EQ(fake.anyKeyWaits, 0);
}

TEST_F(RunTimeTest, FailedWriteIsReportedOnStandardErrorWithExitCodeOne) {
  fake.stdoutTerminal = false;
  fake.failWrites = true;
  EXPECT_EQ(run([](Context& context) {
              printText(context, "lost", PrintSeparator::EndOfStatement);
            }),
            1);
  // The output is what failed, so the message takes the other stream.
  EXPECT_EQ(fake.errorOutput, "zeitbogen: write error: Broken pipe\n");
}

// The screen is on the terminal while standard output goes to a pipe that
// fails: the run ends as every run does, the function-key line blanked and
// the cursor given back as the terminal had it.
TEST_F(RunTimeTest, FailedWriteGivesTheScreenBackBeforeTheEnd) {
  fake.stdoutTerminal = false;
  fake.failWrites = true;
  EXPECT_EQ(run([](Context& context) {
              moveCursor(context, 9, 30);
              showFunctionKeyLine(context, true);
              printText(context, "lost", PrintSeparator::EndOfStatement);
            }),
            1);
  EXPECT_EQ(fake.errorOutput, "zeitbogen: write error: Broken pipe\n");
  EXPECT_EQ(fake.rowText(25), std::string(80, ' '));
  EXPECT_EQ(fake.cursor, (platform::CursorState{9, 30, true, platform::CursorShape::TerminalDefault}));
}

TEST_F(RunTimeTest, No87TextIsWrittenFirstOnlyForTheExactName) {
  struct Case {
    std::vector<std::string> environment;
    std::string output;
  };
  // Leading blanks of the value are dropped and trailing ones kept: "x y " comes out with its last
  // blank. A value that is empty or all blanks prints nothing, not even a line end. The name is
  // compared with its case and up to the equals sign.
  const Case cases[] = {
      {{"NO87=  no coprocessor"}, "no coprocessor\r\n"},
      {{"NO87=   "}, ""},
      {{"NO87="}, ""},
      {{"NO87X=text"}, ""},
      {{"no87=text"}, ""},
      {{"PATH=/bin", "NO87=x y "}, "x y \r\n"},
  };
  for (const Case& c : cases) {
    // Output accumulates in a platform, so each case gets its own; run is tied to the fixture's
    // fake and cannot be used here.
    FakePlatform platform;
    platform.stdoutTerminal = false;
    platform.environmentEntries = c.environment;
    fake.environmentEntries.clear();
    try {
      Context context(platform);
      startUp(context, [](Context& context) {
        printText(context, "after", PrintSeparator::EndOfStatement);
      });
    } catch (const ProcessExit&) {
    }
    // The "after" printed by the dialogue shows that the text comes before the program's first
    // output.
    EXPECT_EQ(platform.output, c.output + "after\r\n") << c.environment.back();
  }
}

// A trapped error is not reported and leaves nothing behind; the next error
// that no trap takes is reported.
TEST_F(RunTimeTest, TrappedErrorIsNotReportedAndTheNextOneIs) {
  fake.stdoutTerminal = false;
  EXPECT_EQ(run([](Context&) {
              try {
                // raiseError throws RunTimeError, so an ordinary catch acts as the trap.
                raiseError(error::typeMismatch);
              } catch (const RunTimeError& e) {
                EXPECT_EQ(e.code, error::typeMismatch);
              }
              raiseError(error::overflow);
            }),
            1);
  // The output begins with the second error, which proves that the first wrote nothing.
  EXPECT_EQ(fake.output.substr(0, 10), "\r\nOverflow");
}

}  // namespace
}  // namespace zb::console
