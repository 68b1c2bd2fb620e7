// A count on the command line of a long-running check (threads, a stride,
// how many lines): a decimal number from 1 up to a limit. A typo must not
// become four billion threads or a stride that wraps round, so anything
// else ends the check with a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zb::testing {

// More threads than any machine here has cores.
inline constexpr std::uint64_t maxThreads = 1024;

// The count the text gives, if it is one: decimal digits only, 1 to most.
std::optional<std::uint64_t> readCount(std::string_view text, std::uint64_t most);

// argv[index] as a count, or fallback when there are fewer arguments; a
// text that is no count ends the process with exit code 2.
std::uint64_t countArgument(int argc, char** argv, int index, std::uint64_t fallback,
                            std::uint64_t most);

// argv[index] as the number of threads to run: every hardware thread when
// there are fewer arguments, at most maxThreads.
unsigned threadsArgument(int argc, char** argv, int index);

}  // namespace zb::testing
