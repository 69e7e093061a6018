#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace citewalk::platform {
namespace {

// Keys as short words so that a case reads as one line.
std::string Describe(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) {
    if (!text.empty()) text += " ";
    switch (key.kind) {
      case KeyKind::kPrintable:
        text += std::string(1, static_cast<char>(key.byte));
        break;
      case KeyKind::kEnter:
        text += "Enter";
        break;
      case KeyKind::kBackspace:
        text += "Bs";
        break;
      case KeyKind::kLeft:
        text += "Left";
        break;
      case KeyKind::kRight:
        text += "Right";
        break;
      case KeyKind::kUp:
        text += "Up";
        break;
      case KeyKind::kDown:
        text += "Down";
        break;
      case KeyKind::kTab:
        text += "Tab";
        break;
      case KeyKind::kShiftTab:
        text += "STab";
        break;
      case KeyKind::kEsc:
        text += "Esc";
        break;
      case KeyKind::kFunction:
        text += "Fn";
        break;
      case KeyKind::kAltC:
        text += "AltC";
        break;
      case KeyKind::kCtrlBreak:
        text += "Break";
        break;
      case KeyKind::kMouseClick:
        text += "Click(" + std::to_string(key.column) + "," + std::to_string(key.row) + ")";
        break;
      case KeyKind::kIgnored:
        text += "Ign";
        break;
      case KeyKind::kEndOfInput:
        text += "End";
        break;
      case KeyKind::kTerminate:
        text += "Term";
        break;
    }
  }
  return text;
}

// Feeds the reads one after another and flushes at the end, as a console
// does at the end of input (stream) or when the wait for more runs out.
std::string Decode(KeyDecoder::Mode mode, const std::vector<std::string>& reads) {
  KeyDecoder decoder(mode);
  std::vector<Key> keys;
  for (const std::string& read : reads) {
    for (char c : read) decoder.Feed(static_cast<unsigned char>(c), &keys);
  }
  decoder.Flush(&keys);
  return Describe(keys);
}

struct Case {
  std::vector<std::string> reads;
  const char* keys;
};

TEST(KeyDecoderTest, StreamBytes) {
  const Case cases[] = {
      {{"12\r"}, "1 2 Enter"},
      {{"a\r\nb"}, "a Enter b"},
      {{"a\r", "\nb"}, "a Enter b"},        // CR LF split over two reads
      {{"\n\r\n\n"}, "Enter Enter Enter"},  // LF, CR LF, LF
      {{"\r\r\n"}, "Enter Enter"},
      {{"\rx\n"}, "Enter x Enter"},  // only an LF right after the CR pairs
      {{"\x08\x7f\t\x03"}, "Bs Bs Tab Break"},
      {{"\x01\x1a\x1f"}, "Ign Ign Ign"},
      {{" ~\x80\xff"}, "  ~ \x80 \xff"},
      {{"\x1b"
        "c",
        "\x1b"
        "C"},
       "AltC AltC"},
      {{"\x1b[D\x1b[C\x1b[Z\x1b[A\x1b[B"}, "Left Right STab Up Down"},
      {{"\x1b[2~\x1b[15~"}, "Fn Fn"},
      {{"\x1b[1;5D\x1b[?1h"}, "Ign Ign"},  // Ctrl+Left, other sequences
      {{"\x1b[12\r"}, "Ign Enter"},        // a control byte abandons a sequence
      {{"\x1bOQ\x1bOD\x1bOH"}, "Fn Left Fn"},
      {{"\x1bx"}, "Esc x"},  // ESC before any other byte
      {{"\x1b\r\n"}, "Esc Enter"},
      {{"\x1b\x1b"
        "c"},
       "Esc AltC"},
      {{"a\x1b"}, "a Esc"},      // ESC at the end of input
      {{"\x1b", "[D"}, "Left"},  // a sequence split over reads
      {{"\x1b[<0;12;3M\x1b[<0;12;3m\x1b[<2;1;1M"}, "Click(12,3) Ign Ign"},
      {{"\x1b[M"}, "Ign"},  // no old mouse reports in a stream
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(KeyDecoder::Mode::kStream, c.reads), c.keys)
        << ::testing::PrintToString(c.reads);
  }
}

