// Many conversions in one call, for scripts: `zeitbogen -f FILE` reads one
// conversion a line, three numbers separated by blanks or tabs, and writes
// for each line what `zeitbogen HOURS MINUTES SECONDS` prints for it. The
// numbers are read and converted by the command line's own conversion.
#pragma once

#include <string_view>

#include "platform/plain_streams.h"

namespace zb::app {

// Converts the lines of the named file ("-": standard input) to standard
// output, on the given streams, without the terminal; each line that goes
// wrong is said on standard error with its number, and the next follows. Lines of
// blanks give nothing; a CR before the line feed is no part of the line.
// Returns the worst exit code seen: 0; 1 after an arithmetic error or a
// failed write (which ends the run at once); 2 after a line that is not
// three numbers, or when the file cannot be opened or read.
int convertFile(platform::PlainStreams& streams, std::string_view name);

}  // namespace zb::app
