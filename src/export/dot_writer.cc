/*
 * Lays out a graph by itself and writes it as DOT text for neato, with every node pinned in place.
 * DotGraph sorts the nodes into generations, asks WrapWidth for one row width that serves them
 * all, and then numbers the rows from the top down. Positions are worked out in whole hundredths
 * of an inch and turned into decimals by Hundredths. Names, links and other text from the input
 * pass through Quoted.
 */
#include "export/dot_writer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "export/csv_writer.h"

namespace citewalk {

namespace {

// Both sizes must agree with the steps used for x and y in DotGraph, or WrapWidth would judge a
// shape other than the one drawn.
constexpr double kNodeWidth = 1.2;   // inches, with the gap beside it (120 hundredths)
constexpr double kRankHeight = 0.9;  // inches, with the gap below it (90 hundredths)

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : Windows1252ToUtf8(text)) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\n' || c == '\r') c = ' ';
    quoted += c;
  }
  return quoted + '"';
}

// `value` hundredths as a decimal with two places: -60 gives "-0.60".
std::string Hundredths(long value) {
  const unsigned long magnitude = static_cast<unsigned long>(value < 0 ? -value : value);
  std::string cents = std::to_string(magnitude % 100);
  // Pads a single digit: -5 gives "-0.05", where the bare remainder would read "-0.5".
  if (cents.size() < 2) cents.insert(0, "0");
  return (value < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

}  // namespace

size_t WrapWidth(const std::vector<size_t>& sizes) {
  size_t widest = 1;
  for (size_t size : sizes) widest = std::max(widest, size);
  // With no sizes this stays 1: ranks is 0, the aspect infinite, and no distance falls below
  // HUGE_VAL.
  size_t best = widest;
  double best_distance = HUGE_VAL;
  for (size_t width = 1; width <= widest; ++width) {
    size_t ranks = 0;
    for (size_t size : sizes) ranks += std::max<size_t>(1, (size + width - 1) / width);
    const double aspect =
        static_cast<double>(width) * kNodeWidth / (static_cast<double>(ranks) * kRankHeight);
    // The logarithm makes 2:1 and 1:2 equally far from square. For sizes 1 and 10, width 3 needs 5
    // ranks (3.6 by 4.5, distance 0.22) and beats width 4 with 4 ranks (4.8 by 3.6, 0.29).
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
      "// patent it cites; patents stand in rows by their generation from the start,\n"
      "// at the positions given (pos, in inches), wide generations over several rows.\n"
      "digraph walk {\n"
      "  layout=neato;\n"
      "  splines=false;\n"
      "  labelloc=t;\n"
      "  label=" +
      Quoted(graph.label) +
      ";\n"
      "  node [shape=box, fontsize=10];\n"
      "  edge [tooltip=\"cites\"];\n";
  std::map<int, std::vector<const DotNode*>> generations;
  for (const DotNode& node : graph.nodes) generations[node.generation].push_back(&node);
  std::vector<size_t> sizes;
  size_t rows = 0;
  const size_t width = [&] {
    for (const auto& [generation, nodes] : generations) sizes.push_back(nodes.size());
    return WrapWidth(sizes);
  }();
  // The total is needed before the first node is placed, since y grows upwards and row 0 takes the
  // highest value.
  for (size_t size : sizes) rows += (size + width - 1) / width;
  size_t row = 0;
  for (const auto& [generation, nodes] : generations) {
    dot += "  // generation " + std::to_string(generation) + "\n";
    for (size_t start = 0; start < nodes.size(); start += width, ++row) {
      // A short row is centred by its own count: three nodes stand at -120, 0 and 120, two at -60
      // and 60.
      const size_t in_row = std::min(width, nodes.size() - start);
      for (size_t i = 0; i < in_row; ++i) {
        const DotNode& node = *nodes[start + i];
        // In hundredths of an inch, written as decimals.
        const long x = (2 * static_cast<long>(i) - static_cast<long>(in_row - 1)) * 60;
        const long y = static_cast<long>(rows - 1 - row) * 90;
        // The "!" is what pins a node for neato.
        const std::string pos = Hundredths(x) + "," + Hundredths(y) + "!";
        std::string line = "  " + Quoted(node.patent) + " [pos=\"" + pos + "\"";
        if (!node.tooltip.empty()) line += ", tooltip=" + Quoted(node.tooltip);
        if (!node.document.empty()) line += ", URL=" + Quoted(node.document);
        dot += line + "];\n";
      }
    }
  }
  dot += "  // cites\n";
  for (const auto& [citing, cited] : graph.edges) {
    dot += "  " + Quoted(citing) + " -> " + Quoted(cited) + ";\n";
  }
  return dot + "}\n";
}

}  // namespace citewalk
