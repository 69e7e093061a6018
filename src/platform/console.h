// The console: standard input, output and error of the run.
//
// Two modes. When standard input and output are terminals the console puts
// the terminal into raw mode (no echo by the terminal, no line editing,
// Ctrl+C delivered as a key) and restores it exactly when Restore() is called
// or the process ends by a signal. Otherwise keys are decoded from standard
// input byte by byte. Output is exact bytes in both: nothing is added or
// translated except where WriteReport() says.
//
// While it is open the console holds the stop signals (stop_signals.h): a
// break (SIGINT) counts as Ctrl+Break; an end (SIGTERM, SIGHUP, SIGQUIT)
// makes the run close its tables and restore the terminal (see ReadKey()
// and PollCancel()); and a write to a standard stream that waits (a full
// pipe) ends when either comes.
#ifndef CITEWALK_PLATFORM_CONSOLE_H_
#define CITEWALK_PLATFORM_CONSOLE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace citewalk::platform {

enum class KeyKind {
  kPrintable,  // `byte` holds 0x20..0xFF
  kEnter,
  kBackspace,
  kLeft,
  kRight,
  kUp,
  kDown,
  kTab,
  kShiftTab,
  kEsc,
  kFunction,  // function keys and other cursor/editing keys
  kAltC,
  kCtrlBreak,
  kMouseClick,  // left button; `column` and `row` 1-based
  kIgnored,     // any other key
  kEndOfInput,  // standard input is exhausted (or the terminal is gone)
  kTerminate,   // the process was asked to end (SIGTERM, SIGHUP, SIGQUIT)
};

struct Key {
  KeyKind kind = KeyKind::kIgnored;
  unsigned char byte = 0;
  int column = 0;
  int row = 0;
  // kEnter from a byte stream: the printable byte directly before its line
  // end, 0 when the line end follows anything else.
  unsigned char follows = 0;
};

// What the alert box shows. `lines` are the message lines (already holding
// the OS note as its own line when there is one); `choices` in order.
// `fresh` is true when the box is shown anew (first time, after Esc) and
// false when only the current choice moved; the plain-text form of pipe
// mode is written only for a fresh box.
struct AlertView {
  std::vector<std::string> lines;
  std::vector<std::string> choices;
  int current = 0;
  bool fresh = true;
};

class Console {
 public:
  virtual ~Console() = default;

  // True when standard input and output are terminals (the raw key mode).
  virtual bool interactive() const = 0;
  // True when standard output is a terminal.
  virtual bool output_is_terminal() const = 0;
  // True when standard error is a terminal (on Windows: a console).
  virtual bool error_is_terminal() const = 0;

  // Exact bytes on standard output at the cursor, and on standard error.
  virtual void Write(std::string_view bytes) = 0;
  virtual void WriteError(std::string_view bytes) = 0;
  // A report that ends the run (the error report, the cancel report) on
  // standard error; when standard error is a terminal and the report does
  // not already end in a line break, CR LF follows, so that the shell's
  // prompt starts on a line of its own. Redirected, the report's bytes are
  // all that is written.
  void WriteReport(std::string_view report) {
    WriteError(report);
    bool ends_line = report.size() >= 2 && report.substr(report.size() - 2) == "\r\n";
    if (error_is_terminal() && !ends_line) WriteError("\r\n");
  }
  // The echo of a rub-out at the count prompt: the cursor steps back one
  // column, to the last column of the line above when it stands in the first
  // column, and the character there is blanked; the cursor stays on it.
  virtual void EchoBackspace() { Write("\b \b"); }

  // Waits for the next key. After an end request it gives kTerminate, and
  // so does a SIGINT that comes while it waits (the alert box, where
  // Ctrl+Break does nothing, must not keep a signalled run waiting).
  virtual Key ReadKey() = 0;
  // True when a cancel key (Alt+C, Ctrl+Break, a break) is waiting; it is
  // consumed, other keys stay queued in order for ReadKey(). Never blocks.
  // Always true after an end request.
  virtual bool PollCancel() = 0;

  // Draws the alert box over the screen (terminal) or writes it as plain
  // text to standard error (pipe mode). Returns, for a terminal, the screen
  // column range of each choice so that mouse clicks can be mapped.
  struct ChoiceSpot {
    int row = 0;
    int first_column = 0;
    int last_column = 0;
  };
  virtual std::vector<ChoiceSpot> DrawAlert(const AlertView& view) = 0;
  // Removes the box and puts back what was on the screen under it.
  virtual void EraseAlert() = 0;

  // Leaves the terminal exactly as it was found. Safe to call twice.
  virtual void Restore() = 0;
};

// The console on the process's standard streams.
std::unique_ptr<Console> OpenStandardConsole();

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_CONSOLE_H_
