#include "export/export.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "check/folder_survey.h"
#include "check/scratch_run.h"
#include "export/csv_writer.h"
#include "export/dot_writer.h"
#include "export/whole_file.h"
#include "platform/process.h"
#include "tables/citation_rows.h"
#include "walk/round_state.h"

namespace citewalk {

namespace {

namespace fs = std::filesystem;

struct Round {
  int number = 0;
  std::vector<CitationRow> rows;
  std::vector<int64_t> pages;  // per row; empty when not known
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "citewalk: %s\n", message.c_str());
  return 1;
}

void Warn(const std::string& message) {
  std::fprintf(stderr, "citewalk: warning: %s\n", message.c_str());
}

bool SameRows(const std::vector<CheckedRow>& run, const std::vector<CitationRow>& table) {
  if (run.size() != table.size()) return false;
  for (size_t i = 0; i < run.size(); ++i) {
    if (Trim(LTrim(run[i].patnr)) != table[i].patnr || Trim(LTrim(run[i].tc)) != table[i].tc ||
        Trim(LTrim(run[i].citing)) != table[i].citing) {
      return false;
    }
  }
  return true;
}

// The pages of the round's rows, from a run over a copy of its pages.
std::vector<int64_t> PagesOfRows(const fs::path& folder, int64_t pages,
                                 const std::vector<CitationRow>& rows,
                                 const std::string& search_server) {
  ScratchRun run = RunInScratch(folder, SurveyFolder(folder, pages), search_server, nullptr);
  if (!run.failure.ok() || run.exit_status != 0 || run.cancelled || !SameRows(run.rows, rows)) {
    return {};
  }
  std::vector<int64_t> found;
  for (const CheckedRow& row : run.rows) found.push_back(row.page);
  return found;
}

std::string Csv(const std::vector<Round>& rounds) {
  std::string csv =
      CsvRecord({"round", "page", "searched_patent", "reported_count", "citing_patent"});
  for (const Round& round : rounds) {
    for (size_t i = 0; i < round.rows.size(); ++i) {
      const CitationRow& row = round.rows[i];
      std::string page = round.pages.empty() ? "" : std::to_string(round.pages[i]);
      csv += CsvRecord({std::to_string(round.number), page, row.patnr, row.tc, row.citing});
    }
  }
  return csv;
}

// 0, or 1 when dot is there and fails.
int MakePicture(const fs::path& start) {
  std::string dot = platform::FindOnPath("dot");
  if (dot.empty()) {
    std::printf("walk.svg: not made, as Graphviz's dot is not on the PATH\n");
    return 0;
  }
  std::error_code error;
  fs::remove(start / "walk.svg.part", error);
  platform::ChildCommand command;
  command.program = dot;
  command.arguments = {"-Tsvg", "-o", "walk.svg.part", "walk.dot"};
  command.directory = start.string();
  platform::ChildResult made = platform::RunChild(command);
  if (!made.failure.ok()) return Fail(made.failure.message());
  if (made.exit_status != 0 || fs::file_size(start / "walk.svg.part", error) == 0 || error) {
    fs::remove(start / "walk.svg.part", error);
    return Fail(dot + " did not make the picture: walk.svg is not made");
  }
  std::string placed =
      PutInPlace((start / "walk.svg.part").string(), (start / "walk.svg").string());
  if (!placed.empty()) return Fail(placed);
  std::printf("walk.svg: the picture, made by %s\n", dot.c_str());
  return 0;
}

}  // namespace

int RunExport(const std::string& search_server) {
  std::error_code error;
  fs::path start = fs::current_path(error);
  if (error) return Fail("cannot tell the current folder: " + error.message());
  bool warned = false;
  std::vector<Round> rounds;
  for (int number = 1;; ++number) {
    fs::path folder = RoundFolder(start, number);
    if (number >= 2 && !fs::is_directory(folder, error)) break;
    RoundFacts facts = SurveyRound(folder, UpstreamList(start, number));
    if (!HasRun(facts)) {
      if (number == 1) return Fail("no finished run in this folder: nothing to export");
      Warn("round " + std::to_string(number) + " (" + folder.string() +
           ") has not run: it and the rounds after it are left out");
      warned = true;
      break;
    }
    Round round;
    round.number = number;
    Status read = ReadCitationRows((folder / "citing.dbf").string(), &round.rows);
    if (!read.ok()) {
      return Fail("round " + std::to_string(number) +
                  ": cannot read citing.dbf: " + ErrorMessage(read.error()));
    }
    round.pages = PagesOfRows(folder, facts.pages, round.rows, search_server);
    fs::current_path(start, error);
    if (error) return Fail("cannot return to " + start.string() + ": " + error.message());
    if (round.pages.empty() && !round.rows.empty()) {
      Warn("round " + std::to_string(number) +
           ": its pages no longer give the rows of its citing.dbf; its page column is left empty");
      warned = true;
    }
    rounds.push_back(std::move(round));
  }

  size_t rows = 0;
  std::vector<std::vector<CitationRow>> tables;
  for (const Round& round : rounds) {
    rows += round.rows.size();
    tables.push_back(round.rows);
  }
  std::string failure = WriteWholeFile((start / "walk.csv").string(), Csv(rounds));
  if (!failure.empty()) return Fail(failure);
  std::printf("walk.csv: %zu rows from rounds 1 to %zu\n", rows, rounds.size());
  failure = WriteWholeFile((start / "walk.dot").string(), DotGraph(tables));
  if (!failure.empty()) return Fail(failure);
  std::printf("walk.dot: the citation graph\n");
  std::fflush(stdout);
  int status = MakePicture(start);
  if (status != 0) return status;
  return warned ? kExportWarningStatus : 0;
}

}  // namespace citewalk
