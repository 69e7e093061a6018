// make_workdir DIR PAGES [SEED]: writes a generated working directory.
#include <cstdio>
#include <cstdlib>

#include "workdir_generator.h"

// Without SEED the seed is 1, and a PAGES that is no number becomes 0 through atoi. Too few
// arguments give status 2, a failed generation 1.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_workdir DIR PAGES [SEED]\n");
    return 2;
  }
  int pages = std::atoi(argv[2]);
  auto seed = static_cast<uint32_t>(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1);
  if (!citewalk::bench::GenerateWorkdir(argv[1], pages, seed)) {
    std::perror("make_workdir");
    return 1;
  }
  return 0;
}
