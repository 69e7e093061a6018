/*
 * Reads the finished rounds of a walk, merges them into one graph, and writes two tables, a DOT
 * file and a picture. RunExport collects the rounds in ascending order, and WalkGraph folds them
 * into a Graph that PatentsCsv and Dot then read together with the document log. The three texts
 * are all built before the first is written, so a table or log that cannot be read leaves earlier
 * exports untouched. MakePicture comes last because dot reads the walk.dot just written.
 */
#include "export/export.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "export/csv_writer.h"
#include "export/dot_writer.h"
#include "fetch/documents.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/process.h"
#include "platform/whole_file.h"
#include "tables/citing_table.h"
#include "walk/round_state.h"

namespace citewalk {

namespace {

namespace fs = std::filesystem;

// WalkCsv looks up pages by the index of the row, so pages must be either empty or as long as
// rows.
struct Round {
  int number = 0;
  std::vector<CitingRow> rows;
  std::vector<int64_t> pages;  // per row; empty when not known
};

ExitStatus Fail(const std::string& message) {
  std::fprintf(stderr, "citewalk: %s\n", message.c_str());
  return kExitFailed;
}

void Warn(const std::string& message) {
  std::fprintf(stderr, "citewalk: warning: %s\n", message.c_str());
}

// Writes the rows in round order and, within a round, in table order; with no rows the result is
// the header alone.
std::string WalkCsv(const std::vector<Round>& rounds) {
  std::string csv =
      CsvRecord({"round", "page", "searched_patent", "reported_count", "citing_patent"});
  for (const Round& round : rounds) {
    for (size_t i = 0; i < round.rows.size(); ++i) {
      const CitingRow& row = round.rows[i];
      std::string page = round.pages.empty() ? "" : std::to_string(round.pages[i]);
      csv += CsvRecord({std::to_string(round.number), page, row.patnr, row.tc, row.citing});
    }
  }
  return csv;
}

// The walk's graph: each patent's first round and generation, in the order
// patents first appear, and the citations.
struct Graph {
  // Meet adds to order, first_round and generation together, so the three hold the same patents
  // and the later lookups with at() find their key.
  std::vector<std::string> order;
  std::unordered_map<std::string, int> first_round;
  std::unordered_map<std::string, int> generation;
  std::vector<std::pair<std::string, std::string>> edges;
  // Rejects repeated citations, while edges keeps the order in which they were first seen.
  std::unordered_set<std::string> edge_set;    // "citing cited"
  std::unordered_map<std::string, int> cited;  // how many patents of the walk cite it

