#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/runtime.h"
#include "console/screen.h"
#include "support/fake_platform.h"

namespace zb::console {
namespace {

using testing::FakePlatform;
using testing::ProcessExit;

TEST(MessageTable, IsOneBlockOfSignatureRecordsAndEndMark) {
  std::span<const std::uint8_t> table = messageTable();
  ASSERT_GT(table.size(), 10u);
  EXPECT_EQ(std::string(table.begin(), table.begin() + 8), "<<FMSG>>");
  EXPECT_EQ(table[table.size() - 2], 0xFF);
  EXPECT_EQ(table[table.size() - 1], 0xFF);
  int records = 0;
  unsigned previousId = 0;
  for (std::size_t at = 8; !(table[at] == 0xFF && table[at + 1] == 0xFF);) {
    unsigned id = table[at] | table[at + 1] << 8;
    EXPECT_GT(id, previousId);
    previousId = id;
    at += 2;
    while (table[at] != 0) ++at;
    ++at;
    ++records;
  }
  EXPECT_EQ(records, 74);
}

TEST(MessageTable, TextsOfEveryId) {
  struct Entry {
    ErrorCode id;
    std::string_view text;
  };
  const Entry entries[] = {
      {0x1002, "Syntax error"}, {0x1003, "RETURN without GOSUB"}, {0x1004, "Out of DATA"},
      {0x1005, "Illegal function call"}, {0x1006, "Overflow"}, {0x1007, "Out of memory"},
      {0x1009, "Subscript out of range"}, {0x100A, "Duplicate definition"},
      {0x100B, "Division by zero"}, {0x100D, "Type mismatch"}, {0x100E, "Out of string space"},
      {0x1010, "String formula too complex"}, {0x1013, "No RESUME"},
      {0x1014, "RESUME without error"}, {0x1018, "Device timeout"}, {0x1019, "Device fault"},
      {0x101B, "Out of paper"}, {0x1027, "CASE ELSE expected"}, {0x1028, "Variable required"},
      {0x1032, "FIELD overflow"}, {0x1033, "Internal error"},
      {0x1034, "Bad file name or number"}, {0x1035, "File not found"},
      {0x1036, "Bad file mode"}, {0x1037, "File already open"},
      {0x1038, "FIELD statement active"}, {0x1039, "Device I/O error"},
      {0x103A, "File already exists"}, {0x103B, "Bad record length"}, {0x103D, "Disk full"},
      {0x103E, "Input past end of file"}, {0x103F, "Bad record number"},
      {0x1040, "Bad file name"}, {0x1043, "Too many files"}, {0x1044, "Device unavailable"},
      {0x1045, "Communication-buffer overflow"}, {0x1046, "Permission denied"},
      {0x1047, "Disk not ready"}, {0x1048, "Disk-media error"},
      {0x1049, "Advanced feature unavailable"}, {0x104A, "Rename across disks"},
      {0x104B, "Path/File access error"}, {0x104C, "Path not found"},
      {0x10FF, "Unprintable error"}, {0x8000, "Redo from start"}, {0x8001, "Bytes free\r"},
      {0x8006, "Random-number seed (-32768 to 32767)"},
      {0x8007, "Hit any key to return to system"}, {0x8008, " in "}, {0x8009, " of "},
      {0x800A, "line "}, {0x800B, "module "}, {0x800C, " at address "}, {0x800D, "*Break*"},
      {0x9000, "String space corrupt"}, {0x9005, "Error in EXE file"}, {0x9006, "STOP"},
      {0x9007, "Out of stack space"}, {0x9400, "No line number in "},
      {0x9800, "Requires DOS 2.10 or later"}, {0x9801, "Error during run-time initialization"},
      {0x9802, "Out of memory"}, {0x9803, "DOS memory-arena error"},
      {0x9804, "Far heap corrupt"}, {0x9A00, "R6000\r\n- stack overflow\r\n"},
      {0x9A02, "R6002\r\n- floating point not loaded\r\n"},
      {0x9A03, "R6003\r\n- integer divide by 0\r\n"},
      {0x9A08, "R6008\r\n- not enough space for arguments\r\n"},
      {0x9A09, "R6009\r\n- not enough space for environment\r\n"},
      {0x9A0C, "R6012\r\n- illegal near pointer use\r\n"},
      {0x9A0D, "R6013\r\n- illegal far pointer use\r\n"},
      {0x9A0E, "R6014\r\n- control-BREAK encountered\r\n"},
      {0x9A0F, "R6015\r\n- unexpected interrupt\r\n"}, {0x9AFF, "\r\nrun-time error "},
  };
  for (const Entry& entry : entries) EXPECT_EQ(messageText(entry.id), entry.text) << entry.id;
  for (ErrorCode missing : {0x1000, 0x1001, 0x1008, 0x10FE, 0x8002, 0x9A01, 0xFFFF}) {
    EXPECT_EQ(messageText(missing), std::nullopt) << missing;
  }
}

// Runs start-up with a dialogue on the fake platform until the process ends.
class RunTimeTest : public ::testing::Test {
 protected:
  int run(const std::function<void()>& body) {
    static std::function<void()> dialogue;
    dialogue = body;
    try {
      startUp(fake, [] { dialogue(); });
    } catch (const ProcessExit& exit) {
      return exit.code;
    }
    ADD_FAILURE() << "startUp returned";
    return -1;
  }

