// citewalk_standin: the C++ stand-in site on 127.0.0.1, for `make demo`
// (it needs nothing the run does not).
//
//   citewalk_standin [--seed N] [--size N] [--port-file FILE]
//
// Prints "http://127.0.0.1:PORT ROOT" (the site and the graph's oldest
// patent, a start that reaches the rest in a few generations), writes the
// same line into FILE when given, and serves until SIGTERM or SIGINT.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/standin_graph.h"
#include "support/standin_server.h"

namespace {

volatile sig_atomic_t stop = 0;

void Stop(int) { stop = 1; }

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  size_t size = 300;
  std::string port_file;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--size") == 0) size = std::strtoull(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--port-file") == 0) port_file = argv[i + 1];
  }
  citewalk::testing::StandinGraph graph(seed, size);
  citewalk::testing::StandinServer server(graph);
  const int port = server.Start();
  if (port == 0) {
    std::fprintf(stderr, "citewalk_standin: cannot listen on 127.0.0.1\n");
    return 1;
  }
  const std::string line = "http://127.0.0.1:" + std::to_string(port) + " " + graph.root() + "\n";
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
  if (!port_file.empty()) {
    const std::string part = port_file + ".part";
    if (FILE* f = std::fopen(part.c_str(), "w")) {
      std::fputs(line.c_str(), f);
      std::fclose(f);
      std::rename(part.c_str(), port_file.c_str());
    }
  }
  struct sigaction action {};
  action.sa_handler = Stop;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  while (!stop) ::pause();
  server.Stop();
  return 0;
}