  // The first round stays as first given, which is the lowest because rounds arrive in ascending
  // order. The generation can still drop: if round 1 starts from A and B, and B is listed as
  // citing A before its own rows come, B gets generation 1 and then 0.
  void Meet(const std::string& patent, int round, int generation_of) {
    if (first_round.emplace(patent, round).second) order.push_back(patent);
    auto [at, fresh] = generation.emplace(patent, generation_of);
    if (!fresh && generation_of < at->second) at->second = generation_of;
  }
  void Cite(const std::string& citing, const std::string& patent) {
    // The count rises only for a new pair, so a citation found in several rounds counts once in
    // cited_in_walk.
    if (edge_set.insert(citing + ' ' + patent).second) {
      edges.push_back({citing, patent});
      ++cited[patent];
    }
  }
};

Graph WalkGraph(const std::vector<Round>& rounds, const DocumentStore& documents) {
  Graph graph;
  for (const Round& round : rounds) {
    for (const CitingRow& row : round.rows) {
      const std::string patnr(row.patnr), citing(row.citing);
      // A patent searched in round n stands in generation n - 1, one row above the patents found
      // citing it: those searched in round 1 get 0, those in round 3 get 2.
      if (!patnr.empty()) graph.Meet(patnr, round.number, round.number == 1 ? 0 : round.number - 1);
      if (!citing.empty()) {
        graph.Meet(citing, round.number, round.number);
        if (!patnr.empty()) graph.Cite(citing, patnr);
      } else if (row.tc == "1" && !patnr.empty()) {
        // A one-hit search names its hit nowhere; a held document that
        // cites the patent is that hit.
        if (const DocumentRecord* held = documents.Citing(patnr); held != nullptr) {
          graph.Meet(held->patent, round.number, round.number);
          graph.Cite(held->patent, patnr);
        }
      }
    }
  }
  return graph;
}

// The path is relative to the starting folder, where both patents.csv and walk.dot lie, so the
// links hold when the folder is moved as a whole.
std::string DocumentPath(const std::string& patent) {
  return std::string(kDocumentsFolder) + "/" + DocumentStore::FileName(patent);
}

// Works in two passes: first the graph's patents that have a document, in order of appearance,
// then the documents whose patents the graph never met, in the order of the store's map and with
// first_round empty.
std::string PatentsCsv(const Graph& graph, const DocumentStore& documents) {
  std::string csv = CsvRecord(
      {"patent", "title", "date", "assignee", "first_round", "cited_in_walk", "document"});
  // Keeps the second pass from repeating a patent of the first.
  std::set<std::string> written;
  auto row = [&](const DocumentRecord& record, const std::string& first) {
    auto cited = graph.cited.find(record.patent);
    csv += CsvRecord({record.patent, record.title, record.date, record.assignee, first,
                      std::to_string(cited == graph.cited.end() ? 0 : cited->second),
                      DocumentPath(record.patent)});
    written.insert(record.patent);
  };
  for (const std::string& patent : graph.order) {
    if (const DocumentRecord* record = documents.Find(patent); record != nullptr) {
      row(*record, std::to_string(graph.first_round.at(patent)));
    }
  }
  for (const auto& [patent, record] : documents.all()) {
    if (written.count(patent) == 0) row(record, "");
  }
  return csv;
}

std::string Dot(const Graph& graph, const DocumentStore& documents, size_t rounds) {
  DotGraphInput input;
  std::string start;
  for (const std::string& patent : graph.order) {
    // Generation 0 marks the starting patents; several are joined as "A, B" in the label.
    if (graph.generation.at(patent) == 0) start += (start.empty() ? "" : ", ") + patent;
  }
  const platform::LocalDate today = platform::Today();
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year, today.month, today.day);
  input.label = "citewalk: the walk from " + start + ", " + std::to_string(rounds) + " rounds, " +
                std::to_string(graph.order.size()) + " patents (exported " + date + ")";
  // This order carries through to the picture: within a generation, DotGraph places nodes from
  // left to right as they come.
  for (const std::string& patent : graph.order) {
    DotNode node;
    node.patent = patent;
    node.generation = graph.generation.at(patent);
    // Without a document the tooltip and link stay empty, and DotGraph then leaves those
    // attributes out.
    if (const DocumentRecord* record = documents.Find(patent); record != nullptr) {
      node.tooltip = record->title;
      if (!record->date.empty()) node.tooltip += " (" + record->date + ")";
      node.document = DocumentPath(patent);
    }
    input.nodes.push_back(std::move(node));
  }
  input.edges = graph.edges;
  return DotGraph(input);
}

// kExitComplete, or kExitFailed when dot is there and fails.
ExitStatus MakePicture(const fs::path& start) {
  std::string dot = platform::FindOnPath("dot");
  // A missing dot is no failure; a walk.svg from an earlier export is left as it is.
  if (dot.empty()) {
    std::printf("walk.svg: not made, as Graphviz's dot is not on the PATH\n");
    return kExitComplete;
  }
  std::error_code error;
  const fs::path part = start / "walk.svg.part";
  // Clears a leftover of an interrupted run, so that the size test below cannot take an old file
  // for new output. An error here needs no test of its own, as file_size sets the code afresh.
  fs::remove(part, error);
  platform::ChildCommand command;
  command.program = dot;
  // The bare file names are resolved against the child's working directory, set on the next line.
  command.arguments = {"-Tsvg", "-o", "walk.svg.part", "walk.dot"};
  command.directory = start.string();
  platform::ChildResult made = platform::RunChild(command);
  if (!made.failure.ok()) return Fail(made.failure.message());
  // The order matters: file_size fills error, which is tested after it. For a missing file it
  // returns the largest value, not 0, so the last test is the one that catches it.
  if (made.exit_status != 0 || fs::file_size(part, error) == 0 || error) {
    fs::remove(part, error);
    return Fail(dot + " did not make the picture: walk.svg is not made");
  }
  // The picture takes its name only once it is complete; the rename replaces an older walk.svg.
  fs::rename(part, start / "walk.svg", error);
  if (error) {
    fs::remove(part, error);
    return Fail("cannot name the picture walk.svg: " + error.message());
  }
  std::printf("walk.svg: the picture, made by %s\n", dot.c_str());
  return kExitComplete;
}

}  // namespace

