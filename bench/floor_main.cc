// citewalk_bench_floor PAGES: the copy floor of the benchmark. In the current
// directory it copies every page p<n>.htm to p<n>.txt with 512-byte reads and
// one write of the bytes read after each, stopping at the first short read:
// the least input and output that the page conversion must do. Exit status 0
// when every page was copied, 1 otherwise.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool CopyPage(int page) {
  char from[32];
  char to[32];
  std::snprintf(from, sizeof from, "p%d.htm", page);
  std::snprintf(to, sizeof to, "p%d.txt", page);
  int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool ok = out >= 0;
  char buffer[512];
  while (ok) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 || (n > 0 && write(out, buffer, static_cast<size_t>(n)) != n)) ok = false;
    if (n < static_cast<ssize_t>(sizeof buffer)) break;
  }
  close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: citewalk_bench_floor PAGES\n");
    return 2;
  }
  int pages = std::atoi(argv[1]);
  for (int k = 1; k <= pages; ++k) {
    if (!CopyPage(k)) {
      std::fprintf(stderr, "citewalk_bench_floor: cannot copy page %d\n", k);
      return 1;
    }
  }
  return 0;
}
