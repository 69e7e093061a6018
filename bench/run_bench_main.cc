// citewalk_bench_run: whole-run timing against the input/output floor, and
// peak memory on huge inputs.
//
//   citewalk_bench_run [--quick] [--runs N] [--citewalk PATH] [--work DIR]
//
// For each size it generates a working directory, runs citewalk over it
// several times (the answer piped on standard input; each run starts from
// the user's files alone, the outputs of the run before removed untimed) and
// copies every page with 512-byte reads and writes, the least that the page
// conversion must do. It prints medians and their ratios, then the peak resident memory of
// citewalk on a 1 GiB one-line page, a 64 MiB page of short lines and a
// 10-million-line list.txt. --quick shrinks everything to a smoke run.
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

// The floor: every p<n>.htm copied with 512-byte reads and writes.
double CopyFloor(const std::string& dir, int pages) {
  auto start = std::chrono::steady_clock::now();
  char buffer[512];
  for (int k = 1; k <= pages; ++k) {
    std::string from = dir + "/p" + std::to_string(k) + ".htm";
    std::string to = dir + "/p" + std::to_string(k) + ".copy";
    int in = open(from.c_str(), O_RDONLY);
    unlink(to.c_str());
    int out = open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    for (;;) {
      ssize_t n = read(in, buffer, sizeof buffer);
      if (n <= 0) break;
      if (write(out, buffer, static_cast<size_t>(n)) != n) break;
      if (n < static_cast<ssize_t>(sizeof buffer)) break;
    }
    close(in);
    close(out);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int k = 1; k <= pages; ++k) unlink((dir + "/p" + std::to_string(k) + ".copy").c_str());
  return seconds;
}

// Removes what a run writes, so that every timed run starts, like the floor,
// from the user's files alone.
void RemoveOutputs(const std::string& dir, int pages) {
  for (int k = 1; k <= pages; ++k) unlink((dir + "/p" + std::to_string(k) + ".txt").c_str());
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
  int runs = 3;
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
  std::printf("%8s %12s %12s %8s\n", "pages", "run (s)", "floor (s)", "ratio");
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
    std::vector<double> run_times, floor_times;
    for (int r = 0; r < runs; ++r) {
      RemoveOutputs(dir, pages);
      RunResult result = RunCitewalk(citewalk, dir, answer);
      if (result.status != 0) ++failures;
      run_times.push_back(result.seconds);
      floor_times.push_back(CopyFloor(dir, pages));
    }
    double run = Median(run_times);
    double floor = Median(floor_times);
    run_medians.push_back(run);
    std::printf("%8d %12.3f %12.3f %8.2f\n", pages, run, floor, run / floor);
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
