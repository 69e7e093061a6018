// citewalk_bench_run: whole runs of citewalk against two references, and the
// tool's peak memory on huge inputs.
//
//   citewalk_bench_run [--quick] [--runs N] [--pages N] [--citewalk PATH]
//                      [--against PATH] [--work DIR]
//
// For 1,000 and 10,000 generated pages (bench/workdir_generator.h, seed 1:
// the corpus of the benchmarks, and 200 of its pages the one the
// instructions a page are counted on, see the README) it times
// three programs, each as a child process started from a fresh copy of the
// generated folder (the three copies of a round made before its first run,
// and the file system flushed to disk before every run, all untimed;
// bench/fresh_copy.h):
//
//   floor      citewalk_bench_floor: every page p<n>.htm copied to p<n>.txt
//              with 512-byte reads and writes, nothing else;
//   required   citewalk_bench_required: exactly the system calls a run's
//              stated behaviour requires, with no work of its own beyond
//              LF to CR LF (bench/required_io_main.cc lists them): the page
//              copy, the table set-up with header writes and fsync of every
//              table written, a row write per cited.dbf and citing.dbf row,
//              the text pages read back, list0.txt and the console in large
//              pieces, list0.txt copied to list2.txt in 512-byte pieces, the
//              line table's last page at the close-down; sized from the
//              generator's facts (bench/corpus_plan.h);
//   citewalk   the tool, the page count piped on standard input.
//
// Standard output and error of every child go to /dev/null. A warm-up round
// comes first and is not counted; it also checks that the reference writes
// every file the tool writes, with the same size. Then --runs rounds
// (default 5), each running the three in turn, the order rotating from round
// to round (floor, required, citewalk; required, citewalk, floor; ...). CPU
// time is user plus system time of the child (wait4); wall time is taken
// around the child. For each round the ratios citewalk/required and
// citewalk/floor are formed from that round's figures; the report gives
// their median and spread (lowest to highest) over the rounds, and the
// medians of the figures themselves.
//
// Then the peak resident memory of citewalk (ru_maxrss) on a 1 GiB page
// without line breaks, a 64 MiB page of short lines, a list.txt of 10
// million lines, and the 10,000-page folder (the highest of its rounds).
//
// --pages N times N pages alone and skips the memory cases.
//
// --against PATH adds a fourth program, another build of citewalk, to every
// round (the paired benchmark): the report gives the per-round ratio of the
// tool to it, so that a change is judged against the build before it on the
// same rounds, whatever else the machine does meanwhile.
//
// --quick (the bench.smoke test) runs 5 and 50 pages once after the warm-up
// and small memory cases; it checks only that every child ends with status 0
// and leaves its outputs, and asserts nothing about time. The exit status is
// 1 when a child failed, an output was missing or the reference's files
// differ in size from the tool's.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "corpus_plan.h"
#include "fresh_copy.h"
#include "round_stats.h"
#include "run_outputs.h"
#include "urllist/search_server.h"
#include "workdir_generator.h"

namespace citewalk::bench {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 1;
constexpr long kMemoryTargetKib = 12 * 1024;

struct Options {
  bool quick = false;
  int runs = 5;
  int pages = 0;  // --pages: time this many pages alone, no memory cases
  std::string citewalk = CITEWALK_BINARY;
  std::string against;  // --against: another build, timed in the same rounds
  std::string work = "build/bench/work";
};

struct Program {
  const char* label;
  std::vector<std::string> argv;
  bool whole_run;  // writes every output of a run, not only the text pages
  std::vector<ChildResult> rounds;
};

// Counts what went wrong; every problem is also printed on standard error.
struct Failures {
  int count = 0;
  void Add(const std::string& what) {
    ++count;
    std::fprintf(stderr, "%s\n", what.c_str());
  }
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--quick") {
      options->quick = true;
    } else if (arg == "--runs" && i + 1 < argc) {
      options->runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--citewalk" && i + 1 < argc) {
      options->citewalk = argv[++i];
    } else if (arg == "--against" && i + 1 < argc) {
      options->against = argv[++i];
    } else if (arg == "--work" && i + 1 < argc) {
      options->work = argv[++i];
    } else if (arg == "--pages" && i + 1 < argc) {
      options->pages = std::max(1, std::atoi(argv[++i]));
    } else {
      return false;
    }
  }
  if (options->quick) options->runs = 1;
  return true;
}