  FakePlatform fake;
};

TEST_F(RunTimeTest, NormalEndHasExitCodeZeroAndNoOutput) {
  fake.stdoutTerminal = false;
  EXPECT_EQ(run([] {}), 0);
  EXPECT_EQ(fake.output, "");
  EXPECT_EQ(fake.anyKeyWaits, 0);
}

TEST_F(RunTimeTest, RedirectedErrorReportIsOneLineWithModuleAndAddress) {
  fake.stdoutTerminal = false;
  EXPECT_EQ(run([] {
              setReturnPoint(0x00A3);
              raiseError(error::overflow);
            }),
            1);
  EXPECT_EQ(fake.output, "\r\nOverflow in module TARVIN~1 at address 1F4A:00A3\r\n");
  EXPECT_EQ(fake.anyKeyWaits, 0) << "no wait when a handle is redirected";
}

TEST_F(RunTimeTest, CodesWithoutTextAreUnprintable) {
  fake.stdinTerminal = false;
  fake.stdoutTerminal = false;
  EXPECT_EQ(run([] { raiseError(8); }), 1);
  EXPECT_EQ(fake.output.substr(0, 19), "\r\nUnprintable error");
}

TEST_F(RunTimeTest, ReportOnTheConsoleWaitsForAKeyAfterHitAnyKey) {
  EXPECT_EQ(run([] {
              clearScreen();
              printText("line one", PrintSeparator::Semicolon);
              setReturnPoint(0x0100);
              raiseError(error::overflow);
            }),
            1);
  EXPECT_EQ(fake.rowText(1).substr(0, 9), "line one ");
  EXPECT_EQ(fake.rowText(2).substr(0, 48), "Overflow in module TARVIN~1 at address 1F4A:0100");
  EXPECT_EQ(fake.rowText(3), std::string(80, ' '));
  EXPECT_EQ(fake.rowText(4).substr(0, 32), "Hit any key to return to system ");
  EXPECT_EQ(fake.anyKeyWaits, 1);
  EXPECT_EQ(fake.discards, 1) << "keys typed before the wait do not end it";
  EXPECT_EQ(fake.cursor, (platform::CursorState{5, 1, true, platform::CursorShape::TerminalDefault}));
  EXPECT_EQ(fake.output, "") << "the console output goes through the screen";
}

TEST_F(RunTimeTest, ReportKeepsTheAttributesOfTheCells) {
  EXPECT_EQ(run([] {
              clearScreen();
              setColor({12});
              raiseError(error::overflow);
            }),
            1);
  EXPECT_EQ(fake.attributeAt(2, 1), 0x07);
}

TEST_F(RunTimeTest, BreakEndsWithItsOwnExitCodeAfterHitAnyKey) {
  EXPECT_EQ(run([] {
              clearScreen();
              printText("12", PrintSeparator::Semicolon);
              breakProgram();
            }),
            130);
  EXPECT_EQ(fake.rowText(1).substr(0, 10), "12*Break* ");
  EXPECT_EQ(fake.rowText(2).substr(0, 31), "Hit any key to return to system");
}

TEST_F(RunTimeTest, TooSmallTerminalReportsInitializationErrorWithoutModuleOrWait) {
  fake.screenFits = false;
  EXPECT_EQ(run([] { ADD_FAILURE() << "the dialogue must not run"; }), 1);
  EXPECT_EQ(fake.output, "\r\nError during run-time initialization\r\n");
  EXPECT_EQ(fake.anyKeyWaits, 0);
}

TEST_F(RunTimeTest, LowestLevelFailureEndsWith255) {
  fake.stdoutTerminal = false;
  EXPECT_EQ(run([] { lowestLevelFailure(error::stackOverflow); }), 255);
  EXPECT_EQ(fake.output, "\r\nrun-time error R6000\r\n- stack overflow\r\n");
}

TEST_F(RunTimeTest, FailedWriteIsReportedOnStandardErrorWithExitCodeOne) {
  fake.stdoutTerminal = false;
  fake.failWrites = true;
  EXPECT_EQ(run([] { printText("lost", PrintSeparator::EndOfStatement); }), 1);
  EXPECT_EQ(fake.errorOutput, "zeitbogen: write error: Broken pipe\n");
}

TEST_F(RunTimeTest, No87TextIsWrittenFirstOnlyForTheExactName) {
  struct Case {
    std::vector<std::string> environment;
    std::string output;
  };
  const Case cases[] = {
      {{"NO87=  no coprocessor"}, "no coprocessor\r\n"},
      {{"NO87=   "}, ""},
      {{"NO87="}, ""},
      {{"NO87X=text"}, ""},
      {{"no87=text"}, ""},
      {{"PATH=/bin", "NO87=x y "}, "x y \r\n"},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.stdoutTerminal = false;
    platform.environmentEntries = c.environment;
    fake.environmentEntries.clear();
    try {
      startUp(platform, [] { printText("after", PrintSeparator::EndOfStatement); });
    } catch (const ProcessExit&) {
    }
    EXPECT_EQ(platform.output, c.output + "after\r\n") << c.environment.back();
  }
}

TEST_F(RunTimeTest, ErrorTrapCatchesOnceAndDisarms) {
  fake.stdoutTerminal = false;
  EXPECT_EQ(run([] {
              {
                ErrorTrap trap;
                try {
                  raiseError(error::typeMismatch);
                } catch (const TrappedError& e) {
                  EXPECT_EQ(e.code, error::typeMismatch);
                }
              }
              raiseError(error::overflow);
            }),
            1);
  EXPECT_EQ(fake.output.substr(0, 10), "\r\nOverflow");
}

}  // namespace
}  // namespace zb::console
