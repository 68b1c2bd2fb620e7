// Runs the built program in a pseudo-terminal of a chosen size, feeds what
// it writes into libvterm (a real terminal emulator) and reads back cells,
// colours and the cursor. Keys are sent as a terminal sends them.
#pragma once

#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zb::e2e {

struct SessionOptions {
  int columns = 80;
  int rows = 25;
  std::string term = "xterm-256color";
  std::vector<std::string> extraEnvironment;  // "NAME=value"
  std::optional<std::string> stdoutFile;      // standard output to this file
  std::optional<std::string> stdinFile;       // standard input from this file
  bool closeStdout = false;                   // standard output closed, as `>&-` leaves it
  // Run as an interactive shell runs a job: the program in a process group
  // of its own in the terminal's foreground, so that a stop really stops
  // it (the system never stops a process group nobody could continue).
  bool jobControl = false;
  // With jobControl: started as `program &` starts it, in the background;
  // the stand-in shell then does what bringToForeground() and the like ask.
  bool startInBackground = false;
  // The rows the pseudo-terminal tells the program, when not `rows` (the
  // emulator's): a terminal that does not know its size says 0.
  std::optional<int> reportedRows;
  // The program's stack limit in bytes (ulimit -s), when not the default.
  std::optional<unsigned long> stackLimit;
  std::vector<std::string> arguments;         // the command line after the program's name
  // The terminal reads and sends an 8-bit character set (Latin-1) instead
  // of UTF-8.
  bool eightBit = false;
  // What runs the program (e.g. an emulator and the program it runs),
  // before the arguments; empty: the program itself.
  std::vector<std::string> command;
};

inline SessionOptions terminalOfSize(int columns, int rows) {
  SessionOptions options;
  options.columns = columns;
  options.rows = rows;
  return options;
}

class EmulatedTerminal {
 public:
  explicit EmulatedTerminal(SessionOptions options = {});
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void send(std::string_view bytes);
  // Draws on the terminal's screen behind the program's back, as another
  // program would while this one is stopped.
  void scribble(std::string_view bytes);
  // Sends many bytes as a paste or a fast typist does, reading the program's
  // output meanwhile (so that neither side waits on the other); false when
  // not everything could be written in the time.
  bool sendWhileReading(std::string_view bytes,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20));
  void signal(int signal);
  // The program's state letter in /proc (R, S, T for stopped, ...).
  char processState() const;
  // How often the program has given up the processor (to wait or to stop):
  // grows once a stopped program has been continued and stops again.
  long voluntarySwitches() const;
  // Paints junk over the emulated screen, as if something else had drawn
  // there: only a full repaint brings the program's screen back.
  void scribble();
  // Closes the terminal's master side, as a closed terminal window does.
  void hangUp();
  // Stops the terminal's output, as XOFF, Scroll Lock or a stalled
  // emulator does: whatever the program writes to it waits.
  void suspendOutput();
  // Sets the terminal's mode, as another program does while this one is
  // stopped.
  void setTerminalMode(const struct termios& mode);
  // With jobControl, what an interactive shell does with a job: `fg` gives
  // it the terminal and continues it, `bg` continues it in the background;
  // the shell takes the terminal back when a job stops.
  void bringToForeground();
  void continueInBackground();
  void shellTakesTheTerminal();

  // Reads the program's output until the condition holds (true) or the
  // time runs out or the program has ended and said everything (false).
  bool waitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool waitForText(int row, std::string_view text, int column = 1);
  // Reads until the program has sent all it has to send for now: it waits
  // (for input, or stopped) or has ended, and stayed so while nothing more
  // came (for counting bytes, and for checks that something does not
  // happen). False when it did not come to rest in the time.
  bool settle(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The program's exit code, or 128 + the signal that ended it; none when
  // it has not ended in time.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // -- The terminal's screen (1-based rows and columns) ------------------------
  std::string rowText(int row) const;  // UTF-8, trailing blanks included
  std::string text(int row, int column, int length) const;
  int foreground(int row, int column) const;  // PC colour number 0-15
  int background(int row, int column) const;  // PC colour number 0-7
  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*
  int bells() const { return bells_; }
  std::size_t bytesReceived() const { return bytesReceived_; }
  std::string screenDump() const;  // every row, for failure messages

  // The terminal's mode as the program's side of the terminal has it.
  struct termios terminalMode() const;
  const struct termios& modeAtStart() const { return modeAtStart_; }
  std::string received() const { return received_; }

 private:
  // Reads what is there, waiting at most the given time; false at the end.
  bool pump(std::chrono::milliseconds wait);
  static int onSetTermProp(VTermProp prop, VTermValue* value, void* self);
  static int onBell(void* self);

  int master_ = -1;
  pid_t child_ = -1;    // the program, or the stand-in shell around it
  pid_t program_ = -1;  // the program
  int shellControl_ = -1;  // to the stand-in shell: what it is to do with the job
  int childEnded_ = -1;    // readable once the child has ended (a pidfd)
  std::optional<int> exitCode_;
  bool outputEnded_ = false;
  bool eightBit_ = false;  // the program's bytes are Latin-1
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  int bells_ = 0;
  std::size_t bytesReceived_ = 0;
  std::string received_;
  struct termios modeAtStart_ {};
};

// Answers a wait for any key that first drops the keys typed before it
// (after a pause the screen does not show): sends the key again and again
// until the program ends. Its exit code, or none when it does not end.
std::optional<int> pressUntilExit(EmulatedTerminal& session, std::string_view key);

// Whether two terminal modes agree in every flag (what raw mode changes).
inline bool sameTerminalMode(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

// Whether the program holds the terminal in raw mode: no line editing, no
// echo, no signals from keys.
inline bool inRawMode(const EmulatedTerminal& session) {
  return (session.terminalMode().c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

// Runs the program with standard input and output redirected to files (no
// terminal), returning its exit code and the exact bytes it wrote.
struct RedirectedRun {
  int exitCode = -1;
  std::string output;
  std::string errorOutput;
};
enum class StandardOutput { File, Full, Closed, BrokenPipe, FileSizeLimited };
RedirectedRun runRedirected(std::string_view input, std::vector<std::string> extraEnvironment = {},
                            StandardOutput standardOutput = StandardOutput::File,
                            const std::vector<std::string>& arguments = {},
                            const std::vector<std::string>& command = {});

// The same with standard input a pipe that its writer set to non-blocking,
// the chunks arriving one after another with pauses between them.
RedirectedRun runWithLateNonBlockingInput(const std::vector<std::string>& chunks);

// The program's path.
const char* programPath();

}  // namespace zb::e2e
