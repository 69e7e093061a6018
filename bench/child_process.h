// Runs one program of the benchmark as a child process and reports what it
// cost, from the child's own resource usage (wait4): CPU time in user and
// system mode and peak resident memory; the wall time is taken around it by
// the parent, from the fork to the end of the wait.
#ifndef CITEWALK_BENCH_CHILD_PROCESS_H_
#define CITEWALK_BENCH_CHILD_PROCESS_H_

#include <string>
#include <vector>

namespace citewalk::bench {

struct ChildResult {
  bool started = false;  // false when the pipe or the fork failed
  int exit_status = -1;  // -1 when the child did not exit normally (signal, exec failure: 127)
  double user_seconds = 0;
  double system_seconds = 0;
  double wall_seconds = 0;
  long max_rss_kib = 0;

  double cpu_seconds() const { return user_seconds + system_seconds; }
};

// Runs `argv` (argv[0] is the program's path) with `dir` as its current
// directory, `input` written to its standard input through a pipe that is
// then closed, and its standard output and error going to /dev/null.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& dir,
                     const std::string& input);

}  // namespace citewalk::bench

#endif  // CITEWALK_BENCH_CHILD_PROCESS_H_
