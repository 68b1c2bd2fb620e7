// What every refused command line gives, whatever the mistake in it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/terminal_harness.h"

namespace zb::e2e {

// The line after the message of a mistake in the options or the count of
// numbers.
inline const std::string tryHelp = "Try 'zeitbogen --help' for more information.\n";

// A command line and what it is refused with.
struct Refusal {
  std::vector<std::string> arguments;
  std::string error;
};

// Exit code 2, nothing on standard output, the error (a failure names it)
// on standard error.
inline void expectRefused(const RedirectedRun& run, const std::string& error) {
  EXPECT_EQ(run.exitCode, 2) << error;
  EXPECT_EQ(run.output, "") << error;
  EXPECT_EQ(run.errorOutput, error);
}

}  // namespace zb::e2e
