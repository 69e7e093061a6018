// The console on POSIX standard streams.
//
// Terminal mode (standard input and output are terminals): the terminal is
// put into raw mode (no echo, no line editing, no signal keys, no output
// processing) and put back by Restore(), at exit, or when a signal ends the
// process. Keys come through the key decoder in terminal mode; a lone ESC is
// told from the start of a sequence by waiting 50 ms for the next byte. The
// alert box is drawn on the terminal's alternate screen with mouse reporting
// on, so that the screen under it comes back unchanged.
//
// Pipe mode (anything else): the terminal, if any, is left alone; standard
// input is decoded as a byte stream, and the alert box is plain text on
// standard error.
//
// Keys read ahead (by PollCancel() or by a read that brought several) wait in
// a queue, in order. PollCancel() takes a queued cancel key at once; it
// looks at the signals and the clock every few dozen calls, and reads
// standard input, without waiting, at most every 20 ms.
//
// When standard output is not a terminal, Write() collects the bytes and
// writes them in large pieces: before a key is read, before anything goes to
// standard error (so the two streams keep their order), at the 20 ms polls,
// when the buffer is full, and at Restore(). A terminal gets every Write() at
// once.
#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "platform/alert_layout.h"
#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/stop_signals.h"
#include "platform/stream_faults.h"
#include "platform/terminal_posix.h"

namespace citewalk::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr int kError = 2;
constexpr std::chrono::milliseconds kPollInterval{20};
constexpr int kCallsPerCheck = 64;
constexpr size_t kOutputBuffer = 64 * 1024;
constexpr std::chrono::milliseconds kEscapeWait{50};
constexpr size_t kReadChunk = 4096;
constexpr size_t kMaxQueuedKeys = 65536;  // read-ahead stops here until keys are taken

constexpr char kEnterAlertScreen[] = "\x1b[?1049h\x1b[?1000h\x1b[?1006h";
constexpr char kBoxColours[] = "\x1b[0;1;37;97;41m";      // bright white on red
constexpr char kCurrentColours[] = "\x1b[0;1;37;97;44m";  // bright white on blue
constexpr char kNormalColours[] = "\x1b[0m";

bool IsCancel(const Key& key) {
  return key.kind == KeyKind::kAltC || key.kind == KeyKind::kCtrlBreak;
}

constexpr int kInterruptedWriteMs = 500;

