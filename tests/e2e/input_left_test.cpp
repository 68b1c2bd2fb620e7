// What the dialogue leaves of a redirected standard input for the next
// reader, `(zeitbogen; cat) < file`: everything after the last byte it
// took, at every way out, whether the input is a file read in blocks or a
// pipe read byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

struct LeftCase {
  const char* what;
  std::string input;
  std::string left;  // the exit code, then what the next reader gets
};

std::vector<LeftCase> leftCases() {
  // Longer than a block read from a file: lines that the dialogue answers
  // with Redo from start.
  std::string manyRejected;
  while (manyRejected.size() < 150000) manyRejected += "not a number, " + std::to_string(manyRejected.size()) + "\n";
  return {
      {"the normal end", "2\n30\n20\n\nREST\nMORE", "exit 0\nREST\nMORE"},
      {"the normal end, CR LF: the last LF is the next reader's", "2\r\n30\r\n20\r\n\r\nREST\n",
       "exit 0\n\nREST\n"},
      {"the normal end, CR line ends", "2\r30\r20\r\rREST\n", "exit 0\nREST\n"},
      {"the normal end after many blocks", manyRejected + "2\n30\n20\n\nREST\n", "exit 0\nREST\n"},
      {"an arithmetic error", "3.4028235E+38\n0\n0\nNEXT\nMORE\n", "exit 1\nNEXT\nMORE\n"},
      {"an arithmetic error after many blocks", manyRejected + "0\n0\n-3E38\nNEXT\n", "exit 1\nNEXT\n"},
      {"the end of the input", "2\n30\n", "exit 1\n"},
      {"the end of the input without a line end", manyRejected + "2\n30\n20\nclosing", "exit 1\n"},
  };
}

TEST(InputLeft, AFileKeepsForTheNextReaderWhatTheDialogueDidNotTake) {
  for (const LeftCase& c : leftCases()) {
    const RedirectedRun run = runRedirected(
        c.input, {}, StandardOutput::File, {programPath()},
        {"/bin/sh", "-c", "\"$0\" >/dev/null 2>&1; echo \"exit $?\"; exec cat"});
    EXPECT_EQ(run.output, c.left) << c.what;
  }
  // A failed write ends the run before anything is read.
  const RedirectedRun failed = runRedirected(
      "2\n30\n20\n\nREST\n", {}, StandardOutput::File, {programPath()},
      {"/bin/sh", "-c", "\"$0\" >/dev/full 2>/dev/null; echo \"exit $?\"; exec cat"});
  EXPECT_EQ(failed.output, "exit 1\n2\n30\n20\n\nREST\n");
}

TEST(InputLeft, APipeKeepsForTheNextReaderWhatTheDialogueDidNotTake) {
  for (const LeftCase& c : leftCases()) {
    const RedirectedRun run = runRedirected(
        c.input, {}, StandardOutput::File, {programPath()},
        {"/bin/sh", "-c", "cat | { \"$0\" >/dev/null 2>&1; echo \"exit $?\"; exec cat; }"});
    EXPECT_EQ(run.output, c.left) << c.what;
  }
}

}  // namespace
}  // namespace zb::e2e
