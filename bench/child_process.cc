/*
 * Forks and execs one program with its input on a pipe, then turns what wait4 reports into a
 * ChildResult. The parent writes the input, closes its end so that the child meets end of file,
 * and only then waits. A failed pipe or fork returns the defaults.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace citewalk::bench {

namespace {

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const std::string& dir,
                     const std::string& input) {
  ChildResult result;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // execv needs the closing null. The pointers borrow from `argv`, whose strings must outlive the
  // child's exec.
  args.push_back(nullptr);
  int in[2];
  // Without O_CLOEXEC the program would inherit the write end of its own input and never see end
  // of file; the dup2 copies do not carry the flag.
  if (pipe2(in, O_CLOEXEC) != 0) return result;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    close(in[0]);
    close(in[1]);
    return result;
  }
  if (pid == 0) {
    // An ignored signal stays ignored across exec, so the default is put back first.
    signal(SIGPIPE, SIG_DFL);
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(in[0], 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 ||
        chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    execv(args[0], args.data());
    _exit(127);
  }
  result.started = true;
  close(in[0]);
  // A child that does not read its input may have gone already: the parent
  // ignores SIGPIPE, and a failed write changes nothing for the figures.
  ssize_t written = write(in[1], input.data(), input.size());
  (void)written;
  close(in[1]);
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  result.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.user_seconds = Seconds(usage.ru_utime);
  result.system_seconds = Seconds(usage.ru_stime);
  result.max_rss_kib = usage.ru_maxrss;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace citewalk::bench
