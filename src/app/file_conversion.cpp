#include "app/file_conversion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/conversion_command.h"
#include "console/runtime.h"
#include "platform/shown_text.h"

namespace zb::app {

namespace {

// What is read and written at a time: few system calls for a long list,
// and memory that does not grow with it.
constexpr std::size_t blockSize = 64 * 1024;
// The longest line kept: three numbers, each at most as long as a typed
// line, fit many times over, and a file without line ends (a binary file,
// a device that never ends) cannot fill the memory.
constexpr std::size_t longestLine = 1024 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

class LineConverter {
 public:
  LineConverter(platform::PlainStreams& streams, std::string_view name) : streams_(streams) {
    // The name as every message shows a string from outside: its control
    // bytes escaped.
    prefix_ = "zeitbogen: " + platform::shownText(name) + ":";
    output_.reserve(blockSize + 256);
  }

  int worst() const { return worst_; }

  // Says why the file could not be read; the lines so far stand.
  void fileFailed(std::string_view reason) {
    if (!flush()) return;
    streams_.writeError(prefix_ + " " + std::string(reason) + "\n");
    note(commandLineMistakeExit);
  }

  // A line longer than any that can be three numbers: said, not read.
  void skipTooLong() {
    ++lineNumber_;
    lineFailed(commandLineMistakeExit, "the line is longer than " + std::to_string(longestLine) + " bytes");
  }

  // False after a failed write: nothing more is to be done.
  bool convert(std::string_view line) {
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::array<std::string_view, 3> fields;
    std::size_t count = 0;
    for (std::size_t i = 0;;) {
      while (i < line.size() && isBlank(line[i])) ++i;
      if (i == line.size()) break;
      const std::size_t start = i;
      while (i < line.size() && !isBlank(line[i])) ++i;
      if (count < fields.size()) fields[count] = line.substr(start, i - start);
      ++count;
    }
    if (count == 0) return true;
    if (count != fields.size()) {
      lineFailed(commandLineMistakeExit, wrongNumberCount(count));
      return true;
    }
    const int exitCode = appendConversion(fields, output_, error_);
    if (exitCode != 0) {
      lineFailed(exitCode, error_);
      return true;
    }
    return output_.size() < blockSize || flush();
  }

  // Sends what is held; false after a failed write, which is said.
  bool flush() {
    if (writeFailed_) return false;
    if (output_.empty()) return true;
    std::string failure;
    const bool written = streams_.writeOutput(output_, failure);
    output_.clear();
    if (written) return true;
    writeFailed_ = true;
    streams_.writeError(console::writeErrorText(failure) + "\n");
    note(console::exit_code::errorReported);
    return false;
  }

 private:
  void note(int exitCode) { worst_ = std::max(worst_, exitCode); }

  void lineFailed(int exitCode, std::string_view what) {
    streams_.writeError(prefix_ + std::to_string(lineNumber_) + ": " + std::string(what) + "\n");
    note(exitCode);
  }

  platform::PlainStreams& streams_;
  std::string prefix_;
  std::uint64_t lineNumber_ = 0;
  std::string output_;
  std::string error_;  // the last line's error, reused
  bool writeFailed_ = false;
  int worst_ = 0;
};

}  // namespace

int convertFile(platform::PlainStreams& streams, std::string_view name) {
  LineConverter converter(streams, name);
  std::string failure;
  if (!streams.openInput(name, failure)) {
    converter.fileFailed(failure);
    return converter.worst();
  }
  std::vector<std::uint8_t> block(blockSize);
  std::string partial;    // a line that goes on in the next block
  bool tooLong = false;   // the line so far is longer than longestLine
  for (;;) {
    // Before a read that may wait (a pipe, a terminal), the results so far
    // go out: whoever writes the lines sees each answer before the next.
    if (!converter.flush()) return converter.worst();
    const long count = streams.readInput(block, failure);
    if (count < 0) {
      converter.fileFailed(failure);
      return converter.worst();
    }
    if (count == 0) break;
    std::string_view bytes(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(count));
    for (std::size_t end; (end = bytes.find('\n')) != std::string_view::npos;) {
      std::string_view line = bytes.substr(0, end);
      if (!partial.empty()) {
        partial += line;
        line = partial;
      }
      if (tooLong || line.size() > longestLine) {
        converter.skipTooLong();
      } else if (!converter.convert(line)) {
        return converter.worst();
      }
      partial.clear();
      tooLong = false;
      bytes.remove_prefix(end + 1);
    }
    if (tooLong) continue;
    partial += bytes;
    if (partial.size() > longestLine) {
      tooLong = true;
      partial.clear();
      partial.shrink_to_fit();
    }
  }
  // The last line needs no line feed.
  if (tooLong) {
    converter.skipTooLong();
  } else if (!partial.empty() && !converter.convert(partial)) {
    return converter.worst();
  }
  converter.flush();
  return converter.worst();
}

}  // namespace zb::app
