// The one-pass line-end conversion gives what the two replacements give one
// after the other, for every arrangement of CR, LF and other bytes, in both
// every vector level the processor runs.
#include "vector/ways.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/text.h"
#include "vector/levels.h"

namespace citewalk {
namespace {

std::string TwoReplacements(const std::string& chunk) {
  return StrTran(StrTran(chunk, "\n", "\r\n"), "\r\r", "\r");
}

// Converts `chunk` held with the room the conversion may read past its end
// (bytes other than CR and LF, as it asks), into room just as large as it
// asks, so that the sanitizers see a step past either.
std::string Convert(const VectorWays& form, const std::string& chunk) {
  std::vector<char> in(chunk.begin(), chunk.end());
  in.resize(chunk.size() + kLineEndsSlack, '\x8d');
  std::vector<char> out(2 * chunk.size() + kLineEndsSlack, 'o');
  const size_t length = form.convert_line_ends(in.data(), chunk.size(), out.data());
  EXPECT_LE(length, 2 * chunk.size());
  return std::string(out.data(), length);
}

TEST(ConvertLineEndsTest, AgreesWithTheTwoReplacementsOnEveryShortChunk) {
  const char alphabet[] = {'a', '\r', '\n'};
  for (const VectorWays* form : RunnableWays()) {
    for (size_t length = 0; length <= 8; ++length) {
      size_t combinations = 1;
      for (size_t i = 0; i < length; ++i) combinations *= 3;
      for (size_t code = 0; code < combinations; ++code) {
        std::string chunk;
        for (size_t i = 0, rest = code; i < length; ++i, rest /= 3) chunk += alphabet[rest % 3];
        ASSERT_EQ(Convert(*form, chunk), TwoReplacements(chunk))
            << LevelName(form->level) << ": chunk of " << length << ", code " << code;
      }
    }
  }
}

TEST(ConvertLineEndsTest, AgreesAcrossTheBlocksItLooksAtTogether) {
  // CR and LF around the 64-byte steps the conversion takes, in chunks of
  // every length up to past two steps, of a full 512-byte chunk and past
  // the 512 bytes whose steps are looked at together; among other bytes
  // that share low bits with CR or LF (0x1A, 0x8D, "=", "*") or are NUL.
  std::mt19937 rng(7);
  const char alphabet[] = {'a', '\r', '\n', 'b', ' ', '\x1a', '\x8d', '\x8a', '=', '*', '\0'};
  for (const VectorWays* form : RunnableWays()) {
    for (size_t length : {63u, 64u, 65u, 127u, 128u, 129u, 200u, 512u, 575u, 1100u}) {
      for (int round = 0; round < 300; ++round) {
        std::string chunk(length, 'x');
        const size_t letters = round % 2 == 0 ? 3 : sizeof alphabet;
        for (char& byte : chunk) byte = alphabet[rng() % letters];
        ASSERT_EQ(Convert(*form, chunk), TwoReplacements(chunk))
            << LevelName(form->level) << ": length " << length << ", round " << round;
      }
    }
  }
}

TEST(ConvertLineEndsTest, KeepsEveryOtherByte) {
  std::string chunk;
  for (int byte = 0; byte < 256; ++byte) chunk += static_cast<char>(byte);
  chunk += chunk + "\r\r\r  ";
  for (const VectorWays* form : RunnableWays()) {
    EXPECT_EQ(Convert(*form, chunk), TwoReplacements(chunk)) << LevelName(form->level);
  }
}

}  // namespace
}  // namespace citewalk
