// What every refused command line gives, whatever the mistake in it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e/terminal_harness.h"

namespace zb::e2e {

// Exit code 2, nothing on standard output, the error (a failure names it)
// on standard error.
inline void expectRefused(const RedirectedRun& run, const std::string& error) {
  EXPECT_EQ(run.exitCode, 2) << error;
  EXPECT_EQ(run.output, "") << error;
  EXPECT_EQ(run.errorOutput, error);
}

}  // namespace zb::e2e
