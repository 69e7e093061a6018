/*
 * Takes the rounds one after another: survey the folder, fetch and run where needed, then read the
 * results back and print a line. Two sets carry state from round to round: seen decides which
 * patents count as new, and walked tells the next fetch which patents to leave out. Both live only
 * in memory, so a walk started again rebuilds them from the tables and lists of rounds it does not
 * run again. That is why the reading step is done for finished rounds too.
 */
#include "walk/walk.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

#include "fetch/documents.h"
#include "fetch/fetch_run.h"
#include "fetch/round_fetch.h"
#include "fetch/url_list.h"
#include "platform/exit_status.h"
#include "platform/folder.h"
#include "platform/stop_signals.h"
#include "tables/citing_table.h"
#include "walk/round_run.h"
#include "walk/round_state.h"

namespace citewalk {

namespace {

namespace fs = std::filesystem;

ExitStatus Stop(ExitStatus status, const std::string& message) {
  // Standard output is flushed first, so the lines of finished rounds come out before the message
  // when both streams go to the same place.
  std::fflush(stdout);
  std::fprintf(stderr, "citewalk: %s\n", message.c_str());
  return status;
}

ExitStatus Interrupted() {
  return Stop(kExitInterrupted,
              "the walk was interrupted; the same command started again resumes it");
}

std::string RoundName(int round) { return "round " + std::to_string(round); }

// The numbers of a list.txt, one a line, blanks and CR cut.
void AddNumbers(const fs::path& list, std::set<std::string>* numbers) {
  // A list that cannot be opened adds no numbers and raises no error.
  std::ifstream in(list, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // The end of the line is already cut, so a line of blanks is empty by now and is skipped.
    size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos) numbers->insert(line.substr(start));
  }
}

}  // namespace

