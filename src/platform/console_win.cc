// Windows side of the console: the Win32 console API when standard input is
// a console, the byte-stream key decoder otherwise (pipe mode).
//
// Console input is switched to raw key events: no line input, no echo, no
// processed input (Ctrl+C arrives as a key, which is ignored like every
// other Ctrl combination but Ctrl+H, Backspace, and Ctrl+J or Ctrl+Enter,
// Enter), mouse input on, quick-edit off so that clicks reach us. Ctrl+Break
// always arrives as a console control event, and so does Ctrl+C where the
// console is a terminal under Wine (the terminal's interrupt signal); the
// stop signals' control handler (stop_signals.h) only raises a flag, which
// ReadKey() and PollCancel() look at.
// Output goes to the standard handles as exact bytes, at the cursor.
//
// The alert box, laid out by LayOutAlert(), is drawn straight into the
// screen buffer with WriteConsoleOutputW, its frame in line-drawing characters: bright white on
// red, the current choice bright white on blue. The cells under it are saved with
// ReadConsoleOutputW first and written back by EraseAlert(). Texts are bytes of the console's
// output code page; each byte is shown as that code page's character.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/alert_layout.h"
#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/stop_signals.h"
#include "platform/stream_faults.h"

namespace citewalk::platform {

namespace {

constexpr WORD kWhite = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY;
constexpr WORD kBoxAttribute = kWhite | BACKGROUND_RED;
constexpr WORD kCurrentAttribute = kWhite | BACKGROUND_BLUE;

// Frame characters of the box.
constexpr wchar_t kTopLeft = 0x250C, kTopRight = 0x2510, kBottomLeft = 0x2514,
                  kBottomRight = 0x2518, kHorizontal = 0x2500, kVertical = 0x2502;

// Standard input is looked at, without waiting, at most this often.
constexpr ULONGLONG kPollIntervalMs = 20;

bool IsConsole(HANDLE handle, DWORD* mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, mode);
}

void WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) {
      // A closed reader is no fault; any other failure decides the exit
      // status once the run has completed its files.
      const DWORD failure = ::GetLastError();
      const int native =
          failure == ERROR_NO_DATA || failure == ERROR_BROKEN_PIPE                          ? EPIPE
          : failure == ERROR_DISK_FULL || failure == ERROR_HANDLE_DISK_FULL || written == 0 ? ENOSPC
                                                                                            : EIO;
      NoteStreamFault(handle == ::GetStdHandle(STD_ERROR_HANDLE) ? 2 : 1, native);
      return;
    }
    if (handle == ::GetStdHandle(STD_ERROR_HANDLE)) NoteErrorStreamEnd(bytes[written - 1]);
    bytes.remove_prefix(written);
  }
}

// Translates one console key-down event; false for keys that are no key
// press of their own (Shift, Ctrl, Alt, Caps Lock and the like).
bool TranslateKey(const KEY_EVENT_RECORD& event, Key* key) {
  const DWORD state = event.dwControlKeyState;
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const bool shift = (state & SHIFT_PRESSED) != 0;
  const auto byte = static_cast<unsigned char>(event.uChar.AsciiChar);
  *key = Key{};
  // A terminal sends Backspace as ^H on many set-ups, and a line feed for
  // Enter from scripts; a console on a terminal (Wine's) reports those bytes
  // as Ctrl+H and Ctrl+Enter. They are Backspace and Enter, as on a POSIX
  // terminal.
  if (ctrl && !alt && byte == 0x08) {
    key->kind = KeyKind::kBackspace;
    return true;
  }
  if (ctrl && !alt && byte == 0x0A) {
    key->kind = KeyKind::kEnter;
    return true;
  }
  switch (event.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return false;
    case VK_CANCEL:
      key->kind = KeyKind::kCtrlBreak;
      return true;
    case VK_RETURN:
      key->kind = (alt || ctrl) ? KeyKind::kIgnored : KeyKind::kEnter;
      return true;
    case VK_BACK:
      key->kind = (alt || ctrl) ? KeyKind::kIgnored : KeyKind::kBackspace;
      return true;
    case VK_TAB:
      key->kind = (alt || ctrl) ? KeyKind::kIgnored : shift ? KeyKind::kShiftTab : KeyKind::kTab;
      return true;
    case VK_ESCAPE:
      key->kind = KeyKind::kEsc;
      return true;
    case VK_LEFT:
      key->kind = KeyKind::kLeft;
      return true;
    case VK_RIGHT:
      key->kind = KeyKind::kRight;
      return true;
    case VK_UP:
      key->kind = KeyKind::kUp;
      return true;
    case VK_DOWN:
      key->kind = KeyKind::kDown;
      return true;
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
    case VK_CLEAR:
      key->kind = KeyKind::kFunction;
      return true;
    default:
      break;
  }
  if (event.wVirtualKeyCode >= VK_F1 && event.wVirtualKeyCode <= VK_F24) {
    key->kind = KeyKind::kFunction;
    return true;
  }
  // Right Alt on many layouts is AltGr, reported as Ctrl+Alt with a
  // character: that character is typed, not a combination.
  const bool alt_gr = alt && ctrl && byte >= 0x20;
  if (alt && !ctrl && event.wVirtualKeyCode == 'C') {
    key->kind = KeyKind::kAltC;
  } else if ((alt || ctrl) && !alt_gr) {
    key->kind = KeyKind::kIgnored;
  } else if (byte >= 0x20) {
    key->kind = KeyKind::kPrintable;
    key->byte = byte;
  } else {
    key->kind = KeyKind::kIgnored;
  }
  return true;
}

