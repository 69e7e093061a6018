#include "export/dot_writer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "export/csv_writer.h"

namespace citewalk {

namespace {

constexpr double kNodeWidth = 1.2;   // inches, with the gap beside it
constexpr double kRankHeight = 0.9;  // inches, with the gap below it

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : Windows1252ToUtf8(text)) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\n' || c == '\r') c = ' ';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

size_t WrapWidth(const std::vector<size_t>& sizes) {
  size_t widest = 1;
  for (size_t size : sizes) widest = std::max(widest, size);
  size_t best = widest;
  double best_distance = HUGE_VAL;
  for (size_t width = 1; width <= widest; ++width) {
    size_t ranks = 0;
    for (size_t size : sizes) ranks += std::max<size_t>(1, (size + width - 1) / width);
    const double aspect = static_cast<double>(width) * kNodeWidth /
                          (static_cast<double>(ranks) * kRankHeight);
    const double distance = std::fabs(std::log(aspect));
    if (distance < best_distance) {
      best_distance = distance;
      best = width;
    }
  }
  return best;
}

std::string DotGraph(const DotGraphInput& graph) {
  std::string dot =
      "// The citation graph of a walk: an edge runs from a citing patent to the\n"
      "// patent it cites; patents are ranked by their generation from the start.\n"
      "digraph walk {\n"
      "  rankdir=BT;\n"
      "  labelloc=t;\n"
      "  label=" +
      Quoted(graph.label) +
      ";\n"
      "  node [shape=box, fontsize=10];\n"
      "  edge [tooltip=\"cites\", constraint=false];\n";
  std::map<int, std::vector<const DotNode*>> generations;
  for (const DotNode& node : graph.nodes) generations[node.generation].push_back(&node);
  std::vector<size_t> sizes;
  for (const auto& [generation, nodes] : generations) sizes.push_back(nodes.size());
  const size_t width = WrapWidth(sizes);
  std::string chain;
  std::string previous_first;
  for (const auto& [generation, nodes] : generations) {
    dot += "  // generation " + std::to_string(generation) + "\n";
    for (size_t start = 0; start < nodes.size(); start += width) {
      std::string rank = "  {rank=same;";
      for (size_t i = start; i < nodes.size() && i < start + width; ++i) {
        const DotNode& node = *nodes[i];
        rank += " " + Quoted(node.patent);
        std::string attributes;
        if (!node.tooltip.empty()) attributes += "tooltip=" + Quoted(node.tooltip);
        if (!node.document.empty()) {
          attributes += std::string(attributes.empty() ? "" : ", ") + "URL=" + Quoted(node.document);
        }
        if (!attributes.empty()) rank += " [" + attributes + "]";
        rank += ";";
      }
      dot += rank + "}\n";
      const std::string first = Quoted(nodes[start]->patent);
      if (!previous_first.empty()) chain += "  " + first + " -> " + previous_first + ";\n";
      previous_first = first;
    }
  }
  if (!chain.empty()) {
    dot += "  // the ranks, in order\n  edge [style=invis, constraint=true];\n" + chain +
           "  edge [style=solid, constraint=false];\n";
  }
  dot += "  // cites\n";
  for (const auto& [citing, cited] : graph.edges) {
    dot += "  " + Quoted(citing) + " -> " + Quoted(cited) + ";\n";
  }
  return dot + "}\n";
}

}  // namespace citewalk
