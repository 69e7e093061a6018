/*
 * Runs a child with fork and exec over two pipes and finds programs by path. One pipe carries the
 * child's input; the other brings back an errno if the child fails before or at exec. RunChild()
 * forks, writes the input, reads that report and then waits, passing a stop signal on to the
 * child. Both pipes are close-on-exec, which the end-of-input and start reports depend on.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/process.h"
#include "platform/stop_signals.h"

namespace citewalk::platform {

namespace {

Failure Describe(const std::string& what, int error) {
  return Failure::Of(what + ": " + std::strerror(error), error);
}

// In the child between fork and exec: only async-signal-safe calls. A
// failure is reported through `report` as the errno value, then _exit(127).
[[noreturn]] void StartInChild(const ChildCommand& command, char* const* argv, int input_fd,
                               int report) {
  // What the stop signals took (stop_signals.h) goes back to its default.
  struct sigaction plain {};
  // Exec resets caught signals by itself but leaves ignored ones ignored, so the program would
  // inherit that without this.
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) sigaction(s, &plain, nullptr);
  int error = 0;
  // The copy on descriptor 0 does not inherit close-on-exec, so it survives into the program while
  // the pipe's own ends close.
  if (::dup2(input_fd, STDIN_FILENO) < 0) error = errno;
  if (error == 0 && command.discard_output) {
    int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd < 0 || ::dup2(null_fd, STDOUT_FILENO) < 0) error = errno;
  }
  // Done before execv(), so a relative `program` is looked up from the new folder.
  if (error == 0 && !command.directory.empty() && ::chdir(command.directory.c_str()) != 0)
    error = errno;
  if (error == 0) {
    ::execv(command.program.c_str(), argv);
    error = errno;
  }
  ssize_t ignored = ::write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

ChildResult RunChild(const ChildCommand& command) {
  ChildResult result;
  std::vector<std::string> words;
  words.push_back(command.program);
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into `words`, which must be complete by now and stay unchanged until the
  // fork. The list is built before it because allocating memory in the child is not
  // async-signal-safe.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int input[2];
  int report[2];
  if (::pipe2(input, O_CLOEXEC) != 0) {
    result.failure = Describe("cannot make a pipe", errno);
    return result;
  }
  if (::pipe2(report, O_CLOEXEC) != 0) {
    result.failure = Describe("cannot make a pipe", errno);
    ::close(input[0]);
    ::close(input[1]);
    return result;
  }
  pid_t child = ::fork();
  if (child == 0) StartInChild(command, argv.data(), input[0], report[1]);
  // Saved at once, as the close() calls may change errno. The parent must close its `report[1]`,
  // or the read below would never see the end of the pipe.
  int fork_error = errno;
  ::close(input[0]);
  ::close(report[1]);
  if (child < 0) {
    ::close(input[1]);
    ::close(report[0]);
    result.failure = Describe("cannot start " + command.program, fork_error);
    return result;
  }
  // The input is a few bytes, well inside the pipe's room: the write does
  // not wait. A child that ends without reading it is no fault.
  size_t written = 0;
  while (written < command.input.size()) {
    ssize_t n = ::write(input[1], command.input.data() + written, command.input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(input[1]);

  int start_error = 0;
  ssize_t got;
  do {
    // Blocks until the child's exec succeeds, which closes the pipe and gives 0 bytes, or fails,
    // which gives a whole int.
    got = ::read(report[0], &start_error, sizeof start_error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  bool passed_on = false;
  int status = 0;
  for (;;) {
    // The stop signals do not restart a wait, so one that comes while the
    // child runs brings us here at once.
    if (StopRequested() && !passed_on) {
      ::kill(child, SIGTERM);
      // SIGTERM is sent once; after that the loop just waits for the child, however long it takes
      // to end.
      passed_on = true;
    }
    pid_t done = ::waitpid(child, &status, 0);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      result.failure = Describe("cannot wait for " + command.program, errno);
      return result;
    }
  }
  result.interrupted = StopRequested();
  // Checked after the wait, so a child that failed to start has been reaped too. Its status 127 is
  // not reported; `exit_status` stays -1.
  if (got == static_cast<ssize_t>(sizeof start_error)) {
    result.failure = Describe("cannot start " + command.program, start_error);
    return result;
  }
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

std::string RunningProgram() {
  char path[PATH_MAX];
  // readlink() adds no terminating NUL, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  return std::string(path, static_cast<size_t>(n));
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // A name with a slash is a path already and is not searched for.
  if (path == nullptr || name.empty() || name.find('/') != std::string::npos) return std::string();
  std::string folders(path);
  size_t start = 0;
  // The `<=` lets an empty last entry count: "/bin:" is tried as "/bin" and then ".", since an
  // empty entry means the current folder.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (folder.empty()) folder = ".";
    std::string candidate = folder + "/" + name;
    struct stat info;
    // The regular-file test is needed because folders usually pass the X_OK check as well.
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return std::string();
}

}  // namespace citewalk::platform
