// citewalk_bench_walk: the walk's cost against the C++ stand-in site on
// 127.0.0.1 in this program (tests/support/standin_server.h).
//
//   citewalk_bench_walk [--quick] [--citewalk PATH] [--work DIR]
//
// For each mode (with documents, and --no-documents) and graph, one
// `citewalk --walk R --from ROOT --pause 0` as a child process in a fresh
// folder: the requests the site had, per patent walked, against the mode's
// lower bound (StandinGraph::LowerBound), which the walk must meet exactly;
// the child's CPU (user plus system, from wait4; start-up, the runs and the
// HTTP library included) per request, budget 1 ms; its peak resident
// memory, budget 64 MiB whatever the walk's size; and the CPU of
// `citewalk --export` over the same walk (without Graphviz) as a share of
// the walk's, budget a tenth.
// --quick (the bench.walk_smoke test): one small graph; it checks the exit
// status and the requests, and asserts nothing about time.
// The exit status is 1 when a walk failed or missed its bound, and, without
// --quick, when a figure is over its budget.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "support/standin_graph.h"
#include "support/standin_server.h"

namespace {

using citewalk::bench::ChildResult;
using citewalk::bench::RunChild;
using citewalk::testing::StandinGraph;
using citewalk::testing::StandinServer;

struct Case {
  const char* name;
  size_t size;
  int rounds;
};

bool RunCase(const Case& c, bool documents, const std::string& binary, const std::string& work,
             bool quick, bool* over_budget) {
  namespace fs = std::filesystem;
  const std::string mode = documents ? "documents" : "no-documents";
  const std::string dir = work + "/" + c.name + "-" + mode;
  fs::remove_all(dir);
  fs::create_directories(dir);
  StandinGraph graph(7, c.size);
  StandinServer server(graph);
  const int port = server.Start();
  if (port == 0) {
    std::fprintf(stderr, "%s: the stand-in site did not start\n", c.name);
    return false;
  }
  const std::string site = "http://127.0.0.1:" + std::to_string(port);
  ::setenv("CITEWALK_SEARCH_SERVER", site.c_str(), 1);
  std::vector<std::string> argv = {
      binary, "--walk", std::to_string(c.rounds), "--from", graph.root(), "--pause", "0"};
  if (!documents) argv.push_back("--no-documents");
  const ChildResult result = RunChild(argv, dir, "");
  server.Stop();
  // The export of the same walk, without Graphviz (its picture is dot's
  // work, not the export's).
  const std::string path = ::getenv("PATH") == nullptr ? "" : ::getenv("PATH");
  ::setenv("PATH", "/nonexistent", 1);
  const ChildResult exported = RunChild({binary, "--export"}, dir, "");
  ::setenv("PATH", path.c_str(), 1);
  const double export_share =
      result.cpu_seconds() > 0 ? exported.cpu_seconds() / result.cpu_seconds() : 0;
  size_t walked = 0;
  for (const auto& level : graph.Levels(graph.root(), c.rounds)) walked += level.size();
  const uint64_t bound = graph.LowerBound(graph.root(), c.rounds, documents);
  const uint64_t requests = server.requests();
  const double cpu_ms =
      requests == 0 ? 0 : result.cpu_seconds() * 1000 / static_cast<double>(requests);
  std::printf(
      "%-8s %-13s %5zu patents walked, %6llu requests (%.2f a patent), lower bound "
      "%6llu; %.3f ms CPU a request; peak memory %.1f MiB; export CPU %.3f of the walk's\n",
      c.name, mode.c_str(), walked, static_cast<unsigned long long>(requests),
      walked == 0 ? 0.0 : static_cast<double>(requests) / static_cast<double>(walked),
      static_cast<unsigned long long>(bound), cpu_ms,
      static_cast<double>(result.max_rss_kib) / 1024, export_share);
  if (!result.started || result.exit_status != 0 || exported.exit_status != 0) {
    std::fprintf(stderr, "%s %s: the walk ended with status %d\n", c.name, mode.c_str(),
                 result.exit_status);
    return false;
  }
  if (requests != bound) {
    std::fprintf(stderr, "%s %s: %llu requests where the lower bound is %llu\n", c.name,
                 mode.c_str(), static_cast<unsigned long long>(requests),
                 static_cast<unsigned long long>(bound));
    return false;
  }
  if (!quick && (cpu_ms > 1.0 || result.max_rss_kib > 64 * 1024 || export_share > 0.1)) {
    *over_budget = true;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string binary = CITEWALK_BINARY;
  std::string work = std::filesystem::temp_directory_path().string() + "/citewalk-bench-walk";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (std::strcmp(argv[i], "--citewalk") == 0 && i + 1 < argc) {
      binary = argv[++i];
    } else if (std::strcmp(argv[i], "--work") == 0 && i + 1 < argc) {
      work = argv[++i];
    } else {
      std::fprintf(stderr, "usage: citewalk_bench_walk [--quick] [--citewalk PATH] [--work DIR]\n");
      return 2;
    }
  }
  const std::vector<Case> cases =
      quick ? std::vector<Case>{{"small", 160, 3}}
            : std::vector<Case>{{"small", 600, 3}, {"wide", 3000, 4}, {"deep", 1200, 5}};
  bool ok = true, over_budget = false;
  for (const Case& c : cases) {
    for (bool documents : {true, false})
      ok = RunCase(c, documents, binary, work, quick, &over_budget) && ok;
  }
  if (over_budget) std::fprintf(stderr, "a figure is over its budget\n");
  return ok && !over_budget ? 0 : 1;
}
