// The citation graph in the DOT language: one node per patent with its
// tooltip and link, one edge per citation, ranks by generation, wrapped.
#include "export/dot_writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace citewalk {
namespace {

// Two generations are enough to show the layout: rows lie 0.9 inches apart with the last at y 0,
// and neighbours in a row lie 1.2 inches apart, centred on x 0. So the lone patent stands at
// 0.00,0.90 and the pair at -0.60 and 0.60.
TEST(DotWriterTest, NodesEdgesRanksAndLinks) {
  DotGraphInput graph;
  graph.label = "the walk";
  // Empty third and fourth strings leave out the tooltip and URL attributes altogether, as 100 and
  // 202 show.
  graph.nodes = {{"100", 0, "", ""},
                 {"201", 1, "A \"clip\" (May 1, 2001)", "documents/201.htm"},
                 {"202", 1, "", ""}};
  graph.edges = {{"201", "100"}, {"202", "100"}, {"202", "201"}};
  EXPECT_EQ(DotGraph(graph),
            "// The citation graph of a walk: an edge runs from a citing patent to the\n"
            "// patent it cites; patents stand in rows by their generation from the start,\n"
            "// at the positions given (pos, in inches), wide generations over several rows.\n"
            "digraph walk {\n"
            "  layout=neato;\n"
            "  splines=false;\n"
            "  labelloc=t;\n"
            "  label=\"the walk\";\n"
            "  node [shape=box, fontsize=10];\n"
            "  edge [tooltip=\"cites\"];\n"
            "  // generation 0\n"
            "  \"100\" [pos=\"0.00,0.90!\"];\n"
            "  // generation 1\n"
            "  \"201\" [pos=\"-0.60,0.00!\", tooltip=\"A \\\"clip\\\" (May 1, 2001)\", "
            "URL=\"documents/201.htm\"];\n"
            "  \"202\" [pos=\"0.60,0.00!\"];\n"
            "  // cites\n"
            "  \"201\" -> \"100\";\n"
            "  \"202\" -> \"100\";\n"
            "  \"202\" -> \"201\";\n"
            "}\n");
  // Names in UTF-8 and quoted; an empty graph is a graph.
  graph.nodes = {{"a\"b\xe9", 0, "", ""}};
  // The old edges name patents that are no longer nodes.
  graph.edges.clear();
  // The single byte E9 comes out as C3 A9, and the inner quote gets a backslash. The search text
  // stops at pos= so that the layout does not matter here.
  EXPECT_NE(DotGraph(graph).find("  \"a\\\"b\xc3\xa9\" [pos="), std::string::npos);
  EXPECT_EQ(DotGraph(DotGraphInput{}).substr(DotGraph(DotGraphInput{}).size() - 2), "}\n");
}

TEST(DotWriterTest, WideGenerationsWrapToAPictureBetweenOneToFourAndFourToOne) {
  // Walks of 50 to 2,000 patents, by the sizes of their generations.
  const std::vector<std::vector<size_t>> walks = {
      {1, 49},
      {1, 12, 37},
      {1, 1999},
      {1, 40, 300, 1659},
      {3, 10, 100, 1000},
      {1, 5, 20, 24},
      {1, 2, 4, 8, 16, 32, 64, 128, 256, 489},
  };
  for (const std::vector<size_t>& sizes : walks) {
    // The width is the most patents one row may hold; the loop below works out the picture's size
    // from it independently.
    const size_t width = WrapWidth(sizes);
    size_t ranks = 0, widest = 0;
    for (size_t size : sizes) {
      // Division rounded up: at a width of 10, a generation of 49 takes (49 + 9) / 10 = 5 rows,
      // and one of 40 takes exactly 4.
      ranks += (size + width - 1) / width;
      widest = std::max(widest, std::min(size, width));
    }
    // Same spacing as in the positions above. With sizes 1 and 49 and a width of 10, 6 rows give
    // 12 / 5.4, about 2.2.
    const double aspect = static_cast<double>(widest) * 1.2 / (static_cast<double>(ranks) * 0.9);
    EXPECT_GE(aspect, 0.25) << sizes.back();
    EXPECT_LE(aspect, 4.0) << sizes.back();
  }
}

}  // namespace
}  // namespace citewalk
