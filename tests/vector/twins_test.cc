// Every level's table gives what the portable one gives on the same input,
// and the 16-byte marks what their portable twins give: short blocks of
// every length around the 16-, 32- and 64-byte steps with the bytes looked
// for at every place, bytes from 0x80 on (whose sign the compares must not
// mind), runs of CR and LF, then seeded random blocks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "vector/levels.h"
#include "vector/marks.h"
#include "vector/ways.h"

namespace citewalk {
namespace {

// The pointer is dereferenced unchecked, so every test here relies on WaysFor giving a portable
// table on whatever processor runs them.
const VectorWays& Portable() { return *WaysFor(VectorLevel::kPortable); }

// The blocks: every length from 0 to 70 and a few past 128, of a filler
// with one or two bytes of `alphabet` at every place, then random ones.
std::vector<std::string> Blocks(std::string_view alphabet, uint32_t seed) {
  // Each length n up to 70 gives one plain block and two for each place. With an alphabet starting
  // CR, LF, length 2 gives "..", then CR ".", CR LF, and ". LF" twice, since the last place has no
  // neighbour to fill.
  std::vector<std::string> blocks;
  for (size_t length = 0; length <= 70; ++length) {
    blocks.emplace_back(length, '.');
    for (size_t place = 0; place < length; ++place) {
      std::string block(length, '.');
      // The letter follows from the place, so the order of the alphabet decides which pairs turn
      // up. The nine letters of kAlphabet put CR at 63 and LF at 64 once the block is long enough,
      // a pair lying across a 64-byte step.
      block[place] = alphabet[place % alphabet.size()];
      blocks.push_back(block);
      if (place + 1 < length) block[place + 1] = alphabet[(place + 1) % alphabet.size()];
      blocks.push_back(block);
    }
  }
  // A fixed seed gives the same blocks on every run, so a failure can be repeated.
  std::mt19937 rng(seed);
  for (int round = 0; round < 300; ++round) {
    std::string block(rng() % 700, '.');
    // With mix 1 about a quarter of the bytes are replaced, with mix 4 every one, so the blocks
    // run from sparse to crowded.
    const size_t mix = 1 + rng() % 4;  // how crowded with the alphabet
    for (char& byte : block) {
      if (rng() % 4 < mix) byte = alphabet[rng() % alphabet.size()];
    }
    blocks.push_back(block);
  }
  return blocks;
}

// Byte strings whose bytes include ones from 0x80 on and the line ends.
constexpr std::string_view kAlphabet = "\r\n\x80\xff<A>a\x1a";

TEST(VectorTwinsTest, SearchesFindWhatThePortableSearchFinds) {
  // One needle is written as two literals because a hex escape takes every hex digit after it:
  // "\x80a" would be read as a single escape, not as 0x80 followed by "a".
  const std::string needles[] = {"\r",
                                 "\r\n",
                                 "\x80\xff",
                                 "<A>",
                                 "\xff\x80\xff",
                                 "A>a",
                                 "\r\r\n",
                                 "<A>\r\n\x80"
                                 "a",
                                 "aaaaaaaaaaaaaaaaa"};
  const std::vector<std::string> blocks = Blocks(kAlphabet, 1);
  for (const VectorWays* ways : RunnableWays()) {
    for (const std::string& needle : needles) {
      for (const std::string& block : blocks) {
        const char* expected = Portable().find_bytes(block, needle);
        // These are char pointers, so ASSERT_EQ compares addresses, not text: both searches must
        // stop at the same place of the same block.
        ASSERT_EQ(ways->find_bytes(block, needle), expected)
            << LevelName(ways->level) << ": needle of " << needle.size() << ", block of "
            << block.size();
      }
    }
  }
}

TEST(VectorTwinsTest, MasksMarkWhatThePortableMasksMark) {
  const std::vector<std::string> blocks = Blocks(kAlphabet, 2);
  const char pairs[][2] = {{'\r', '\n'}, {'\x80', '\xff'}, {'a', 'a'}};
  for (const VectorWays* ways : RunnableWays()) {
    for (const auto& pair : pairs) {
      for (const std::string& block : blocks) {
        for (size_t max_masks : {size_t{1}, size_t{3}, size_t{16}}) {
          // Both arrays start out filled with 7 and are compared whole, so a level that writes a
          // word the portable one leaves alone is caught as well as a wrong mask.
          std::vector<uint64_t> expected(max_masks, 7);
          std::vector<uint64_t> masks(max_masks, 7);
          const size_t count =
              Portable().byte_masks(block, pair[0], pair[1], expected.data(), max_masks);
          ASSERT_EQ(ways->byte_masks(block, pair[0], pair[1], masks.data(), max_masks), count);
          ASSERT_EQ(masks, expected) << LevelName(ways->level) << ": block of " << block.size();
        }
      }
    }
  }
}

TEST(VectorTwinsTest, SplitsCutWhereThePortableSplitCuts) {
  const std::vector<std::string> blocks = Blocks("\r\n\r\r\n\n\x80", 3);
  for (const VectorWays* ways : RunnableWays()) {
    for (const std::string& block : blocks) {
      // CR LF pairs cannot overlap, so a block of at most 699 bytes holds no more than 349 of them
      // and 400 pieces leave room to spare. The small limits make the split stop early, and 0
      // gives it no room at all.
      for (size_t max_pieces : {size_t{0}, size_t{1}, size_t{4}, size_t{400}}) {
        std::vector<std::string_view> expected(max_pieces);
        std::vector<std::string_view> pieces(max_pieces);
        size_t expected_rest = 0;
        size_t rest = 0;
        const size_t count = Portable().split_at_pairs(block, '\r', '\n', 6, expected.data(),
                                                       max_pieces, &expected_rest);
        ASSERT_EQ(ways->split_at_pairs(block, '\r', '\n', 6, pieces.data(), max_pieces, &rest),
                  count)
            << LevelName(ways->level) << ": block of " << block.size();
        // Address and size are compared because == on string views looks only at the text, and
        // would accept an equal piece cut from another place in the block.
        for (size_t k = 0; k < count; ++k) {
          ASSERT_EQ(pieces[k].data(), expected[k].data()) << LevelName(ways->level);
          ASSERT_EQ(pieces[k].size(), expected[k].size()) << LevelName(ways->level);
        }
        ASSERT_EQ(rest, expected_rest) << LevelName(ways->level);
      }
    }
  }
}

TEST(VectorTwinsTest, ConversionsGiveWhatThePortableConversionGives) {
  const std::vector<std::string> blocks = Blocks("\r\n\r\r\n\n\x8d\x8a", 4);
  for (const VectorWays* ways : RunnableWays()) {
    for (const std::string& block : blocks) {
      // The conversion may read past the block, so the input carries slack after it. Only
      // block.size() is passed as the length, and the filler is neither CR nor LF.
      std::string in = block + std::string(kLineEndsSlack, '\x80');
      std::string expected(2 * block.size() + kLineEndsSlack, 'o');
      std::string out = expected;
      // The buffer is cut to the length returned, so what a conversion leaves in the room past its
      // result is not compared. The room is twice the block because a lone LF can grow into CR LF.
      expected.resize(Portable().convert_line_ends(in.data(), block.size(), expected.data()));
      out.resize(ways->convert_line_ends(in.data(), block.size(), out.data()));
      ASSERT_EQ(out, expected) << LevelName(ways->level) << ": block of " << block.size();
    }
  }
}

TEST(VectorTwinsTest, CopiesMoveEveryByteAndNoOther) {
  std::string from(300, ' ');
  // Steps of 7 wrap around at 256 and visit all 256 values before repeating, so bytes taken from a
  // nearby wrong offset differ from the right ones.
  for (size_t k = 0; k < from.size(); ++k) from[k] = static_cast<char>(0x80 + k * 7);
  for (const VectorWays* ways : RunnableWays()) {
    for (size_t n = 0; n <= from.size(); ++n) {
      // The copy goes between two "=" bytes, which show a write just before or just after the run.
      // With n at 0 both must stay as they are.
      std::string to(n + 2, '=');
      ways->copy_run(to.data() + 1, from.data(), n);
      ASSERT_EQ(to, "=" + from.substr(0, n) + "=") << LevelName(ways->level) << ": " << n;
    }
  }
}

TEST(VectorTwinsTest, SixteenByteMarksAgreeWithTheirPortableTwins) {
  std::mt19937 rng(5);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(40, ' ');
    for (char& byte : bytes) byte = kAlphabet[rng() % kAlphabet.size()];
    // kAlphabet has no space, so without this step no block would hold a blank. The 16 spaces
    // start at 0 to 19 and replace as many bytes, which keeps the length at 40.
    if (round % 3 == 0) bytes.replace(rng() % 20, 16, 16, ' ');
    const char first = kAlphabet[rng() % kAlphabet.size()];
    const char last = kAlphabet[rng() % kAlphabet.size()];
    const size_t length = 1 + rng() % 20;
    ASSERT_EQ(PairMarks16(bytes.data(), first, last, length),
              PairMarks16Portable(bytes.data(), first, last, length));
    ASSERT_EQ(ByteMarks16(bytes.data(), first), ByteMarks16Portable(bytes.data(), first));
    // The remainder by 41 lets the end fall anywhere from 0 to the full 40 bytes.
    const size_t end = rng() % 41;
    ASSERT_EQ(BlankBlocksEnd16(bytes.data(), end), BlankBlocksEnd16Portable(bytes.data(), end));
  }
}

// In each refused row the level expected is the best one: "avx2" where the best is kSse2 gives
// kSse2 together with an error.
TEST(VectorLevelTest, TheSettingChoosesALevelOrIsRefused) {
  struct Case {
    const char* setting;
    VectorLevel best;
    VectorLevel level;
    bool refused;
  } cases[] = {
      {nullptr, VectorLevel::kAvx2, VectorLevel::kAvx2, false},
      {"", VectorLevel::kSse2, VectorLevel::kSse2, false},
      {"portable", VectorLevel::kAvx2, VectorLevel::kPortable, false},
      {"sse2", VectorLevel::kAvx2, VectorLevel::kSse2, false},
      {"avx2", VectorLevel::kAvx2, VectorLevel::kAvx2, false},
      {"avx2", VectorLevel::kSse2, VectorLevel::kSse2, true},
      {"sse2", VectorLevel::kPortable, VectorLevel::kPortable, true},
      {"AVX2", VectorLevel::kAvx2, VectorLevel::kAvx2, true},
      {"fast", VectorLevel::kSse2, VectorLevel::kSse2, true},
  };
  for (const Case& c : cases) {
    const LevelChoice choice = ChooseLevel(c.setting, c.best);
    // A std::string must not be built from a null pointer, so the unset case gets a name of its
    // own.
    const std::string shown = c.setting == nullptr ? "unset" : c.setting;
    EXPECT_EQ(choice.level, c.level) << shown;
    EXPECT_EQ(!choice.error.empty(), c.refused) << shown << ": " << choice.error;
    if (c.refused) {
      EXPECT_NE(choice.error.find(kVectorVariable), std::string::npos);
    }
  }
}

TEST(VectorLevelTest, TheChosenTableIsOneTheProcessorRuns) {
  // This comparison needs the enumerators of VectorLevel to stay in order from the least capable
  // to the most.
  EXPECT_LE(Ways().level, ProcessorLevel());
  EXPECT_EQ(Has16ByteCompares(), Ways().level != VectorLevel::kPortable);
  EXPECT_NE(WaysFor(ProcessorLevel()), nullptr);
}

}  // namespace
}  // namespace citewalk
