// The byte search agrees with a plain search wherever the needle stands,
// also at the edges of the 16- and 32-byte groups it compares at once.
#include "text/byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace citewalk {
namespace {

using namespace std::string_literals;

// Turns the pointer into an offset, and nullptr into npos, so that results compare directly with
// std::string_view::find.
size_t Position(std::string_view block, std::string_view needle) {
  const char* at = FindBytes(block, needle);
  return at == nullptr ? std::string_view::npos : static_cast<size_t>(at - block.data());
}

TEST(FindBytesTest, AgreesWithAPlainSearchAtEveryPlace) {
  // Decoys hold the needle's first and last bytes at the right distance.
  const std::string needles[] = {"</A>", "top>", "x", "ab", "No patents have matched", "\0\x1A"s};
  for (const std::string& needle : needles) {
    std::string decoy = needle;
    // Flipping one bit of the second byte makes "top>" into "tOp>". Needles of one or two bytes
    // have no inner byte to change, so their decoy equals the needle and is left out below.
    if (decoy.size() > 2) decoy[1] = static_cast<char>(decoy[1] ^ 0x20);
    for (size_t length = 0; length <= 160; ++length) {
      for (size_t place = 0; place <= length; ++place) {
        std::string block(length, '.');
        // Decoys end at or before `place`, so a search that stops at a near match reports too
        // early a position.
        for (size_t d = 0; d + decoy.size() <= place; d += decoy.size() + 3) {
          if (decoy != needle) block.replace(d, decoy.size(), decoy);
        }
        // A needle that no longer fits is not written: with 4 bytes in a block of 10, places 7 to
        // 10 test the result for no match.
        if (place + needle.size() <= length) block.replace(place, needle.size(), needle);
        ASSERT_EQ(Position(block, needle), block.find(needle))
            << "needle " << needle.size() << " bytes, block " << length << ", place " << place;
      }
    }
  }
}

// Kept apart from the comparison above because std::string_view::find reports an empty needle at
// 0, whereas FindBytes returns nullptr.
TEST(FindBytesTest, EmptyAndOversizedNeedlesAreFoundNowhere) {
  EXPECT_EQ(FindBytes("abc", ""), nullptr);
  EXPECT_EQ(FindBytes("", ""), nullptr);
  EXPECT_EQ(FindBytes("abc", "abcd"), nullptr);
  EXPECT_EQ(Position("abcd", "abcd"), 0u);
}

TEST(FindCrLfTest, AgreesWithAPlainSearchAtEveryPlace) {
  // Lone LFs, lone CRs and LF CR pairs stand before the pair as decoys.
  const std::string decoys[] = {"", "\n", "\r", "\n\r", "\n\n\r\r"};
  for (const std::string& decoy : decoys) {
    for (size_t length = 0; length <= 100; ++length) {
      for (size_t place = 0; place <= length; ++place) {
        std::string block(length, '.');
        // A decoy may touch the pair: "\r" at 6 and the pair at 7 give CR CR LF, where the match
        // is the second CR. The added 5 also keeps the loop moving for the empty decoy.
        for (size_t d = 0; d + decoy.size() <= place; d += decoy.size() + 5) {
          block.replace(d, decoy.size(), decoy);
        }
        if (place + 2 <= length) block.replace(place, 2, "\r\n");
        const char* at = FindCrLf(block);
        size_t position = at == nullptr ? std::string::npos : static_cast<size_t>(at - block.data());
        ASSERT_EQ(position, block.find("\r\n"))
            << "decoy " << decoy.size() << " bytes, block " << length << ", place " << place;
      }
    }
  }
}

TEST(FindLineByteTest, FindsTheFirstCrOrLfAtEveryPlace) {
  for (const char* bytes : {"\r", "\n", "\n\r"}) {
    for (size_t length = 0; length <= 100; ++length) {
      for (size_t place = 0; place <= length; ++place) {
        std::string block(length, '.');
        // std::min limits the bytes overwritten, not those written. At place == length the bytes
        // are appended, so each block holds a line byte and may be longer than `length`.
        block.replace(place, std::min(std::strlen(bytes), length - place), bytes);
        const char* at = FindLineByte(block);
        size_t position = at == nullptr ? std::string::npos : static_cast<size_t>(at - block.data());
        ASSERT_EQ(position, block.find_first_of("\r\n")) << "block " << length << ", place " << place;
      }
    }
  }
}

}  // namespace
}  // namespace citewalk
