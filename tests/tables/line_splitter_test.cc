// Splitting a stream of pieces into lines at CR LF, wherever the pieces
// are cut, each line cut to its first bytes.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/line_splitter.h"

namespace citewalk::testing {
namespace {

class CollectLines : public LineSplitter::Sink {
 public:
  bool Lines(const std::string_view* heads, size_t count) override {
    lines.insert(lines.end(), heads, heads + count);
    return true;
  }
  std::vector<std::string> lines;
};

std::vector<std::string> Split(const std::string& stream, size_t piece, size_t keep = 1000) {
  CollectLines sink;
  std::vector<std::string>& lines = sink.lines;
  LineSplitter splitter(keep, &sink);
  for (size_t at = 0; at < stream.size(); at += piece) {
    EXPECT_TRUE(splitter.Feed(std::string_view(stream).substr(at, piece)));
  }
  EXPECT_TRUE(splitter.Finish());
  return lines;
}

TEST(LineSplitterTest, LinesEndAtCrLfWhereverThePiecesAreCut) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string stream;
    Lines lines;
  } cases[] = {
      {"1234567\r\n7654321\r\n", {"1234567", "7654321"}},
      {"1234567\r\n7654321", {"1234567", "7654321"}},
      {"1234567\r\n7654321\r\n\r\n", {"1234567", "7654321", ""}},
      {"a\nb\nc\n", {"a\nb\nc\n"}},
      {"a\r\rb\r\n", {"a\r\rb"}},
      {"ab\r\r\n", {"ab\r"}},
      {"a\rb", {"a\rb"}},
      {"a\r", {"a\r"}},
      {"", {}},
      {"\x1A", {}},
      {"a\r\n\x1A", {"a"}},
      {"a\r\n\x1A\x1A", {"a", "\x1A"}},
      {"a\x1A"
       "b\r\n",
       {"a\x1A"
        "b"}},
      {"a\r\x1A", {"a\r"}},
      {"\r\n\r\n", {"", ""}},
      {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
  };
  for (const Case& c : cases) {
    for (size_t piece : {1, 2, 3, 5, 64}) {
      EXPECT_EQ(Split(c.stream, piece), c.lines) << "piece " << piece << " of " << c.stream;
    }
  }
}

// Lines are split off 128 bytes at a time and handed on in batches: lines
// of every length around those edges, more lines in a piece than one batch
// holds, lone CRs and LFs and CR LF pairs cut between pieces split as a
// plain search for CR LF splits them.
TEST(LineSplitterTest, MaskedScanAgreesWithAPlainSearch) {
  std::string stream;
  const char* fillers[] = {"", "\r", "\n", "\r\r", "\n\r", " "};
  for (size_t n = 0; n < 200; ++n) {
    stream += std::string(n, static_cast<char>('a' + n % 26)) + fillers[n % 6] + "\r\n";
  }
  stream += "last\r";
  std::vector<std::string> expected;
  for (size_t at = 0; at < stream.size();) {
    size_t end = stream.find("\r\n", at);
    if (end == std::string::npos) end = stream.size();
    expected.push_back(stream.substr(at, std::min<size_t>(end - at, 100)));
    at = end + 2;
  }
  for (size_t piece : {1, 7, 63, 64, 65, 100, 4096, 100000}) {
    EXPECT_EQ(Split(stream, piece, 100), expected) << "piece " << piece;
  }
}

TEST(LineSplitterTest, KeepsOnlyTheHeadOfALongLine) {
  std::string stream = std::string(5000, 'a') + "\r\nbc\r\n";
  EXPECT_EQ(Split(stream, 7, 15), (std::vector<std::string>{std::string(15, 'a'), "bc"}));
}

}  // namespace
}  // namespace citewalk::testing
