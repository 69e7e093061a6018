// citewalk_bench_fetch: the fetch's own cost, against a server on 127.0.0.1
// in this program (bench/loopback_server.h).
//
//   citewalk_bench_fetch [--quick] [--citewalk PATH] [--work DIR]
//
// CPU per page: citewalk --fetch DIR --pause 0 over a list of 500 URLs of
// 16 KiB pages, as a child process; its user plus system time (wait4),
// start-up and the loading of the HTTP library included, divided by the
// pages. The budget is 1 ms a page.
// Memory: the same over 3 pages of 64 MiB each; the child's peak resident
// memory (ru_maxrss) shows that a page is streamed to its file, not held
// whole. The budget is 32 MiB.
// --quick (the bench.fetch_smoke test): 20 small pages and 3 pages of 4 MiB;
// it checks only that the fetch ends with status 0 and leaves every page at
// its size, and asserts nothing about time.
// The exit status is 1 when a fetch failed or a page is missing or of the
// wrong size, and, without --quick, when a figure is over its budget.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "loopback_server.h"

namespace {

using citewalk::bench::ChildResult;
using citewalk::bench::LoopbackServer;
using citewalk::bench::RunChild;

struct Case {
  const char* name;
  long pages;
  uint64_t page_bytes;
};

bool RunCase(const Case& c, const std::string& binary, const std::string& work, bool quick,
             bool* over_budget) {
  namespace fs = std::filesystem;
  const std::string dir = work + "/" + c.name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  LoopbackServer server(c.page_bytes);
  const int port = server.Start();
  if (port == 0) {
    std::fprintf(stderr, "%s: the loopback server did not start\n", c.name);
    return false;
  }
  {
    std::ofstream list(dir + "/list2.txt", std::ios::binary);
    for (long k = 1; k <= c.pages; ++k) {
      list << "http://127.0.0.1:" << port
           << "/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&r=1&p=1&f=G&l=50&d=PTXT&S1="
           << 4000000 + k << ".PN.&OS=pn/" << 4000000 + k << "\r\n";
    }
    list << '\x1a';
  }
  const ChildResult run = RunChild({binary, "--fetch", "pages", "--pause", "0"}, dir, "");
  server.Stop();
  bool whole = run.exit_status == 0;
  for (long k = 1; k <= c.pages && whole; ++k) {
    std::error_code error;
    const auto size = fs::file_size(dir + "/pages/p" + std::to_string(k) + ".htm", error);
    whole = !error && size == c.page_bytes;
  }
  if (!whole) {
    std::fprintf(stderr, "%s: the fetch ended with status %d or left a page missing or short\n",
                 c.name, run.exit_status);
    return false;
  }
  const double cpu_ms_per_page = run.cpu_seconds() * 1000.0 / static_cast<double>(c.pages);
  const double page_mib = static_cast<double>(c.page_bytes) / (1 << 20);
  const double rss_mib = static_cast<double>(run.max_rss_kib) / 1024.0;
  std::printf(
      "%-8s %5ld pages of %8.2f MiB: CPU %.3f ms/page (user %.3f s, system %.3f s), "
      "wall %.2f s, peak memory %.1f MiB\n",
      c.name, c.pages, page_mib, cpu_ms_per_page, run.user_seconds, run.system_seconds,
      run.wall_seconds, rss_mib);
  if (!quick) {
    if (c.page_bytes < (1 << 20) && cpu_ms_per_page >= 1.0) {
      std::printf("  over the budget of 1 ms of CPU per page\n");
      *over_budget = true;
    }
    if (c.page_bytes >= (1 << 20) && rss_mib >= 32.0) {
      std::printf("  over the budget of 32 MiB of peak memory\n");
      *over_budget = true;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string binary = CITEWALK_BINARY;
  std::string work = "fetch-bench-work";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--quick") {
      quick = true;
    } else if (argument == "--citewalk" && i + 1 < argc) {
      binary = argv[++i];
    } else if (argument == "--work" && i + 1 < argc) {
      work = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: citewalk_bench_fetch [--quick] [--citewalk PATH] [--work DIR]\n");
      return 2;
    }
  }
  std::filesystem::create_directories(work);
  work = std::filesystem::absolute(work).string();
  const std::vector<Case> cases =
      quick ? std::vector<Case>{{"small", 20, 16 << 10}, {"large", 3, 4 << 20}}
            : std::vector<Case>{{"small", 500, 16 << 10}, {"large", 3, uint64_t{64} << 20}};
  bool over_budget = false;
  for (const Case& c : cases) {
    if (!RunCase(c, binary, work, quick, &over_budget)) return 1;
  }
  std::filesystem::remove_all(work);
  return over_budget ? 1 : 0;
}
