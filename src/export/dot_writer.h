// The citation graph of a walk as a Graphviz file (the DOT language).
//
// Every patent of the rounds' citation tables, searched or citing, is one
// node, named by its number (UTF-8, from Windows-1252 as in the CSV), in
// double quotes with '"' and '\' escaped. Every row with a citing patent
// gives the edge "citing -> searched" (citing cites searched); an edge
// that several rows give is written once. The patents that first appear
// in a round share a rank ({rank=same; ...}), one group per round in round
// order, with round 1 at the top (rankdir=BT, as edges point at the
// patents cited). Nodes and edges come in the order they first appear.
#ifndef CITEWALK_EXPORT_DOT_WRITER_H_
#define CITEWALK_EXPORT_DOT_WRITER_H_

#include <string>
#include <vector>

#include "tables/citation_rows.h"

namespace citewalk {

// `rounds[k]` holds round k+1's rows.
std::string DotGraph(const std::vector<std::vector<CitationRow>>& rounds);

}  // namespace citewalk

#endif  // CITEWALK_EXPORT_DOT_WRITER_H_