bool IsCancel(const Key& key) {
  return key.kind == KeyKind::kAltC || key.kind == KeyKind::kCtrlBreak;
}

// One byte of the console code page as the character the screen shows.
wchar_t Glyph(unsigned char byte, UINT code_page) {
  if (byte < 0x80) return byte < 0x20 ? L' ' : static_cast<wchar_t>(byte);
  char in = static_cast<char>(byte);
  wchar_t out = L'?';
  if (::MultiByteToWideChar(code_page, 0, &in, 1, &out, 1) != 1) return L'?';
  return out;
}

// The character at (x, y) of a box of `width` x `height` cells whose row
// holds `byte`: the frame in line-drawing characters, the rest as it is.
wchar_t FrameGlyph(int x, int y, int width, int height, unsigned char byte, UINT code_page) {
  const bool left = x == 0, right = x == width - 1, top = y == 0, bottom = y == height - 1;
  if (top && left) return kTopLeft;
  if (top && right) return kTopRight;
  if (bottom && left) return kBottomLeft;
  if (bottom && right) return kBottomRight;
  if (top || bottom) return kHorizontal;
  if (left || right) return kVertical;
  return Glyph(byte, code_page);
}

class WindowsConsole : public Console {
 public:
  WindowsConsole()
      : in_(::GetStdHandle(STD_INPUT_HANDLE)),
        out_(::GetStdHandle(STD_OUTPUT_HANDLE)),
        err_(::GetStdHandle(STD_ERROR_HANDLE)),
        decoder_(KeyDecoder::Mode::kStream) {
    in_is_console_ = IsConsole(in_, &saved_in_mode_);
    DWORD out_mode = 0;
    out_is_console_ = IsConsole(out_, &out_mode);
    DWORD err_mode = 0;
    err_is_console_ = IsConsole(err_, &err_mode);
    if (in_is_console_) {
      ::SetConsoleMode(in_, ENABLE_EXTENDED_FLAGS | ENABLE_MOUSE_INPUT);
      mode_changed_ = true;
    }
    HoldStopSignals();
  }

  ~WindowsConsole() override { Restore(); }

  bool interactive() const override { return in_is_console_ && out_is_console_; }
  bool output_is_terminal() const override { return out_is_console_; }
  bool error_is_terminal() const override { return err_is_console_; }

  void Write(std::string_view bytes) override { WriteAll(out_, bytes); }
  void WriteError(std::string_view bytes) override { WriteAll(err_, bytes); }

