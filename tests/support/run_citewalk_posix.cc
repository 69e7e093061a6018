// POSIX side of the process runner: fork and exec, the standard streams in
// files of a scratch directory of their own.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/run_citewalk.h"

namespace citewalk::testing {

namespace {
constexpr auto kRunLimit = std::chrono::seconds(60);
}  // namespace

RunResult RunCitewalk(const ScratchDir& dir, const RunOptions& options) {
  // Standard streams live in a directory of their own, so the working
  // directory holds only what the run writes.
  ScratchDir streams;
  streams.Write("in", options.input);
  std::string binary = CitewalkBinaryPath();

  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int in = ::open(streams.PathOf("in").c_str(), O_RDONLY);
    int out = ::open(streams.PathOf("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(streams.PathOf("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::chdir(dir.path().c_str()) != 0) {
      ::_exit(127);
    }
    if (options.search_server) {
      ::setenv("CITEWALK_SEARCH_SERVER", options.search_server->c_str(), 1);
    } else {
      ::unsetenv("CITEWALK_SEARCH_SERVER");
    }
    std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
    for (const std::string& argument : options.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }

  RunResult result;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  for (;;) {
    pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (status != -1 && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  result.out = streams.Read("out").value_or("");
  result.err = streams.Read("err").value_or("");
  return result;
}

}  // namespace citewalk::testing