ExitStatus RunWalk(const WalkSettings& settings, platform::HttpClient& client) {
  platform::InstallStopSignals();
  const fs::path start = ".";
  std::error_code error;
  // Checked before the lock and the document store are touched, so a mistyped number ends the
  // command with the folder as it was.
  if (!settings.from.empty() && !IsPatentNumber(settings.from)) {
    return Stop(kExitUsage,
                "--from takes a patent number of letters and digits, not '" + settings.from + "'");
  }
  // The lock first: what the folder holds is only looked at by its holder.
  platform::FolderLock lock;
  // The lock object lives until RunWalk returns, so the folder stays held through every round.
  if (ExitStatus held = TakeWalkLock(start.string(), &lock); held != kExitComplete) return held;
  // A fetch.log beside p1.htm is taken to mean that the pages came from an earlier fetch, and the
  // walk goes on. Without it --from is refused, which keeps the saved pages from being mixed with
  // fetched ones.
  if (!settings.from.empty() && fs::exists(start / "p1.htm", error) &&
      !fs::exists(start / "fetch.log", error)) {
    return Stop(kExitFailed,
                "this folder holds pages saved by hand (p1.htm); --from starts a walk in a "
                "folder of its own");
  }
  DocumentStore documents((start / kDocumentsFolder).string());
  if (platform::Failure opened = documents.Open(); !opened.ok()) {
    return Stop(kExitFailed, opened.message());
  }
  std::set<std::string> seen;    // patents of the rounds' tables
  std::set<std::string> walked;  // patents whose hit lists the rounds hold
  for (int round = 1; round <= settings.rounds; ++round) {
    if (platform::StopRequested()) return Interrupted();
    const fs::path folder = RoundFolder(start, round);
    // The link itself is examined, not its target, so a round folder that is a dangling link still
    // reaches the ownership check.
    if (round >= 2 && fs::exists(fs::symlink_status(folder, error))) {
      if (platform::Failure own = platform::CheckOwnFolder(folder.string(), start.string());
          !own.ok()) {
        return Stop(kExitFailed, own.message());
      }
    }
    RoundFacts facts = SurveyRound(folder, UpstreamList(start, round));
    RoundFetchResult fetched;
    bool fetched_now = false;
    // Round 1 without --from is never fetched: its pages are the user's own and are only run.
    if (!HasRun(facts) && (round >= 2 || !settings.from.empty())) {
      RoundFetch job;
      job.target = folder.string();
      job.base = round == 1 ? std::string() : start.string();
      job.server = settings.server;
      job.documents = settings.documents;
      job.round = round;
      if (round == 1) {
        job.start = {settings.from};
      } else {
        job.source = RoundFolder(start, round - 1).string();
        for (const auto& [patent, record] : documents.all()) {
          // An entry without a link, recorded in an earlier round, has no hit list to fetch, so
          // its patent joins walked. Entries of the current round stay out of the set.
          if (record.link.empty() && record.round > 0 && record.round < round)
            walked.insert(patent);
        }
        job.walked = &walked;
      }
      fetched = FetchRound(job, documents, client, settings.fetch);
      fetched_now = true;
      if (fetched.status == kExitInterrupted) return Interrupted();
      if (fetched.status != kExitComplete) {
        return Stop(fetched.status, RoundName(round) + ": the fetch into " + folder.string() +
                                        " is not complete; the walk stops there");
      }
      // The fetch may have added or replaced pages, so the earlier facts no longer hold. The page
      // count passed to RunRound comes from this survey.
      facts = SurveyRound(folder, UpstreamList(start, round));
    }
    // Tested before HasRun, because a fetch that finds nothing to walk is a normal end, while the
    // same empty folder further down is reported as a failure.
    if (fetched_now && fetched.pages == 0) {
      std::printf("%s: 0 pages; %ld documents fetched, %llu requests, %ld patents left out\n",
                  RoundName(round).c_str(), fetched.documents,
                  static_cast<unsigned long long>(fetched.requests), fetched.left_out);
      std::printf("%s has no patent to walk: the walk ends there\n", RoundName(round).c_str());
      return kExitComplete;
    }
    if (!HasRun(facts)) {
      if (facts.pages == 0) {
        return Stop(kExitFailed, RoundName(round) + ": no p1.htm in " + folder.string());
      }
      RoundRunResult ran = RunRound(folder.string(), facts.pages, settings.server);
      // An interruption is looked for before the failure text and the exit status, so a stopped
      // run is reported as one that can be resumed and not as an error.
      if (ran.cancelled || platform::StopRequested()) return Interrupted();
      if (!ran.failure.ok())
        return Stop(kExitFailed, RoundName(round) + ": " + ran.failure.message());
      if (ran.exit_status != kExitComplete) {
        return Stop(kExitFailed, RoundName(round) + ": the run in " + folder.string() +
                                     " ended with an error report (above); the walk stops there");
      }
      // An exit status of kExitComplete is not enough: the files have to show a finished round as
      // well, or the next start would run it again.
      facts = SurveyRound(folder, UpstreamList(start, round));
      if (!HasRun(facts)) {
        return Stop(kExitFailed, RoundName(round) + ": the run in " + folder.string() +
                                     " did not finish; the walk stops there");
      }
    }
    std::vector<CitingRow> rows;
    Status read = ReadCitingRows((folder / "citing.dbf").string(), &rows);
    for (CitingRow& row : rows) row = TrimmedRow(row);
    if (!read.ok()) {
      return Stop(kExitFailed,
                  RoundName(round) + ": cannot read citing.dbf: " + ErrorMessage(read.error()));
    }
    const int64_t urls = CountUrlLines(folder / "list2.txt");
    if (urls < 0) return Stop(kExitFailed, RoundName(round) + ": cannot read list2.txt");
    long fresh = 0;
    bool citing = false;
    for (const CitingRow& row : rows) {
      for (const Text* patent : {&row.patnr, &row.citing}) {
        // insert tells whether the patent was absent, so each one counts once per walk. In a first
        // round, rows 5123456/7654321 and 5123456/7012345 give 3 new patents, not 4.
        if (!patent->empty() && seen.insert(std::string(*patent)).second) ++fresh;
      }
      // Only the searched patent is marked as walked. The citing ones are left for the next round
      // to fetch.
      if (!row.patnr.empty()) walked.insert(std::string(row.patnr));
      if (!row.citing.empty()) citing = true;
    }
    // Numbers in list.txt are added as well, so a patent whose search gave no row is still not
    // fetched again.
    AddNumbers(folder / "list.txt", &walked);
    std::printf(
        "%s: %lld pages, %zu rows stored, %lld URLs, %ld patents new to the walk; %ld documents "
        "fetched, %llu requests, %ld patents left out\n",
        RoundName(round).c_str(), static_cast<long long>(facts.pages), rows.size(),
        static_cast<long long>(urls), fresh, fetched.documents,
        static_cast<unsigned long long>(fetched.requests), fetched.left_out);
    std::fflush(stdout);
    // Both conditions are needed: a table that names citing patents keeps the walk going even when
    // list2.txt holds no URL.
    if (urls == 0 && !citing) {
      std::printf("%s wrote no URL: the walk ends there\n", RoundName(round).c_str());
      return kExitComplete;
    }
  }
  return kExitComplete;
}

}  // namespace citewalk