// Writes all of `bytes` to a standard stream, which may be a full pipe or a
// stalled terminal. A signal that ends the run stops the wait: it
// interrupts the write, and for a stream that is no terminal the handler
// also puts the null device in its place (see terminal_posix.h), which
// closes the gap between looking at the flags and the write. A terminal
// keeps its place, so that it can still be given back its screen and
// modes. Once the run is being ended, a stream gets half a second for what
// is left, so that the cancel report cannot keep a run alive either.
void WriteAll(int fd, std::string_view bytes, bool to_terminal) {
  Clock::time_point deadline{};
  while (!bytes.empty()) {
    size_t count = bytes.size();
    if (StopRequested()) {
      if (deadline == Clock::time_point{}) {
        deadline = Clock::now() + std::chrono::milliseconds(kInterruptedWriteMs);
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      struct pollfd ready {
        fd, POLLOUT, 0
      };
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return;
      count = std::min<size_t>(count, PIPE_BUF);  // room that poll() vouches for
    }
    if (!to_terminal) terminal::BeginStreamWrite(fd);
    ssize_t written = ::write(fd, bytes.data(), count);
    if (!to_terminal) terminal::EndStreamWrite();
    if (written > 0) {
      if (fd == kError) NoteErrorStreamEnd(bytes[static_cast<size_t>(written) - 1]);
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd ready {
        fd, POLLOUT, 0
      };
      (void)::poll(&ready, 1, StopRequested() ? kInterruptedWriteMs : -1);
      if (StopRequested()) return;
    } else {
      // The stream is gone (a closed reader) or failed; the run goes on and
      // a failure other than a closed reader decides its exit status.
      NoteStreamFault(fd, written < 0 ? errno : ENOSPC);
      return;
    }
  }
}

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string ToColumn(int column) { return "\x1b[" + std::to_string(column) + "G"; }

class PosixConsole : public Console {
 public:
  PosixConsole(bool terminal, bool output_terminal, bool error_terminal)
      : terminal_(terminal),
        output_terminal_(output_terminal),
        error_terminal_(error_terminal),
        decoder_(terminal ? KeyDecoder::Mode::kTerminal : KeyDecoder::Mode::kStream) {}
  ~PosixConsole() override { Restore(); }

  void Start(const struct termios* saved);

  bool interactive() const override { return terminal_; }
  bool output_is_terminal() const override { return output_terminal_; }
  bool error_is_terminal() const override { return error_terminal_; }

  void Write(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override {
    FlushOutput();
    WriteAll(kError, bytes, error_terminal_);
  }
  void EchoBackspace() override;

  Key ReadKey() override;
  bool PollCancel() override;

  std::vector<ChoiceSpot> DrawAlert(const AlertView& view) override;
  void EraseAlert() override;
  void Restore() override;

 private:
  void Queue(const std::vector<Key>& keys);
  Key Unqueue();
  bool TakeQueuedCancel();
  // Waits up to `timeout_ms` (-1: no limit) for input or a signal and
  // decodes whatever input there is.
  void WaitForInput(int timeout_ms);
  void ReadChunk();
  void EndInput();
  void FlushLoneEscape(Clock::time_point now);
  void ScreenSize(int* columns, int* rows);
  void FlushOutput();
  // Write() the whole way; out of line, so that the usual write stays short.
  [[gnu::noinline]] void WriteFurther(std::string_view bytes);

  const bool terminal_;
  const bool output_terminal_;
  const bool error_terminal_;
  bool raw_ = false;
  bool restored_ = false;
  struct termios saved_ {};
  KeyDecoder decoder_;
  std::deque<Key> queue_;
  int queued_cancels_ = 0;
  bool input_ended_ = false;
  LineEndBound line_end_bound_;  // off a terminal only
  Clock::time_point last_poll_{};
  int calls_since_check_ = kCallsPerCheck - 1;  // the first call looks at once
  bool end_seen_ = false;
  // Collected for a standard output that is no terminal: the first
  // `output_used_` bytes of a buffer of kOutputBuffer bytes, made at the
  // first write collected. A plain buffer, so that collecting a line is one
  // copy.
  std::unique_ptr<char[]> output_buffer_;
  size_t output_used_ = 0;
  Clock::time_point last_byte_{};
  bool alert_up_ = false;
  // Where the cursor stands on the output line, as far as Write() has moved
  // it: printable bytes since the last CR, and whether the last byte written
  // was printable (then a full line leaves the cursor waiting in its last
  // column instead of at the start of the next line).
  size_t line_offset_ = 0;
  bool last_was_printable_ = false;
  int columns_ = 0;
  int rows_ = 0;
};

void PosixConsole::Start(const struct termios* saved) {
  HoldStopSignals();
  terminal::Install();
  if (!terminal_ || saved == nullptr) return;
  saved_ = *saved;
  struct termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  terminal::SetTerminal(kInput, &saved_);
  if (tcsetattr(kInput, TCSANOW, &raw) == 0) raw_ = true;
}

void PosixConsole::FlushOutput() {
  if (output_used_ == 0) return;
  WriteAll(kOutput, std::string_view(output_buffer_.get(), output_used_), false);
  output_used_ = 0;
}

void PosixConsole::Write(std::string_view bytes) {
  // The usual write off a terminal, bytes that fit after those collected,
  // is one copy; the others take the longer way.
  if (!output_terminal_ && output_buffer_ && !bytes.empty() &&
      bytes.size() < kOutputBuffer - output_used_) {
    char* to = output_buffer_.get() + output_used_;
    output_used_ += bytes.size();
    std::memcpy(to, bytes.data(), bytes.size());
    return;
  }
  WriteFurther(bytes);
}

void PosixConsole::WriteFurther(std::string_view bytes) {
  if (!output_terminal_) {
    if (output_used_ + bytes.size() > kOutputBuffer) FlushOutput();
    if (bytes.size() >= kOutputBuffer) {
      WriteAll(kOutput, bytes, false);
    } else if (!bytes.empty()) {
      if (!output_buffer_) output_buffer_.reset(new char[kOutputBuffer]);
      std::memcpy(output_buffer_.get() + output_used_, bytes.data(), bytes.size());
      output_used_ += bytes.size();
    }
    return;
  }
  WriteAll(kOutput, bytes, true);
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '\r') {
      line_offset_ = 0;
      last_was_printable_ = false;
    } else if (byte == '\b') {
      if (line_offset_ > 0) --line_offset_;
      last_was_printable_ = false;
    } else if (byte >= 0x20 && byte != 0x7F) {
      ++line_offset_;
      last_was_printable_ = true;
    } else {
      last_was_printable_ = false;
    }
  }
}