TEST(KeyDecoderTest, TerminalBytes) {
  const Case cases[] = {
      {{"\x1b"}, "Esc"},               // lone Esc once the wait runs out
      {{"\x1bx\x1b\x7f"}, "Ign Ign"},  // Alt+x, Alt+Backspace
      {{"\x1b"
        "c"},
       "AltC"},
      {{"\x1b\x1b[A"}, "Esc Up"},
      {{"\x1b["}, "Ign"},                    // Alt+[ once the wait runs out
      {{"\x1b[M \x2a\x23"}, "Click(10,3)"},  // old-style mouse report, left press
      {{"\x1b[M#\x2a\x23q"}, "Ign q"},       // its release
      {{"\x1b[<4;2;9M"}, "Click(2,9)"},      // Shift+click is still a left click
      {{"5\r"}, "5 Enter"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(KeyDecoder::Mode::kTerminal, c.reads), c.keys)
        << ::testing::PrintToString(c.reads);
  }
}

// An Enter names the printable byte its line end directly follows, so that
// a script's "letter, line end" can be told from a line end alone.
TEST(KeyDecoderTest, EnterTellsThePrintableByteBeforeIt) {
  struct FollowsCase {
    std::vector<std::string> reads;
    std::string follows;  // per Enter: the byte, or '.' for none
  } cases[] = {
      {{"r\n"}, "r"},        {{"r\r\n"}, "r"},   {{"r\r", "\n"}, "r"}, {{"7\nr\nq\n"}, "7rq"},
      {{"\n\r\r\n"}, "..."}, {{"r\n\n"}, "r."},  {{"r\t\n"}, "."},     {{"r\x1b\n"}, "."},
      {{"r\x1b[A\r"}, "."},  {{"\x1bx\n"}, "x"},  // in a stream, ESC x is Esc and then x
  };
  for (const FollowsCase& c : cases) {
    KeyDecoder decoder(KeyDecoder::Mode::kStream);
    std::vector<Key> keys;
    for (const std::string& read : c.reads) {
      for (char byte : read) decoder.Feed(static_cast<unsigned char>(byte), &keys);
    }
    decoder.Flush(&keys);
    std::string follows;
    for (const Key& key : keys) {
      if (key.kind == KeyKind::kEnter)
        follows += key.follows ? static_cast<char>(key.follows) : '.';
    }
    EXPECT_EQ(follows, c.follows) << ::testing::PrintToString(c.reads);
  }
}

TEST(KeyDecoderTest, PendingOnlyInsideASequence) {
  KeyDecoder decoder(KeyDecoder::Mode::kTerminal);
  std::vector<Key> keys;
  decoder.Feed('a', &keys);
  EXPECT_FALSE(decoder.pending());
  decoder.Feed(0x1b, &keys);
  EXPECT_TRUE(decoder.pending());
  decoder.Feed('[', &keys);
  EXPECT_TRUE(decoder.pending());
  decoder.Feed('D', &keys);
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(Describe(keys), "a Left");
}

TEST(LineEndBoundTest, ALineEndStartsTheCountAgain) {
  const size_t bound = LineEndBound::kMaxBytesWithoutLineEnd;
  struct BoundCase {
    std::string line_end;  // put after bound - 1 NULs; empty: none
    bool reached_at_next_nul;
  } cases[] = {{"", true}, {"\r", false}, {"\n", false}};
  for (const BoundCase& c : cases) {
    LineEndBound line_ends;
    for (size_t i = 0; i + 1 < bound; ++i) ASSERT_FALSE(line_ends.Reached(0));
    for (char byte : c.line_end) EXPECT_FALSE(line_ends.Reached(static_cast<unsigned char>(byte)));
    EXPECT_EQ(line_ends.Reached(0), c.reached_at_next_nul) << c.line_end;
  }
}

}  // namespace
}  // namespace citewalk::platform
