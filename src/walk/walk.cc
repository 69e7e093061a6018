#include "walk/walk.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "platform/process.h"
#include "platform/stop_signals.h"
#include "tables/citation_rows.h"
#include "walk/round_state.h"

namespace citewalk {

namespace {

namespace fs = std::filesystem;

int Stop(int status, const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "citewalk: %s\n", message.c_str());
  return status;
}

int Interrupted() {
  return Stop(kInterruptedStatus,
              "the walk was interrupted; the same command started again resumes it");
}

std::string RoundName(int round) { return "round " + std::to_string(round); }

// How a child ended, for a message.
std::string Ending(const platform::ChildResult& result) {
  if (result.exit_status >= 0) return "exit status " + std::to_string(result.exit_status);
  return "signal " + std::to_string(result.signal);
}

}  // namespace

int RunWalk(const WalkSettings& settings) {
  platform::InstallStopSignals();
  std::string program = platform::RunningProgram();
  if (program.empty()) return Stop(1, "cannot find the path of this program");
  std::error_code error;
  fs::path start = fs::current_path(error);
  if (error) return Stop(1, "cannot tell the current folder: " + error.message());

  std::set<Text> seen;
  for (int round = 1; round <= settings.rounds; ++round) {
    if (platform::StopRequested()) return Interrupted();
    fs::path folder = RoundFolder(start, round);
    RoundFacts facts = SurveyRound(folder, UpstreamList(start, round));
    if (!HasRun(facts) && round >= 2) {
      platform::ChildCommand fetch;
      fetch.program = program;
      fetch.arguments = {"--fetch", folder.string()};
      if (!settings.pause.empty()) {
        fetch.arguments.push_back("--pause");
        fetch.arguments.push_back(settings.pause);
      }
      fetch.directory = RoundFolder(start, round - 1).string();
      platform::ChildResult fetched = platform::RunChild(fetch);
      if (!fetched.failure.ok()) return Stop(1, fetched.failure.message());
      if (fetched.interrupted) return Interrupted();
      if (fetched.exit_status != 0) {
        int status = fetched.exit_status > 0 ? fetched.exit_status : 1;
        return Stop(status, RoundName(round) + ": the fetch into " + folder.string() +
                                " ended with " + Ending(fetched) + "; the walk stops there");
      }
      facts = SurveyRound(folder, UpstreamList(start, round));
    }
    if (!HasRun(facts)) {
      if (facts.pages == 0) {
        return Stop(1, RoundName(round) + ": no p1.htm in " + folder.string());
      }
      platform::ChildCommand run;
      run.program = program;
      run.directory = folder.string();
      run.input = std::to_string(facts.pages) + "\r";
      platform::ChildResult ran = platform::RunChild(run);
      if (!ran.failure.ok()) return Stop(1, ran.failure.message());
      if (ran.interrupted) return Interrupted();
      if (ran.exit_status != 0) {
        return Stop(1, RoundName(round) + ": the run in " + folder.string() + " ended with " +
                           Ending(ran) + " (its report is above); the walk stops there");
      }
      facts = SurveyRound(folder, UpstreamList(start, round));
      if (!HasRun(facts)) {
        return Stop(1, RoundName(round) + ": the run in " + folder.string() +
                           " did not finish; the walk stops there");
      }
    }
    std::vector<CitationRow> rows;
    Status read = ReadCitationRows((folder / "citing.dbf").string(), &rows);
    if (!read.ok()) {
      return Stop(1, RoundName(round) + ": cannot read citing.dbf: " + ErrorMessage(read.error()));
    }
    int64_t urls = CountUrlLines(folder / "list2.txt");
    if (urls < 0) return Stop(1, RoundName(round) + ": cannot read list2.txt");
    int64_t fresh = 0;
    for (const CitationRow& row : rows) {
      for (const Text* patent : {&row.patnr, &row.citing}) {
        if (!patent->empty() && seen.insert(*patent).second) ++fresh;
      }
    }
    std::printf("%s: %lld pages, %zu rows stored, %lld URLs, %lld patents new to the walk\n",
                RoundName(round).c_str(), static_cast<long long>(facts.pages), rows.size(),
                static_cast<long long>(urls), static_cast<long long>(fresh));
    std::fflush(stdout);
    if (urls == 0) {
      std::printf("%s wrote no URL: the walk ends there\n", RoundName(round).c_str());
      return 0;
    }
  }
  return 0;
}

}  // namespace citewalk