void PosixConsole::EchoBackspace() {
  if (line_offset_ == 0) return;
  int columns = 0, rows = 0;
  ScreenSize(&columns, &rows);
  size_t width = static_cast<size_t>(columns);
  bool at_line_start = line_offset_ % width == 0;
  std::string last_column = ToColumn(columns);
  if (at_line_start && last_was_printable_) {
    // The line just filled up: the cursor waits in its last column.
    WriteAll(kOutput, last_column + " " + last_column, true);
  } else if (at_line_start) {
    WriteAll(kOutput, "\x1b[A" + last_column + " " + last_column, true);
  } else {
    WriteAll(kOutput, "\b \b", true);
  }
  --line_offset_;
  last_was_printable_ = false;
}

void PosixConsole::ScreenSize(int* columns, int* rows) {
  if (columns_ == 0 || terminal::TakeResize()) {
    struct winsize size {};
    if (ioctl(kOutput, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns_ = size.ws_col;
      rows_ = size.ws_row;
    } else {
      columns_ = 80;
      rows_ = 24;
    }
  }
  *columns = columns_;
  *rows = rows_;
}

void PosixConsole::Queue(const std::vector<Key>& keys) {
  for (const Key& key : keys) {
    if (IsCancel(key)) ++queued_cancels_;
    queue_.push_back(key);
  }
}

Key PosixConsole::Unqueue() {
  Key key = queue_.front();
  queue_.pop_front();
  if (IsCancel(key)) --queued_cancels_;
  return key;
}

bool PosixConsole::TakeQueuedCancel() {
  if (queued_cancels_ == 0) return false;
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (IsCancel(*it)) {
      queue_.erase(it);
      --queued_cancels_;
      return true;
    }
  }
  return false;
}

void PosixConsole::ReadChunk() {
  unsigned char buffer[kReadChunk];
  ssize_t got = ::read(kInput, buffer, sizeof buffer);
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (got <= 0) {
    EndInput();  // end of input, or the terminal is gone
    return;
  }
  std::vector<Key> keys;
  for (ssize_t i = 0; i < got; ++i) {
    decoder_.Feed(buffer[i], &keys);
    if (!terminal_ && line_end_bound_.Reached(buffer[i])) {
      Queue(keys);
      EndInput();
      return;
    }
  }
  Queue(keys);
  last_byte_ = Clock::now();
}

void PosixConsole::EndInput() {
  std::vector<Key> keys;
  decoder_.Flush(&keys);
  Queue(keys);
  input_ended_ = true;
}

void PosixConsole::FlushLoneEscape(Clock::time_point now) {
  if (!terminal_ || !decoder_.pending() || now - last_byte_ < kEscapeWait) return;
  std::vector<Key> keys;
  decoder_.Flush(&keys);
  Queue(keys);
}

