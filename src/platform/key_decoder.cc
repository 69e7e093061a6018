/*
 * Decodes a byte stream into keys with a state machine: Feed() branches on the state that earlier
 * bytes left behind. FeedGround() reads a byte that belongs to no sequence, and
 * FinishControlSequence() turns the collected parameters and their final byte into a key. Where a
 * byte that ends a sequence early is to be read again as plain input, the state goes back to
 * ground first, since FeedGround() may itself open a new sequence.
 */
#include "platform/key_decoder.h"

namespace citewalk::platform {

namespace {

constexpr unsigned char kEscapeByte = 0x1B;
constexpr size_t kMaxParameters = 32;

Key Simple(KeyKind kind) { return Key{kind, 0, 0, 0}; }

bool IsFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsSequenceByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }

// A mouse button code names a plain left press when only modifier bits
// (Shift 4, Alt 8, Ctrl 16) are set besides button 0: no motion (32), no
// wheel (64), no other button.
bool IsLeftPress(long button) { return button >= 0 && (button & ~0x1CL) == 0; }

// "<b;x;y" of a mouse report; false when it is not of that form.
bool ParseMouseParameters(const std::string& text, long* button, long* column, long* row) {
  if (text.empty() || text[0] != '<') return false;
  long values[3] = {0, 0, 0};
  size_t index = 0;
  bool digits = false;
  for (size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      // Checked before the next digit is added, so a value ends at 1000009 at most (100000 * 10 +
      // 9), which fits a 32-bit long and the int it is later cast to.
      if (values[index] > 100000) return false;
      values[index] = values[index] * 10 + (c - '0');
      digits = true;
    } else if (c == ';' && digits && index < 2) {
      ++index;
      digits = false;
    } else {
      return false;
    }
  }
  // Three numbers with at least one digit in each: "<0;12;5" passes, "<0;12" stops at index 1, and
  // "<0;12;" ends without digits.
  if (index != 2 || !digits) return false;
  *button = values[0];
  *column = values[1];
  *row = values[2];
  return true;
}

KeyKind CursorKey(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return KeyKind::kUp;
    case 'B':
      return KeyKind::kDown;
    case 'C':
      return KeyKind::kRight;
    case 'D':
      return KeyKind::kLeft;
    default:
      return KeyKind::kFunction;
  }
}

}  // namespace

void KeyDecoder::Feed(unsigned char byte, std::vector<Key>* keys) {
  // Both marks last for one byte: they are taken and cleared here, and FeedGround() sets them
  // anew. For "a", CR, LF, LF the first Enter carries 'a', the first LF is dropped and the second
  // is an Enter of its own.
  bool after_cr = after_cr_;
  after_cr_ = false;
  unsigned char before = printable_before_;
  printable_before_ = 0;
  switch (state_) {
    case State::kGround:
      if (byte == '\n' && after_cr) return;  // the LF of a CR LF
      FeedGround(byte, keys, before);
      return;

    case State::kEscape:
      if (byte == '[') {
        state_ = State::kControlSequence;
        parameters_.clear();
        parameters_overflow_ = false;
      } else if (byte == 'O') {
        state_ = State::kSingleShift;
      } else if (byte == 'c' || byte == 'C') {
        state_ = State::kGround;
        keys->push_back(Simple(KeyKind::kAltC));
      } else if (mode_ == Mode::kStream) {
        state_ = State::kGround;
        keys->push_back(Simple(KeyKind::kEsc));
        FeedGround(byte, keys);
      } else if (byte == kEscapeByte) {
        keys->push_back(Simple(KeyKind::kEsc));  // the second ESC may start a sequence
      } else {
        state_ = State::kGround;
        keys->push_back(Key{KeyKind::kIgnored, byte, 0, 0});  // Alt + key
      }
      return;

    case State::kControlSequence:
      if (IsSequenceByte(byte)) {
        if (parameters_.size() < kMaxParameters) {
          parameters_.push_back(static_cast<char>(byte));
        } else {
          // Parameter bytes past the 32nd are dropped but still consumed up to the final byte, so
          // that they do not come out as typed text.
          parameters_overflow_ = true;
        }
      } else if (IsFinalByte(byte)) {
        FinishControlSequence(byte, keys);
      } else {
        state_ = State::kGround;
        keys->push_back(Simple(KeyKind::kIgnored));
        FeedGround(byte, keys);
      }
      return;

    case State::kSingleShift:
      state_ = State::kGround;
      if (byte >= 0x20 && byte <= 0x7E) {
        keys->push_back(Simple(CursorKey(byte)));
      } else {
        keys->push_back(Simple(KeyKind::kIgnored));
        FeedGround(byte, keys);
      }
      return;

    case State::kOldMouse:
      // The count is zeroed on entry to this state and the third byte leaves the state, so the
      // index stays within 0 to 2.
      mouse_[mouse_count_++] = byte;
      if (mouse_count_ < 3) return;
      state_ = State::kGround;
      // The report's values come with 32 added: bytes 32, 44, 37 are a left click at column 12,
      // row 5, while a first byte of 35 gives button 3 and an ignored key.
      if (IsLeftPress(static_cast<long>(mouse_[0]) - 32)) {
        keys->push_back(Key{KeyKind::kMouseClick, 0, mouse_[1] - 32, mouse_[2] - 32});
      } else {
        keys->push_back(Simple(KeyKind::kIgnored));
      }
      return;
  }
}

