// The byte search agrees with a plain search wherever the needle stands,
// also at the edges of the groups of starts it passes at once (32, 64, 128,
// 512); the byte masks agree with a plain look at every byte; the split at
// pairs of bytes agrees with a plain split, also taken a few pieces at a
// time; each at every vector level the processor runs.
#include "vector/ways.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vector/levels.h"

namespace citewalk {
namespace {

using namespace std::string_literals;

size_t Position(const VectorWays& ways, std::string_view block, std::string_view needle) {
  const char* at = ways.find_bytes(block, needle);
  return at == nullptr ? std::string_view::npos : static_cast<size_t>(at - block.data());
}

TEST(FindBytesTest, AgreesWithAPlainSearchAtEveryPlace) {
  // Decoys differ from the needle in one byte only; without them the
  // blocks before the needle hold no candidate at all.
  const std::string needles[] = {"</A>", "top>", "x", "ab", "No patents have matched", "\0\x1A"s};
  // Every length up to 300, and the lengths that give these needles about
  // one or two runs of 512 starts.
  std::vector<size_t> lengths;
  for (size_t length = 0; length <= 300; ++length) lengths.push_back(length);
  for (size_t length : {size_t{508}, size_t{530}, size_t{1020}, size_t{1042}}) {
    for (size_t more = 0; more < 12; ++more) lengths.push_back(length + more);
  }
  for (const VectorWays* ways : RunnableWays()) {
    for (const std::string& needle : needles) {
      std::string decoy = needle;
      if (decoy.size() > 2) decoy[1] = static_cast<char>(decoy[1] ^ 0x20);
      for (bool decoys : {true, false}) {
        for (size_t length : lengths) {
          for (size_t place = 0; place <= length; ++place) {
            std::string block(length, '.');
            for (size_t d = 0; decoys && d + decoy.size() <= place; d += decoy.size() + 3) {
              if (decoy != needle) block.replace(d, decoy.size(), decoy);
            }
            if (place + needle.size() <= length) block.replace(place, needle.size(), needle);
            ASSERT_EQ(Position(*ways, block, needle), block.find(needle))
                << LevelName(ways->level) << ": needle " << needle.size() << " bytes, block "
                << length << ", place " << place << (decoys ? ", decoys before" : "");
          }
        }
      }
    }
  }
}

TEST(FindBytesTest, AgreesWithAPlainSearchOnBlocksFullOfNearMatches) {
  // Blocks and needles of few distinct bytes, so that whichever two bytes
  // of the needle the search looks for first, most places are candidates.
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  const std::string alphabets[] = {"ab", "aT", "<>e", "Nd ", "\r\n\0"s};
  for (const VectorWays* ways : RunnableWays()) {
    for (const std::string& alphabet : alphabets) {
      for (int round = 0; round < 400; ++round) {
        std::string block(next() % 300, ' ');
        for (char& byte : block) byte = alphabet[next() % alphabet.size()];
        std::string needle(3 + next() % 12, ' ');
        for (char& byte : needle) byte = alphabet[next() % alphabet.size()];
        if (next() % 2 == 0 && needle.size() <= block.size()) {
          block.replace(next() % (block.size() - needle.size() + 1), needle.size(), needle);
        }
        ASSERT_EQ(Position(*ways, block, needle), block.find(needle))
            << LevelName(ways->level) << ": needle " << needle << " block " << block;
      }
    }
  }
}

TEST(FindBytesTest, EmptyAndOversizedNeedlesAreFoundNowhere) {
  for (const VectorWays* ways : RunnableWays()) {
    EXPECT_EQ(ways->find_bytes("abc", ""), nullptr);
    EXPECT_EQ(ways->find_bytes("", ""), nullptr);
    EXPECT_EQ(ways->find_bytes("abc", "abcd"), nullptr);
    EXPECT_EQ(Position(*ways, "abcd", "abcd"), 0u);
  }
}

TEST(ByteMasksTest, MarkTheBytesOfEveryRunOf64AndOfAShortLastOne) {
  // Blocks of lengths up to past 8 runs, the two bytes at many places of a
  // run, one of them a NUL.
  struct Case {
    char one;
    char other;
  } cases[] = {{'\r', '\n'}, {'\n', '\n'}, {'\0', '\x1A'}};
  uint64_t masks[8];
  for (const VectorWays* ways : RunnableWays()) {
    for (const Case& c : cases) {
      for (size_t length = 0; length <= 600; length += 37) {
        std::string block(length, '.');
        for (size_t at = 0; at < length; at += 3 + at % 5)
          block[at] = at % 2 == 0 ? c.one : c.other;
        const size_t count = ways->byte_masks(block, c.one, c.other, masks, 8);
        ASSERT_EQ(count, std::min<size_t>((length + 63) / 64, 8)) << "block " << length;
        for (size_t j = 0; j < count; ++j) {
          uint64_t expected = 0;
          for (size_t k = 0; k < 64 && 64 * j + k < length; ++k) {
            const char byte = block[64 * j + k];
            if (byte == c.one || byte == c.other) expected |= uint64_t{1} << k;
          }
          ASSERT_EQ(masks[j], expected)
              << LevelName(ways->level) << ": block " << length << ", run " << j;
        }
      }
    }
  }
}

// The pieces of `block` before each CR LF, cut to `max_length`; *rest is
// where the piece after the last of them starts.
std::vector<std::string> PlainSplit(const std::string& block, size_t max_length, size_t* rest) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t end = block.find("\r\n"); end != std::string::npos; end = block.find("\r\n", start)) {
    pieces.push_back(block.substr(start, std::min(end - start, max_length)));
    start = end + 2;
  }
  *rest = start;
  return pieces;
}