void PosixConsole::WaitForInput(int timeout_ms) {
  struct pollfd watch[2] = {{kInput, POLLIN, 0}, {terminal::WakeFd(), POLLIN, 0}};
  nfds_t count = watch[1].fd >= 0 ? 2 : 1;
  int ready = ::poll(watch, count, timeout_ms);
  if (ready <= 0) return;  // a signal or the time ran out
  if (count == 2 && (watch[1].revents & POLLIN)) terminal::DrainWake();
  if (watch[0].revents & POLLNVAL) {
    EndInput();
  } else if (watch[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    ReadChunk();
  }
}

Key PosixConsole::ReadKey() {
  FlushOutput();
  for (;;) {
    // A signal ends whatever waits for a key: the count prompt is
    // cancelled, the alert box takes "Quit".
    if (EndRequested() || TakeBreak()) return Key{KeyKind::kTerminate};
    if (!queue_.empty()) return Unqueue();
    if (input_ended_) return Key{KeyKind::kEndOfInput};
    int timeout_ms = -1;
    if (terminal_ && decoder_.pending()) {
      Clock::time_point now = Clock::now();
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(kEscapeWait - (now - last_byte_));
      if (left.count() <= 0) {
        FlushLoneEscape(now);
        continue;
      }
      timeout_ms = static_cast<int>(left.count()) + 1;
    }
    WaitForInput(timeout_ms);
  }
}

bool PosixConsole::PollCancel() {
  if (end_seen_) return true;
  // Signals and keys are looked at every few dozen calls; a cancel key
  // already read ahead is taken at once.
  if (queued_cancels_ == 0 && ++calls_since_check_ < kCallsPerCheck) return false;
  calls_since_check_ = 0;
  if (EndRequested()) {
    end_seen_ = true;
    return true;
  }
  if (TakeBreak()) return true;
  if (TakeQueuedCancel()) return true;
  Clock::time_point now = Clock::now();
  if (now - last_poll_ < kPollInterval) return false;
  last_poll_ = now;
  FlushOutput();
  if (!input_ended_ && queue_.size() < kMaxQueuedKeys) {
    struct pollfd watch {
      kInput, POLLIN, 0
    };
    if (::poll(&watch, 1, 0) > 0) {
      if (watch.revents & POLLNVAL) {
        EndInput();
      } else {
        ReadChunk();
      }
    }
  }
  FlushLoneEscape(Clock::now());
  return TakeQueuedCancel();
}

std::vector<Console::ChoiceSpot> PosixConsole::DrawAlert(const AlertView& view) {
  if (!terminal_) {
    if (view.fresh) WriteError(AlertAsText(view));
    return {};
  }
  int columns = 0, rows = 0;
  ScreenSize(&columns, &rows);
  AlertLayout layout = LayOutAlert(view, columns, rows);
  std::string screen;
  if (!alert_up_) {
    alert_up_ = true;
    terminal::SetAlertScreen(kOutput, true);
    screen += kEnterAlertScreen;
  }
  for (size_t i = 0; i < layout.rows.size(); ++i) {
    screen += MoveTo(layout.top + static_cast<int>(i), layout.left);
    screen += kBoxColours;
    screen += layout.rows[i];
  }
  int current = view.current;
  if (current >= 0 && current < static_cast<int>(layout.spots.size()) &&
      !layout.spot_texts[static_cast<size_t>(current)].empty()) {
    const ChoiceSpot& spot = layout.spots[static_cast<size_t>(current)];
    screen += MoveTo(spot.row, spot.first_column);
    screen += kCurrentColours;
    screen += layout.spot_texts[static_cast<size_t>(current)];
    screen += kNormalColours;
    screen += MoveTo(spot.row, spot.first_column + 1);
  } else {
    screen += kNormalColours;
  }
  WriteAll(kOutput, screen, true);
  return layout.spots;
}

void PosixConsole::EraseAlert() {
  if (!alert_up_) return;
  WriteAll(kOutput, terminal::kLeaveAlertScreen, true);
  terminal::SetAlertScreen(kOutput, false);
  alert_up_ = false;
}

void PosixConsole::Restore() {
  if (restored_) return;
  restored_ = true;
  FlushOutput();
  EraseAlert();
  if (raw_) {
    // A run that a signal ends does not wait for a stalled terminal to take
    // its output; a signal that comes during the wait ends it.
    while (tcsetattr(kInput, StopRequested() ? TCSANOW : TCSADRAIN, &saved_) != 0 &&
           errno == EINTR) {
    }
    raw_ = false;
  }
  terminal::SetTerminal(-1, nullptr);
  terminal::Uninstall();
  ReleaseStopSignals();
}

}  // namespace

std::unique_ptr<Console> OpenStandardConsole() {
  bool output_terminal = isatty(kOutput) == 1;
  struct termios saved {};
  bool terminal = output_terminal && isatty(kInput) == 1 && tcgetattr(kInput, &saved) == 0;
  auto console = std::make_unique<PosixConsole>(terminal, output_terminal, isatty(kError) == 1);
  console->Start(terminal ? &saved : nullptr);
  return console;
}

}  // namespace citewalk::platform
