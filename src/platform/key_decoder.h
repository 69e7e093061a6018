// Turns the bytes of a key stream into keys, one byte at a time.
//
// The decoder knows nothing about where the bytes come from; a console feeds
// it and, when no further byte can belong to an escape sequence (a short wait
// ran out on a terminal, or the input ended), calls Flush(). The two modes
// differ only in what ESC followed by an unknown byte is (see Feed()).
#ifndef CITEWALK_PLATFORM_KEY_DECODER_H_
#define CITEWALK_PLATFORM_KEY_DECODER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "platform/console.h"

namespace citewalk::platform {

class KeyDecoder {
 public:
  enum class Mode { kTerminal, kStream };

  explicit KeyDecoder(Mode mode) : mode_(mode) {}

  // Decodes one byte; completed keys are appended to `keys`.
  //
  // Outside escape sequences: CR is Enter; LF is Enter, except directly
  // after a CR (CR LF is one Enter, also when the two arrive in different
  // reads); 0x08 and 0x7F Backspace; 0x09 Tab; 0x03 Ctrl+Break; any other
  // byte below 0x20 an ignored key; 0x20 to 0xFF (0x7F excepted) printable.
  // An Enter whose line end directly follows a printable byte carries that
  // byte in `follows`.
  //
  // ESC c and ESC C are Alt+C. ESC [ starts a control sequence that runs to
  // its final byte (0x40 to 0x7E): without parameters A, B, C, D are the
  // cursor keys and Z is Shift+Tab; "<b;x;yM" is a mouse press, a left
  // click when b names the left button; "~" sequences are function or
  // editing keys; anything else is ignored. A control byte inside the
  // sequence abandons it and is then read normally. ESC O x (x from 0x20 to
  // 0x7E) is a function or cursor key (A to D are the cursor keys).
  //
  // ESC followed by any other byte: in stream mode Esc, and that byte is
  // then read normally; in terminal mode that key with Alt, an ignored key,
  // and ESC [ M starts a three-byte mouse report as older terminals send
  // them.
  void Feed(unsigned char byte, std::vector<Key>* keys);
  // Ends an unfinished escape sequence, as no further byte belongs to it: an
  // ESC still open is Esc, an unfinished sequence an ignored key.
  void Flush(std::vector<Key>* keys);
  // True while an escape sequence is unfinished.
  bool pending() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kControlSequence, kSingleShift, kOldMouse };

  // `before`: the printable byte directly before `byte`, 0 for none.
  void FeedGround(unsigned char byte, std::vector<Key>* keys, unsigned char before = 0);
  void FinishControlSequence(unsigned char final_byte, std::vector<Key>* keys);

  Mode mode_;
  State state_ = State::kGround;
  bool after_cr_ = false;
  unsigned char printable_before_ = 0;  // the last byte, when it was a printable key
  std::string parameters_;              // bytes between ESC [ and the final byte
  bool parameters_overflow_ = false;
  unsigned char mouse_[3] = {0, 0, 0};
  int mouse_count_ = 0;
};

// A key stream that is no terminal and runs kMaxBytesWithoutLineEnd bytes
// without a line end (CR or LF) holds no answer: NULs, /dev/zero. The
// consoles take it as the end of input, so that the count prompt and the
// alert box do not wait on it for ever.
class LineEndBound {
 public:
  static constexpr size_t kMaxBytesWithoutLineEnd = 65536;

  // Counts one byte read; true once the bound is reached.
  bool Reached(unsigned char byte) {
    if (byte == '\r' || byte == '\n') {
      since_line_end_ = 0;
      return false;
    }
    return ++since_line_end_ >= kMaxBytesWithoutLineEnd;
  }

 private:
  size_t since_line_end_ = 0;
};

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_KEY_DECODER_H_
