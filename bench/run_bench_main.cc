// citewalk_bench_run: whole-run timing against the input/output floor, and
// peak memory on huge inputs.
//
//   citewalk_bench_run [--quick] [--runs N] [--citewalk PATH] [--work DIR]
//
// For each size it generates a working directory and, five times (--runs),
// runs citewalk over it (the answer piped on standard input; each run starts
// from the user's files alone, the outputs of the run before removed
// untimed), then times the floor: every page copied with 512-byte reads and
// writes, the least that the page conversion must do; then the required
// input and output: the floor plus the other reads and writes that the
// run's stated behaviour makes (text pages read back, one write per
// citation row, the URL list written and copied). It prints the medians and
// their ratios to the floor, then the peak resident memory of citewalk on a
// 1 GiB one-line page, a 64 MiB page of short lines and a 10-million-line
// list.txt. --quick shrinks everything to a smoke run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "workdir_generator.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  double seconds = 0;
  long max_rss_kib = 0;
  int status = -1;
};

// Runs citewalk in `dir` with `answer` on standard input, output discarded.
RunResult RunCitewalk(const std::string& citewalk, const std::string& dir,
                      const std::string& answer) {
  int in[2];
  if (pipe(in) != 0) return {};
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    close(in[0]);
    close(in[1]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(citewalk.c_str(), citewalk.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  ssize_t written = write(in[1], answer.data(), answer.size());
  (void)written;
  close(in[1]);
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  RunResult result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.max_rss_kib = usage.ru_maxrss;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Copies `from` to a new `to` with 512-byte reads and writes.
void CopyBy512(const std::string& from, const std::string& to) {
  char buffer[512];
  int in = open(from.c_str(), O_RDONLY);
  unlink(to.c_str());
  int out = open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n <= 0 || write(out, buffer, static_cast<size_t>(n)) != n) break;
    if (n < static_cast<ssize_t>(sizeof buffer)) break;
  }
  close(in);
  close(out);
}

std::string PagePath(const std::string& dir, int page, const char* extension) {
  return dir + "/p" + std::to_string(page) + extension;
}

// The floor: every p<n>.htm copied with 512-byte reads and writes.
double CopyFloor(const std::string& dir, int pages) {
  auto start = std::chrono::steady_clock::now();
  for (int k = 1; k <= pages; ++k) CopyBy512(PagePath(dir, k, ".htm"), PagePath(dir, k, ".copy"));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int k = 1; k <= pages; ++k) unlink(PagePath(dir, k, ".copy").c_str());
  return seconds;
}

// What a run must write besides the text pages, taken from a run's outputs.
struct RunOutputs {
  uint64_t citation_rows = 0;
  uint64_t url_list_bytes = 0;
};