std::string Thousands(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// Runs `program` in `dir` after flushing what is unwritten to disk, and
// checks its exit status and outputs.
ChildResult RunChecked(const Program& program, const std::string& dir, int pages,
                       const std::string& answer, Failures* failures) {
  if (!SyncFileSystem(dir)) failures->Add("cannot flush the file system of " + dir);
  ChildResult result = RunChild(program.argv, dir, answer);
  if (result.exit_status != 0) {
    failures->Add(std::string(program.label) + " ended with status " +
                  std::to_string(result.exit_status) + " on " + std::to_string(pages) + " pages");
    return result;
  }
  for (const std::string& problem : OutputProblems(dir, pages, program.whole_run)) {
    failures->Add(std::string(program.label) + ": " + problem);
  }
  return result;
}

// One round: a fresh copy of `source` for each program, made before the
// first of them starts so that the three runs of a round follow each other
// closely; then the programs in turn from `first` on, each after a flush to
// disk. A counted round adds each result to its program's rounds; the
// warm-up round instead compares the reference's output files with the
// tool's.
void RunRound(std::vector<Program>& programs, size_t first, bool counted, const std::string& source,
              const std::string& base, int pages, const std::string& answer, Failures* failures) {
  std::vector<std::string> dirs;
  for (size_t i = 0; i < programs.size(); ++i) {
    dirs.push_back(base + "/run-" + programs[i].label);
    std::string error;
    if (!CopyFolder(source, dirs.back(), &error)) {
      failures->Add(error);
      return;
    }
  }
  for (size_t k = 0; k < programs.size(); ++k) {
    size_t i = (first + k) % programs.size();
    ChildResult result = RunChecked(programs[i], dirs[i], pages, answer, failures);
    if (counted) programs[i].rounds.push_back(result);
  }
  if (!counted) {
    for (const std::string& difference :
         SizeDifferences(OutputSizes(dirs[2]), OutputSizes(dirs[1]))) {
      failures->Add("required I/O reference against citewalk on " + std::to_string(pages) +
                    " pages: " + difference);
    }
  }
  for (const std::string& dir : dirs) fs::remove_all(dir);
}

std::vector<double> Cpu(const Program& program) {
  std::vector<double> values;
  for (const ChildResult& r : program.rounds) values.push_back(r.cpu_seconds());
  return values;
}

std::vector<double> Wall(const Program& program) {
  std::vector<double> values;
  for (const ChildResult& r : program.rounds) values.push_back(r.wall_seconds);
  return values;
}

// The median and spread of the per-round ratios, and the ratio of the two
// programs' lowest figures (the rounds least disturbed by other load).
void PrintRatio(const char* label, const Program& tool, const Program& reference) {
  Summary cpu = Summarize(PairRatios(Cpu(tool), Cpu(reference)));
  Summary wall = Summarize(PairRatios(Wall(tool), Wall(reference)));
  double best_cpu = Summarize(Cpu(tool)).low / std::max(Summarize(Cpu(reference)).low, 1e-9);
  double best_wall = Summarize(Wall(tool)).low / std::max(Summarize(Wall(reference)).low, 1e-9);
  std::printf(
      "  %-20s CPU %5.2f (%.2f to %.2f) best %5.2f   wall %5.2f (%.2f to %.2f) best %5.2f\n", label,
      cpu.median, cpu.low, cpu.high, best_cpu, wall.median, wall.low, wall.high, best_wall);
}

// Times the three programs on `pages` generated pages. Returns the tool's
// highest peak memory over the rounds, in KiB, and its median CPU time.
struct SizeResult {
  long tool_peak_kib = 0;
  double tool_cpu = 0;
};

SizeResult BenchPages(const Options& options, const std::string& server, int pages,
                      Failures* failures) {
  std::string base = options.work + "/pages" + std::to_string(pages);
  std::string source = base + "/source";
  fs::remove_all(base);
  fs::create_directories(source);
  if (!GenerateWorkdir(source, pages, kSeed)) {
    failures->Add("cannot generate " + source);
    return {};
  }
  std::vector<std::string> required = {CITEWALK_BENCH_REQUIRED};
  for (const std::string& arg : PlanArguments(PlanForGeneratedWorkdir(pages, kSeed, server))) {
    required.push_back(arg);
  }
  std::vector<Program> programs = {
      {"floor", {CITEWALK_BENCH_FLOOR, std::to_string(pages)}, false, {}},
      {"required", required, true, {}},
      {"citewalk", {options.citewalk}, true, {}},
  };
  if (!options.against.empty()) programs.push_back({"against", {options.against}, true, {}});
  const std::string answer = std::to_string(pages) + "\r";

  // programs[1] is the reference and programs[2] the tool (RunRound).
  RunRound(programs, 0, false, source, base, pages, answer, failures);
  for (int round = 0; round < options.runs; ++round) {
    RunRound(programs, static_cast<size_t>(round) % programs.size(), true, source, base, pages,
             answer, failures);
  }
  fs::remove_all(base);

  const Program& floor = programs[0];
  const Program& reference = programs[1];
  const Program& tool = programs[2];
  SizeResult result;
  for (const ChildResult& r : tool.rounds)
    result.tool_peak_kib = std::max(result.tool_peak_kib, r.max_rss_kib);
  result.tool_cpu = Summarize(Cpu(tool)).median;

  std::printf("%s pages, %d rounds after a warm-up, order rotating each round\n",
              Thousands(pages).c_str(), options.runs);
  std::printf("  %-22s %9s %9s   (medians)\n", "", "CPU s", "wall s");
  for (const Program& program : programs) {
    std::printf("  %-22s %9.3f %9.3f\n", program.label, Summarize(Cpu(program)).median,
                Summarize(Wall(program)).median);
  }
  std::printf(
      "  per-round ratios: median (lowest to highest); best: ratio of the lowest figures\n");
  PrintRatio("citewalk / required", tool, reference);
  PrintRatio("citewalk / floor", tool, floor);
  PrintRatio("required / floor", reference, floor);
  if (programs.size() > 3) PrintRatio("citewalk / against", tool, programs[3]);
  std::printf("  citewalk peak memory %s KiB\n\n", Thousands(result.tool_peak_kib).c_str());
  return result;
}

bool WriteRepeated(const std::string& path, const std::string& unit, uint64_t bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::string block;
  while (!unit.empty() && block.size() < (1u << 20)) block += unit;
  uint64_t left = bytes;
  while (left > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
    if (std::fwrite(block.data(), 1, n, f) != n) break;
    left -= n;
  }
  return std::fclose(f) == 0 && left == 0;
}

// Peak memory of citewalk on one huge input, in KiB; 0 when it failed.
long PeakMemory(const Options& options, const std::string& file, const std::string& unit,
                uint64_t bytes, const std::string& answer, Failures* failures) {
  std::string dir = options.work + "/memory";
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (!WriteRepeated(dir + "/" + file, unit, bytes) ||
      (file != "list.txt" && !WriteRepeated(dir + "/list.txt", "", 0)) || !SyncFileSystem(dir)) {
    failures->Add("cannot write " + dir + "/" + file);
    return 0;
  }
  ChildResult result = RunChild({options.citewalk}, dir, answer);
  fs::remove_all(dir);
  if (result.exit_status != 0) {
    failures->Add("citewalk ended with status " + std::to_string(result.exit_status) + " on " +
                  file);
    return 0;
  }
  return result.max_rss_kib;
}

int Main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: %s [--quick] [--runs N] [--pages N] [--citewalk PATH] [--against PATH] "
                 "[--work DIR]\n",
                 argv[0]);
    return 2;
  }
  SearchServerSetting server = ResolveSearchServer(std::getenv(kSearchServerVariable));
  if (!server.error.empty()) {
    std::fprintf(stderr, "%s\n", server.error.c_str());
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  Failures failures;
  std::printf("citewalk: %s\n\n", options.citewalk.c_str());

  std::vector<int> sizes = options.quick ? std::vector<int>{5, 50} : std::vector<int>{1000, 10000};
  if (options.pages > 0) sizes = {options.pages};
  std::vector<SizeResult> results;
  for (int pages : sizes) results.push_back(BenchPages(options, server.value, pages, &failures));
  if (sizes.size() == 2 && results[0].tool_cpu > 0) {
    std::printf("citewalk CPU, %s pages / %s pages: %.2f (pages x%d)\n\n",
                Thousands(sizes[1]).c_str(), Thousands(sizes[0]).c_str(),
                results[1].tool_cpu / results[0].tool_cpu, sizes[1] / sizes[0]);
  }
  if (options.pages > 0) return failures.count > 0 ? 1 : 0;

  const uint64_t mib = 1u << 20;
  struct MemoryCase {
    const char* name;
    const char* file;
    const char* unit;
    uint64_t bytes;
    const char* answer;
  } cases[] = {
      {"one page of 1 GiB in a single line", "p1.htm", "<TD valign=top>x</TD>",
       options.quick ? 8 * mib : 1024 * mib, "1\r"},
      {"one page of 64 MiB of short lines", "p1.htm", "<TR><TD>row</TD></TR>\n",
       options.quick ? 2 * mib : 64 * mib, "1\r"},
      {"list.txt of 10 million lines", "list.txt", "1234567\r\n",
       options.quick ? 900000 : 90000000ull, "0\r"},
  };
  std::printf("citewalk peak resident memory (target %s KiB)\n",
              Thousands(kMemoryTargetKib).c_str());
  for (const MemoryCase& c : cases) {
    long kib = PeakMemory(options, c.file, c.unit, c.bytes, c.answer, &failures);
    std::printf("  %-40s %10s KiB\n", c.name, Thousands(kib).c_str());
  }
  std::printf("  %-40s %10s KiB\n", (Thousands(sizes[1]) + " pages (highest round)").c_str(),
              Thousands(results[1].tool_peak_kib).c_str());
  fs::remove_all(options.work + "/memory");

  if (failures.count > 0) {
    std::fprintf(stderr, "%d problems (listed above)\n", failures.count);
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace citewalk::bench

int main(int argc, char** argv) { return citewalk::bench::Main(argc, argv); }
