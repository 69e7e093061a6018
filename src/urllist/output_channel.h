// Console output (QOUT) with the alternate output file (SET 18 / SET 19).
//
// QOut writes CR LF and then the text to the console and, while the
// alternate flag is on and a file is open, to the alternate file. The file
// always gets the exact bytes; the console too, except that on a terminal
// a control byte of the text (8-bit ones included) is shown as "?"
// (platform/terminal_text.h), so that page content cannot drive the
// terminal. Failed writes to the console are not reported.
//
// The file is held exclusively while open, so its lines are collected and
// written in large pieces; all of them are in the file once it is closed,
// followed by 0x1A. A write to it that puts fewer bytes in it than asked (a
// full disk, a file-size limit) is the "TERM" 24 "Write error" 2014 of the
// file, with its OS code, and allows a retry only: the bytes not written
// stay held and the file stays open. It shows at the line that no longer
// fits, as it would if every line were written at once (see SecureRoom()).
#ifndef CITEWALK_URLLIST_OUTPUT_CHANNEL_H_
#define CITEWALK_URLLIST_OUTPUT_CHANNEL_H_

#include <cstring>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/file.h"
#include "platform/invariant.h"
#include "runtime/runtime_error.h"
#include "text/text.h"

namespace citewalk {

class OutputChannel {
 public:
  explicit OutputChannel(platform::Console& console)
      : console_(console), terminal_(console.output_is_terminal()) {}
  ~OutputChannel();
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Console first, then the alternate file; the error is the file's.
  Status QOut(std::string_view text);
  Status QOut();
  // QOut(text) for a `line` that is CR LF followed by the text, as a caller
  // that builds its lines after a CR LF has them: off a terminal the same
  // bytes go to the console and the file without being copied first.
  Status QOutLine(std::string_view line);
  // The same for a caller that writes many lines: true when the line is
  // written, false with the error QOutLine() would return in *error. The
  // usual line, collected within the file's room, takes no further call.
  bool QOutLine(std::string_view line, Status* error) {
    CITEWALK_INVARIANT(quick_room_ <= QuickRoomFromState());
    if (terminal_) {
      ShowOnTerminal(line);
    } else {
      console_.Write(line);
    }
    if (line.size() > quick_room_) return FileLine(line, error);
    std::memcpy(pending_.data() + pending_end_, line.data(), line.size());
    pending_end_ += line.size();
    quick_room_ -= line.size();
    return true;
  }
  // Writes what is held for the alternate file (the retry of a QOut() that
  // met a write error).
  Status FlushAlternate();
  // SET 18: "on..." (any case) switches on, "off..." switches off.
  void SetAlternate(std::string_view on_off);
  // SET 19, not additive: closes any open file (0x1A after its last line),
  // then, for a non-empty name, creates it (".txt" added when it has no
  // extension) truncated and held exclusively. A failed creation is the
  // "TERM" 20 "Create error" 2013 error (retry: call again; default: no
  // file is open). A close that cannot write what is held keeps the file
  // open and returns the write error; calling again retries.
  Status SetAlternateFile(const Text& name);
  // Closes the alternate file whatever happens, as the end of a run does:
  // one more try to write what is held, then the file is released.
  void AbandonAlternateFile();
  bool alternate_open() const { return file_ != platform::kNoFile; }

 private:
  // Bytes collected for the file before they are written.
  static constexpr size_t kFileBuffer = 64 * 1024;

  // Writes CR LF and the text of `line` as a terminal is shown it.
  void ShowOnTerminal(std::string_view line);
  // QOutLine() of a line to the file that is not the usual one: no file
  // takes it, it does not fit in the buffer, or the file's room must grow.
  bool FileLine(std::string_view line, Status* error);
  // What quick_room_ may be in the present state: the room within the
  // buffer, pending_'s length and the room reserved in the file.
  size_t QuickRoomFromState() const;
  // Sets quick_room_ from the state; every public call that may change the
  // state ends with it, and the usual line takes its bytes off it.
  void RefreshQuickRoom() { quick_room_ = QuickRoomFromState(); }
  Status ReplaceAlternateFile(const Text& name);
  Status WriteToFile(std::string_view bytes, const char* operation);
  // Adds `bytes` to what is held for the file: one copy when pending_ is
  // long enough, as it mostly is.
  void Collect(std::string_view bytes) {
    if (pending_.size() - pending_end_ < bytes.size()) GrowPending(bytes.size());
    if (bytes.empty()) return;  // no copy from a view without bytes
    std::memcpy(pending_.data() + pending_end_, bytes.data(), bytes.size());
    pending_end_ += bytes.size();
  }
  // Makes pending_ long enough for `more` bytes after what it holds.
  void GrowPending(size_t more);
  // Makes room in the file for what is written and held: the room is
  // reserved ahead of the lines collected, a block at a time (the file
  // grows with the room and is cut to its bytes at the close); when a block
  // does not fit, the room for the lines themselves is asked for, and its
  // refusal is reported at that QOut().
  Status SecureRoom(const char* operation);
  Status FlushFile(const char* operation);
  Status CloseFile();
  void Release();
  platform::Console& console_;
  const bool terminal_;  // standard output is a terminal
  bool alternate_on_ = false;
  platform::NativeFile file_ = platform::kNoFile;
  // Bytes for the file not yet written: the first pending_end_ bytes of
  // pending_, which is kept at least that long and grows in large steps,
  // so that collecting a line is one copy.
  std::string pending_;
  size_t pending_end_ = 0;
  size_t pending_from_ = 0;  // bytes of pending_ already in the file
  bool end_marked_ = false;  // the closing 0x1A is in pending_
  std::string path_;         // name of the open alternate file
  uint64_t file_bytes_ = 0;  // bytes in the file
  uint64_t room_ = 0;        // bytes the file has room for
  // Bytes a line may have and still be collected with one copy and no
  // further check: within the buffer, pending_'s length and the room
  // reserved in the file; 0 while no file takes lines. Never more than
  // QuickRoomFromState(), which QOutLine() checks in the sanitized builds.
  size_t quick_room_ = 0;
  std::string line_;   // the line QOut(text) is writing, its storage kept
  std::string shown_;  // what a terminal is shown of a line, likewise
};

}  // namespace citewalk

#endif  // CITEWALK_URLLIST_OUTPUT_CHANNEL_H_