uint64_t FileBytes(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

RunOutputs OutputsOf(const std::string& dir) {
  constexpr uint64_t kCitingHeader = 130;  // 32 + 3 descriptors of 32 + 2
  constexpr uint64_t kCitingRecord = 34;
  uint64_t citing = FileBytes(dir + "/citing.dbf");
  RunOutputs outputs;
  outputs.citation_rows = citing > kCitingHeader ? (citing - kCitingHeader) / kCitingRecord : 0;
  outputs.url_list_bytes = FileBytes(dir + "/list0.txt");
  return outputs;
}

// The input and output the run's stated behaviour requires, and nothing
// else: the page copy of the floor; every text page read back; one write per
// citation row as the next is appended; list0.txt in large pieces, then
// copied to list2.txt with 512-byte reads and writes; the table flushed to
// disk. No conversion, no analysis: what is left of a run's time above this
// is the tool's own work.
double RequiredIo(const std::string& dir, int pages, const RunOutputs& outputs) {
  auto start = std::chrono::steady_clock::now();
  for (int k = 1; k <= pages; ++k) CopyBy512(PagePath(dir, k, ".htm"), PagePath(dir, k, ".copy"));
  std::vector<char> block(64 * 1024, 'u');
  std::string table = dir + "/rows.copy";
  int rows = open(table.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  uint64_t row = 0;
  for (int k = 1; k <= pages; ++k) {
    int in = open(PagePath(dir, k, ".copy").c_str(), O_RDONLY);
    while (read(in, block.data(), block.size()) > 0) {
    }
    close(in);
    uint64_t until =
        outputs.citation_rows * static_cast<uint64_t>(k) / static_cast<uint64_t>(pages);
    for (; row < until; ++row) {
      if (pwrite(rows, block.data(), 34, static_cast<off_t>(130 + 34 * row)) != 34) break;
    }
  }
  fsync(rows);
  close(rows);
  std::string list0 = dir + "/list0.copy";
  std::string list2 = dir + "/list2.copy";
  int out = open(list0.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  for (uint64_t left = outputs.url_list_bytes; left > 0;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
    if (write(out, block.data(), n) != static_cast<ssize_t>(n)) break;
    left -= n;
  }
  close(out);
  CopyBy512(list0, list2);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int k = 1; k <= pages; ++k) unlink(PagePath(dir, k, ".copy").c_str());
  for (const std::string& name : {table, list0, list2}) unlink(name.c_str());
  return seconds;
}

// Removes what a run writes, so that every timed run starts, like the floor,
// from the user's files alone.
void RemoveOutputs(const std::string& dir, int pages) {
  for (int k = 1; k <= pages; ++k) unlink(PagePath(dir, k, ".txt").c_str());
  for (const char* name :
       {"temp.dbf", "data.dbf", "citing.dbf", "cited.dbf", "list0.txt", "list2.txt"}) {
    unlink((dir + "/" + name).c_str());
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool WriteRepeated(const std::string& path, const std::string& unit, uint64_t bytes,
                   const std::string& tail) {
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
  std::fwrite(tail.data(), 1, tail.size(), f);
  return std::fclose(f) == 0 && left == 0;
}

void FreshDir(const std::string& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  int runs = 5;
  std::string citewalk = CITEWALK_BINARY;
  std::string work = "build/bench/work";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--citewalk" && i + 1 < argc) {
      citewalk = argv[++i];
    } else if (arg == "--work" && i + 1 < argc) {
      work = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--quick] [--runs N] [--citewalk PATH] [--work DIR]\n",
                   argv[0]);
      return 2;
    }
  }
  if (quick) runs = 1;
  const std::vector<int> sizes = quick ? std::vector<int>{5, 50} : std::vector<int>{1000, 10000};
  int failures = 0;

  std::printf("citewalk: %s\n\n", citewalk.c_str());
  std::printf("%8s %12s %12s %8s %14s %8s\n", "pages", "run (s)", "floor (s)", "ratio",
              "required (s)", "ratio");
  std::vector<double> run_medians;
  for (int pages : sizes) {
    std::string dir = work + "/pages" + std::to_string(pages);
    FreshDir(dir);
    if (!citewalk::bench::GenerateWorkdir(dir, pages, 1)) {
      std::fprintf(stderr, "cannot generate %s\n", dir.c_str());
      return 1;
    }
    std::string answer = std::to_string(pages) + "\r";
    RunCitewalk(citewalk, dir, answer);  // warm the cache
    RunOutputs outputs = OutputsOf(dir);
    std::vector<double> run_times, floor_times, required_times;
    for (int r = 0; r < runs; ++r) {
      RemoveOutputs(dir, pages);
      RunResult result = RunCitewalk(citewalk, dir, answer);
      if (result.status != 0) ++failures;
      run_times.push_back(result.seconds);
      floor_times.push_back(CopyFloor(dir, pages));
      required_times.push_back(RequiredIo(dir, pages, outputs));
    }
    double run = Median(run_times);
    double floor = Median(floor_times);
    double required = Median(required_times);
    run_medians.push_back(run);
    std::printf("%8d %12.3f %12.3f %8.2f %14.3f %8.2f\n", pages, run, floor, run / floor, required,
                required / floor);
    if (!quick) fs::remove_all(dir);
  }
  std::printf("\n%d-page time / %d-page time: %.2f (pages x%d)\n\n", sizes[1], sizes[0],
              run_medians[1] / run_medians[0], sizes[1] / sizes[0]);

  const uint64_t mib = 1u << 20;
  struct MemoryCase {
    const char* name;
    std::string file;
    std::string unit;
    uint64_t bytes;
    std::string tail;
    std::string answer;
  } cases[] = {
      {"one page of 1 GiB in a single line", "p1.htm", "<TD valign=top>x</TD>",
       quick ? 8 * mib : 1024 * mib, "", "1\r"},
      {"one page of 64 MiB of short lines", "p1.htm", "<TR><TD>row</TD></TR>\n",
       quick ? 2 * mib : 64 * mib, "", "1\r"},
      {"list.txt of 10 million lines", "list.txt", "1234567\r\n", quick ? 900000 : 90000000ull, "",
       "0\r"},
  };
  std::printf("%-40s %14s\n", "peak resident memory", "KiB");
  for (const MemoryCase& c : cases) {
    std::string dir = work + "/memory";
    FreshDir(dir);
    if (!WriteRepeated(dir + "/" + c.file, c.unit, c.bytes, c.tail) ||
        (c.file != "list.txt" && !WriteRepeated(dir + "/list.txt", "", 0, ""))) {
      std::fprintf(stderr, "cannot write %s\n", c.file.c_str());
      return 1;
    }
    RunResult result = RunCitewalk(citewalk, dir, c.answer);
    if (result.status != 0) ++failures;
    std::printf("%-40s %14ld\n", c.name, result.max_rss_kib);
    fs::remove_all(dir);
  }
  if (failures > 0) {
    std::fprintf(stderr, "%d citewalk runs did not end with status 0\n", failures);
    return 1;
  }
  return 0;
}