void KeyDecoder::FeedGround(unsigned char byte, std::vector<Key>* keys, unsigned char before) {
  Key enter = Simple(KeyKind::kEnter);
  enter.follows = before;
  switch (byte) {
    case kEscapeByte:
      state_ = State::kEscape;
      return;
    case '\r':
      after_cr_ = true;
      keys->push_back(enter);
      return;
    case '\n':
      keys->push_back(enter);
      return;
    case 0x08:
    case 0x7F:
      keys->push_back(Simple(KeyKind::kBackspace));
      return;
    case '\t':
      keys->push_back(Simple(KeyKind::kTab));
      return;
    case 0x03:
      keys->push_back(Simple(KeyKind::kCtrlBreak));
      return;
    default:
      break;
  }
  if (byte < 0x20) {
    keys->push_back(Key{KeyKind::kIgnored, byte, 0, 0});
  } else {
    keys->push_back(Key{KeyKind::kPrintable, byte, 0, 0});
    printable_before_ = byte;
  }
}

void KeyDecoder::FinishControlSequence(unsigned char final_byte, std::vector<Key>* keys) {
  state_ = State::kGround;
  if (parameters_overflow_) {
    keys->push_back(Simple(KeyKind::kIgnored));
    return;
  }
  if (parameters_.empty()) {
    if (final_byte == 'M' && mode_ == Mode::kTerminal) {
      state_ = State::kOldMouse;
      mouse_count_ = 0;
      return;
    }
    if (final_byte >= 'A' && final_byte <= 'D') {
      keys->push_back(Simple(CursorKey(final_byte)));
    } else if (final_byte == 'Z') {
      keys->push_back(Simple(KeyKind::kShiftTab));
    } else {
      keys->push_back(Simple(KeyKind::kIgnored));
    }
    return;
  }
  long button = 0, column = 0, row = 0;
  // "<4;12;5" with M is a Shift left click at column 12, row 5. The same text with a final 'm' is
  // ignored, and so is "1;5A", as cursor keys count only without parameters.
  if (final_byte == 'M' && ParseMouseParameters(parameters_, &button, &column, &row) &&
      IsLeftPress(button)) {
    keys->push_back(Key{KeyKind::kMouseClick, 0, static_cast<int>(column), static_cast<int>(row)});
  } else if (final_byte == '~') {
    keys->push_back(Simple(KeyKind::kFunction));
  } else {
    keys->push_back(Simple(KeyKind::kIgnored));
  }
}

void KeyDecoder::Flush(std::vector<Key>* keys) {
  // At ground after_cr_ stays as it is, so an LF that arrives after a Flush() still joins its CR.
  if (state_ == State::kGround) return;
  keys->push_back(Simple(state_ == State::kEscape ? KeyKind::kEsc : KeyKind::kIgnored));
  state_ = State::kGround;
}

}  // namespace citewalk::platform
