// The citation graph of a walk as a Graphviz file (the DOT language).
//
// One node per patent, named and labelled by its number (UTF-8, from
// Windows-1252 as in the CSV), with the title and date of its document as
// its tooltip and a link (URL) to the document where the walk holds one;
// one edge "citing -> cited" per citation, written once. Patents stand in
// rows by their generation from the start (the start's at the top); a
// generation wider than the picture allows is wrapped over several rows,
// the width chosen so that the picture keeps between 1:4 and 4:1 (boxes of
// about 1.2 by 0.9 inches with their gaps). The positions are given
// (layout=neato with pinned nodes), so the citations, which run across
// generations every way, cannot pull the rows apart. The graph's label
// names the walk.
#ifndef CITEWALK_EXPORT_DOT_WRITER_H_
#define CITEWALK_EXPORT_DOT_WRITER_H_

#include <string>
#include <utility>
#include <vector>

namespace citewalk {

struct DotNode {
  std::string patent;
  int generation = 0;
  std::string tooltip;   // "" when no document tells
  std::string document;  // a relative link, "" when none
};

struct DotGraphInput {
  std::string label;
  std::vector<DotNode> nodes;                              // in the order to draw them
  std::vector<std::pair<std::string, std::string>> edges;  // (citing, cited), distinct
};

// The widest rank for generations of these sizes (1 or more).
size_t WrapWidth(const std::vector<size_t>& generation_sizes);

std::string DotGraph(const DotGraphInput& graph);

}  // namespace citewalk

#endif  // CITEWALK_EXPORT_DOT_WRITER_H_