TEST(SplitAtPairsTest, AgreesWithAPlainSplitTakenAFewPiecesAtATime) {
  // Blocks past several runs of 128 bytes with CR LF pairs, lone CRs and
  // LFs (also as the first byte), CR CR LF and pairs back to back, at
  // places that move from block to block.
  const char* fillers[] = {"\r\n", "\r", "\n", "\r\r\n", "\r\n\r\n", "\n\r"};
  for (const VectorWays* ways : RunnableWays()) {
    uint32_t seed = 7;
    for (size_t length = 0; length <= 1200; length += 29) {
      std::string block;
      while (block.size() < length) {
        seed = seed * 1103515245u + 12345u;
        block += std::string((seed >> 16) % 150, static_cast<char>('a' + block.size() % 26));
        block += fillers[(seed >> 8) % 6];
      }
      block.resize(length);
      for (size_t max_length : {size_t{5}, size_t{1000}}) {
        size_t plain_rest = 0;
        const std::vector<std::string> expected = PlainSplit(block, max_length, &plain_rest);
        for (size_t max_pieces : {size_t{1}, size_t{3}, size_t{1000}}) {
          std::vector<std::string> pieces;
          std::vector<std::string_view> found(max_pieces);
          size_t from = 0;
          for (;;) {
            size_t rest = 0;
            const size_t count =
                ways->split_at_pairs(std::string_view(block).substr(from), '\r', '\n', max_length,
                                     found.data(), max_pieces, &rest);
            ASSERT_LE(count, max_pieces);
            pieces.insert(pieces.end(), found.begin(), found.begin() + count);
            from += rest;
            if (count < max_pieces) break;
          }
          ASSERT_EQ(pieces, expected) << LevelName(ways->level) << ": block " << length << ", "
                                      << max_pieces << " at a time";
          ASSERT_EQ(from, plain_rest) << LevelName(ways->level) << ": block " << length << ", "
                                      << max_pieces << " at a time";
        }
      }
    }
  }
}

}  // namespace
}  // namespace citewalk
