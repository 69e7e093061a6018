// The citation graph in the DOT language: one node per patent, one edge per
// citing pair, ranks by the round of first appearance.
#include "export/dot_writer.h"

#include <gtest/gtest.h>

namespace citewalk {
namespace {

// A row holds the searched patent, a count and the citing patent, so {"100", "2", "201"} becomes
// the edge "201" -> "100". The last round repeats one row and cites across patents already seen.
TEST(DotWriterTest, NodesEdgesAndRanks) {
  std::vector<std::vector<CitationRow>> rounds = {
      {{"100", "2", "201"}, {"100", "2", "202"}},
      {{"201", "1", ""}, {"202", "1", ""}},
      {{"201", "2", "301"}, {"201", "2", "202"}, {"202", "1", "301"}, {"201", "2", "301"}},
  };
  // Round 2 gets no rank block: 201 and 202 already appeared in round 1, and an empty third field
  // makes neither node nor edge. The repeated 301 to 201 row gives one edge, and edges keep the
  // order of their first rows.
  EXPECT_EQ(DotGraph(rounds),
            "// The citation graph of a walk: an edge runs from a citing patent to the\n"
            "// patent it cites; patents share a rank with those of the round they\n"
            "// first appear in.\n"
            "digraph walk {\n"
            "  rankdir=BT;\n"
            "  node [shape=box, fontsize=10];\n"
            "  edge [tooltip=\"cites\"];\n"
            "  // round 1\n"
            "  {rank=same; \"100\"; \"201\"; \"202\";}\n"
            "  // round 3\n"
            "  {rank=same; \"301\";}\n"
            "  // cites\n"
            "  \"201\" -> \"100\";\n"
            "  \"202\" -> \"100\";\n"
            "  \"301\" -> \"201\";\n"
            "  \"202\" -> \"201\";\n"
            "  \"301\" -> \"202\";\n"
            "}\n");
}

// Quotes and backslashes gain a backslash in node and edge names alike, or the two would not
// match; the byte E9 becomes the UTF-8 pair C3 A9.
TEST(DotWriterTest, NamesAreQuotedAndUtf8) {
  std::string dot = DotGraph({{{"a\"b", "1", "c\\d"}, {"\xe9", "1", ""}}});
  EXPECT_NE(dot.find("{rank=same; \"a\\\"b\"; \"c\\\\d\"; \"\xc3\xa9\";}"), std::string::npos)
      << dot;
  EXPECT_NE(dot.find("  \"c\\\\d\" -> \"a\\\"b\";\n"), std::string::npos) << dot;
}

// One round without rows still gives a complete graph with its closing brace.
TEST(DotWriterTest, NoRowsGiveAnEmptyGraph) {
  std::string dot = DotGraph({{}});
  EXPECT_EQ(dot.find("rank=same"), std::string::npos);
  EXPECT_EQ(dot.find("->"), std::string::npos);
  EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
}

}  // namespace
}  // namespace citewalk
