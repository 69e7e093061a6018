/*
 * Builds the graph in one pass over the rounds: node groups go straight into the text, while edges
 * are gathered apart and added at the end. Two sets kept across all rounds drop repeats.
 */
#include "export/dot_writer.h"

#include <set>
#include <utility>

#include "export/csv_writer.h"

namespace citewalk {

namespace {

std::string NodeName(const Text& patent) {
  std::string name = "\"";
  for (char c : Windows1252ToUtf8(patent)) {
    if (c == '"' || c == '\\') name += '\\';
    name += c;
  }
  name += '"';
  return name;
}

}  // namespace

std::string DotGraph(const std::vector<std::vector<CitationRow>>& rounds) {
  std::string dot =
      "// The citation graph of a walk: an edge runs from a citing patent to the\n"
      "// patent it cites; patents share a rank with those of the round they\n"
      "// first appear in.\n"
      "digraph walk {\n"
      "  rankdir=BT;\n"
      "  node [shape=box, fontsize=10];\n"
      "  edge [tooltip=\"cites\"];\n";
  std::set<Text> nodes;
  std::set<std::pair<Text, Text>> edges;
  std::string edge_lines;
  for (size_t round = 0; round < rounds.size(); ++round) {
    std::string fresh;
    for (const CitationRow& row : rounds[round]) {
      // The searched patent goes first, which fixes the node order; an empty number gives no node.
      for (const Text* patent : {&row.patnr, &row.citing}) {
        if (!patent->empty() && nodes.insert(*patent).second) {
          fresh += " " + NodeName(*patent) + ";";
        }
      }
      // The insert stands last, so a pair with an empty end never enters the set.
      if (!row.patnr.empty() && !row.citing.empty() &&
          edges.insert({row.citing, row.patnr}).second) {
        edge_lines += "  " + NodeName(row.citing) + " -> " + NodeName(row.patnr) + ";\n";
      }
    }
    // A round without new patents gets no group, and later rounds still keep their own numbers.
    if (!fresh.empty()) {
      dot += "  // round " + std::to_string(round + 1) + "\n";
      dot += "  {rank=same;" + fresh + "}\n";
    }
  }
  dot += "  // cites\n" + edge_lines + "}\n";
  return dot;
}

}  // namespace citewalk