  void EchoBackspace() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!out_is_console_ || !::GetConsoleScreenBufferInfo(out_, &info)) {
      Write("\b \b");
      return;
    }
    COORD at = info.dwCursorPosition;
    if (at.X > 0) {
      --at.X;
    } else if (at.Y > 0) {
      --at.Y;
      at.X = static_cast<SHORT>(info.dwSize.X - 1);
    } else {
      return;
    }
    DWORD written = 0;
    ::WriteConsoleOutputCharacterA(out_, " ", 1, at, &written);
    ::SetConsoleCursorPosition(out_, at);
  }

  Key ReadKey() override {
    for (;;) {
      if (EndRequested()) return Key{KeyKind::kTerminate};
      if (TakeBreak()) return Key{KeyKind::kCtrlBreak};
      if (!pending_.empty()) {
        Key key = pending_.front();
        pending_.pop_front();
        return key;
      }
      if (in_is_console_) {
        // Wait in short steps so that a Ctrl+Break event is seen promptly.
        if (::WaitForSingleObject(in_, 50) == WAIT_OBJECT_0) ReadConsoleEvents(false);
      } else if (!ReadStream(true)) {
        return Key{KeyKind::kEndOfInput};
      }
    }
  }

  bool PollCancel() override {
    if (EndRequested()) return true;
    if (TakeBreak()) return true;
    if (TakeQueuedCancel()) return true;
    const ULONGLONG now = ::GetTickCount64();
    if (now - last_poll_ < kPollIntervalMs) return false;
    last_poll_ = now;
    if (in_is_console_) {
      ReadConsoleEvents(true);
    } else {
      ReadStream(false);
    }
    return TakeQueuedCancel();
  }

 private:
  bool TakeQueuedCancel() {
    auto cancel = std::find_if(pending_.begin(), pending_.end(), IsCancel);
    if (cancel == pending_.end()) return false;
    pending_.erase(cancel);
    return true;
  }

 public:
  std::vector<ChoiceSpot> DrawAlert(const AlertView& view) override {
    if (!interactive()) return DrawAlertAsText(view);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(out_, &info)) return DrawAlertAsText(view);
    EraseAlert();
    const int window_left = info.srWindow.Left;
    const int window_top = info.srWindow.Top;
    AlertLayout layout = LayOutAlert(view, info.srWindow.Right - window_left + 1,
                                     info.srWindow.Bottom - window_top + 1);
    if (layout.rows.empty()) return layout.spots;
    const int height = static_cast<int>(layout.rows.size());
    const int width = static_cast<int>(layout.rows.front().size());

    const UINT code_page = ::GetConsoleOutputCP();
    std::vector<CHAR_INFO> cells(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
      const std::string& row = layout.rows[static_cast<size_t>(y)];
      for (int x = 0; x < width; ++x) {
        CHAR_INFO& cell = cells[static_cast<size_t>(y * width + x)];
        cell.Char.UnicodeChar =
            FrameGlyph(x, y, width, height, static_cast<unsigned char>(row[x]), code_page);
        cell.Attributes = kBoxAttribute;
      }
    }
    if (view.current >= 0 && view.current < static_cast<int>(layout.spots.size())) {
      const ChoiceSpot& spot = layout.spots[static_cast<size_t>(view.current)];
      const int y = spot.row - layout.top;
      for (int column = spot.first_column; column <= spot.last_column; ++column) {
        const int x = column - layout.left;
        if (y < 0 || y >= height || x < 0 || x >= width) continue;
        cells[static_cast<size_t>(y * width + x)].Attributes = kCurrentAttribute;
      }
    }

    // Save what is under the box, then draw it there.
    saved_region_.Left = static_cast<SHORT>(window_left + layout.left - 1);
    saved_region_.Top = static_cast<SHORT>(window_top + layout.top - 1);
    saved_region_.Right = static_cast<SHORT>(saved_region_.Left + width - 1);
    saved_region_.Bottom = static_cast<SHORT>(saved_region_.Top + height - 1);
    saved_size_ = COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)};
    saved_cells_.assign(cells.size(), CHAR_INFO{});
    SMALL_RECT region = saved_region_;
    if (!::ReadConsoleOutputW(out_, saved_cells_.data(), saved_size_, COORD{0, 0}, &region)) {
      saved_cells_.clear();
    }
    ::GetConsoleCursorInfo(out_, &saved_cursor_);
    CONSOLE_CURSOR_INFO hidden = saved_cursor_;
    hidden.bVisible = FALSE;
    ::SetConsoleCursorInfo(out_, &hidden);
    region = saved_region_;
    ::WriteConsoleOutputW(out_, cells.data(), saved_size_, COORD{0, 0}, &region);
    box_shown_ = true;
    return layout.spots;
  }

  void EraseAlert() override {
    if (!box_shown_) return;
    box_shown_ = false;
    if (!saved_cells_.empty()) {
      SMALL_RECT region = saved_region_;
      ::WriteConsoleOutputW(out_, saved_cells_.data(), saved_size_, COORD{0, 0}, &region);
      saved_cells_.clear();
    }
    ::SetConsoleCursorInfo(out_, &saved_cursor_);
  }

  void Restore() override {
    EraseAlert();
    if (mode_changed_) {
      ::SetConsoleMode(in_, saved_in_mode_);
      mode_changed_ = false;
    }
    if (!released_) {
      released_ = true;
      ReleaseStopSignals();
    }
  }

 private:
  // Moves waiting console input events into `pending_` as keys. With
  // `only_waiting` the call never blocks.
  void ReadConsoleEvents(bool only_waiting) {
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(in_, &waiting)) return;
    if (waiting == 0) {
      if (only_waiting) return;
      waiting = 1;
    }
    INPUT_RECORD records[64];
    DWORD count = 0;
    DWORD wanted = std::min<DWORD>(waiting, 64);
    if (!::ReadConsoleInputA(in_, records, wanted, &count)) return;
    for (DWORD i = 0; i < count; ++i) Translate(records[i]);
  }

  void Translate(const INPUT_RECORD& record) {
    if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
      Key key;
      if (!event.bKeyDown || !TranslateKey(event, &key)) return;
      // CR LF from a terminal is one Enter, as on a POSIX terminal.
      const char typed = event.uChar.AsciiChar;
      const bool line_feed = key.kind == KeyKind::kEnter && typed == '\n';
      const bool after_cr = after_cr_;
      after_cr_ = key.kind == KeyKind::kEnter && typed == '\r';
      if (line_feed && after_cr) return;
      for (WORD n = 0; n < std::max<WORD>(event.wRepeatCount, 1); ++n) pending_.push_back(key);
    } else if (record.EventType == MOUSE_EVENT) {
      const MOUSE_EVENT_RECORD& event = record.Event.MouseEvent;
      if (event.dwEventFlags != 0 && event.dwEventFlags != DOUBLE_CLICK) return;
      if ((event.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) == 0) return;
      CONSOLE_SCREEN_BUFFER_INFO info;
      SHORT left = 0, top = 0;
      if (::GetConsoleScreenBufferInfo(out_, &info)) {
        left = info.srWindow.Left;
        top = info.srWindow.Top;
      }
      Key key{KeyKind::kMouseClick};
      key.column = event.dwMousePosition.X - left + 1;
      key.row = event.dwMousePosition.Y - top + 1;
      pending_.push_back(key);
    }
  }

  // Reads standard input in pipe mode and decodes it. With `wait` it blocks
  // for the next bytes; otherwise it reads only what is there already.
  // Returns false once the input has ended and every key is handed out.
  bool ReadStream(bool wait) {
    if (input_ended_) return false;
    DWORD wanted = 512;
    if (!wait) {
      DWORD available = 0;
      const DWORD type = ::GetFileType(in_);
      if (type == FILE_TYPE_PIPE) {
        if (!::PeekNamedPipe(in_, nullptr, 0, nullptr, &available, nullptr)) available = 0;
        if (available == 0) return true;
        wanted = std::min<DWORD>(available, wanted);
      } else if (type != FILE_TYPE_DISK) {
        return true;  // no way to look without waiting
      }
    }
    char buffer[512];
    DWORD got = 0;
    std::vector<Key> keys;
    if (!::ReadFile(in_, buffer, wanted, &got, nullptr) || got == 0) {
      input_ended_ = true;
      decoder_.Flush(&keys);
    } else {
      for (DWORD i = 0; i < got; ++i) {
        const auto byte = static_cast<unsigned char>(buffer[i]);
        decoder_.Feed(byte, &keys);
        if (line_end_bound_.Reached(byte)) {
          input_ended_ = true;
          decoder_.Flush(&keys);
          break;
        }
      }
    }
    pending_.insert(pending_.end(), keys.begin(), keys.end());
    return !(input_ended_ && pending_.empty());
  }

  std::vector<ChoiceSpot> DrawAlertAsText(const AlertView& view);

  LineEndBound line_end_bound_;
  HANDLE in_;
  HANDLE out_;
  HANDLE err_;
  bool in_is_console_ = false;
  bool out_is_console_ = false;
  bool err_is_console_ = false;
  DWORD saved_in_mode_ = 0;
  bool mode_changed_ = false;
  bool released_ = false;  // the stop signals given back

  KeyDecoder decoder_;
  bool input_ended_ = false;
  bool after_cr_ = false;  // the last key read from the console was a CR
  std::deque<Key> pending_;
  ULONGLONG last_poll_ = 0;

  bool box_shown_ = false;
  std::vector<CHAR_INFO> saved_cells_;
  SMALL_RECT saved_region_ = {};
  COORD saved_size_ = {};
  CONSOLE_CURSOR_INFO saved_cursor_ = {};
};

// Pipe mode: the box as plain text on standard error, once per showing, in
// the same form as on POSIX: each message line after CR LF, then CR LF and
// the choices in brackets separated by blanks.
std::vector<Console::ChoiceSpot> WindowsConsole::DrawAlertAsText(const AlertView& view) {
  if (!view.fresh) return {};
  WriteError(AlertAsText(view));
  return {};
}

}  // namespace

std::unique_ptr<Console> OpenStandardConsole() { return std::make_unique<WindowsConsole>(); }

}  // namespace citewalk::platform