ExitStatus RunExport() {
  const fs::path start = ".";
  std::error_code error;
  bool warned = false;
  std::vector<Round> rounds;
  for (int number = 1;; ++number) {
    const fs::path folder = RoundFolder(start, number);
    if (number >= 2) {
      // symlink_status does not follow links, so a dangling link named like a round folder counts
      // as present and goes on to the check below, instead of quietly ending the walk.
      if (!fs::exists(fs::symlink_status(folder, error))) break;
      if (platform::Failure own = platform::CheckOwnFolder(folder.string(), start.string());
          !own.ok()) {
        return Fail(own.message());
      }
    }
    RoundFacts facts = SurveyRound(folder, UpstreamList(start, number));
    if (!HasRun(facts)) {
      // A round run by hand has no record: its page column stays empty.
      const bool by_hand = !facts.record_present && facts.pages > 0 && facts.list2_finished &&
                           facts.citing_present && !facts.data_present;
      // An unfinished round 1 leaves nothing to export and fails. A later one ends the loop with a
      // warning, and the rounds before it are still exported.
      if (!by_hand) {
        if (number == 1) return Fail("no finished run in this folder: nothing to export");
        Warn("round " + std::to_string(number) + " (" + folder.string() +
             ") has not run: it and the rounds after it are left out");
        warned = true;
        break;
      }
    }
    Round round;
    round.number = number;
    Status read = ReadCitingRows((folder / "citing.dbf").string(), &round.rows);
    if (!read.ok()) {
      return Fail("round " + std::to_string(number) +
                  ": cannot read citing.dbf: " + ErrorMessage(read.error()));
    }
    for (CitingRow& row : round.rows) row = TrimmedRow(row);
    RoundRecord record;
    if (ReadRoundRecord(folder, &record)) round.pages = PagesOfRows(record, round.rows.size());
    // A round without rows has no page column to leave empty, so it gives no warning.
    if (round.pages.empty() && !round.rows.empty()) {
      Warn("round " + std::to_string(number) +
           ": no record of the pages that gave its rows (a run by hand); its page column is left "
           "empty");
      warned = true;
    }
    rounds.push_back(std::move(round));
  }
  DocumentStore documents((start / kDocumentsFolder).string());
  // Read, unlike Open, creates no folder and does not compare the files with their logged sizes; a
  // missing log gives an empty store.
  if (platform::Failure read = documents.Read(); !read.ok()) return Fail(read.message());

  size_t rows = 0;
  for (const Round& round : rounds) rows += round.rows.size();
  const Graph graph = WalkGraph(rounds, documents);
  struct Output {
    const char* name;
    std::string bytes;
  } outputs[] = {{"walk.csv", WalkCsv(rounds)},
                 {"patents.csv", PatentsCsv(graph, documents)},
                 {"walk.dot", Dot(graph, documents, rounds.size())}};
  // Stops at the first failure; files already written by this loop keep their new contents.
  for (const Output& output : outputs) {
    if (platform::Failure written =
            platform::WriteWholeFile((start / output.name).string(), output.bytes);
        !written.ok()) {
      return Fail(written.message());
    }
  }
  std::printf("walk.csv: %zu rows from rounds 1 to %zu\n", rows, rounds.size());
  std::printf("patents.csv: %zu patents with their documents\n", documents.all().size());
  std::printf("walk.dot: the citation graph, %zu patents by generation\n", graph.order.size());
  // Brings the buffered lines out before the child process starts.
  std::fflush(stdout);
  // A failed picture outranks a warning in the exit status, but the three files above are already
  // in place.
  if (ExitStatus status = MakePicture(start); status != kExitComplete) return status;
  return warned ? kExitWarnings : kExitComplete;
}

}  // namespace citewalk
