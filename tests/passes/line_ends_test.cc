// The one-pass line-end conversion gives what the two replacements give one
// after the other, for every arrangement of CR, LF and other bytes.
#include "passes/line_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace citewalk {
namespace {

std::string TwoReplacements(const std::string& chunk) {
  return StrTran(StrTran(chunk, "\n", "\r\n"), "\r\r", "\r");
}

TEST(ConvertLineEndsTest, AgreesWithTheTwoReplacementsOnEveryShortChunk) {
  const char alphabet[] = {'a', '\r', '\n'};
  Text out;
  for (size_t length = 0; length <= 8; ++length) {
    size_t combinations = 1;
    for (size_t i = 0; i < length; ++i) combinations *= 3;
    for (size_t code = 0; code < combinations; ++code) {
      std::string chunk;
      for (size_t i = 0, rest = code; i < length; ++i, rest /= 3) chunk += alphabet[rest % 3];
      ConvertLineEnds(chunk, &out);
      ASSERT_EQ(out, TwoReplacements(chunk)) << "chunk of " << length << ", code " << code;
    }
  }
}

TEST(ConvertLineEndsTest, AgreesAcrossTheBlocksItLooksAtTogether) {
  // CR and LF around the 64-byte steps the conversion takes, in chunks of
  // every length up to past two steps, of a full 512-byte chunk and past
  // the 512 bytes whose steps are looked at together.
  std::mt19937 rng(7);
  const char alphabet[] = {'a', '\r', '\n', 'b', ' '};
  Text out;
  for (size_t length : {63u, 64u, 65u, 127u, 128u, 129u, 200u, 512u, 575u, 1100u}) {
    for (int round = 0; round < 300; ++round) {
      std::string chunk(length, 'x');
      for (char& byte : chunk) byte = alphabet[rng() % (round % 2 == 0 ? 3 : 5)];
      ConvertLineEnds(chunk, &out);
      ASSERT_EQ(out, TwoReplacements(chunk)) << "length " << length << ", round " << round;
    }
  }
}

TEST(ConvertLineEndsTest, KeepsOtherBytesAndReplacesWhatOutHeld) {
  const std::string chunk = std::string("x\0\x1A\n", 4) + std::string(600, 'b') + "\r\r\r  ";
  Text out = "old content";
  ConvertLineEnds(chunk, &out);
  EXPECT_EQ(out, TwoReplacements(chunk));
}

}  // namespace
}  // namespace citewalk
