// Standard output and standard error for a run that answers its command
// line and ends without taking the terminal: the bytes go out as given (a
// line feed stays a line feed on every system), each platform writing them
// its own way. A page has neither, nor a command line to answer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zb::platform {

class PlainStreams {
 public:
  virtual ~PlainStreams() = default;
  // Writes all of the text to standard output and sends it on; false after
  // a failed write, with why it failed (in strerror's words) in failure.
  virtual bool writeOutput(std::string_view text, std::string& failure) = 0;
  virtual void writeError(std::string_view text) = 0;
  // A named file ("-": standard input) for readInput; false with the reason.
  virtual bool openInput(std::string_view name, std::string& failure) = 0;
  // The next bytes of it: how many, 0 at its end, -1 after a failed read
  // (with the reason).
  virtual long readInput(std::span<std::uint8_t> buffer, std::string& failure) = 0;
};

// The process's own standard streams (on a terminal and a console).
PlainStreams& plainStreams();

}  // namespace zb::platform
