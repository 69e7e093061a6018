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

namespace citewalk::platform {

namespace {

volatile sig_atomic_t g_interrupt = 0;

void OnInterrupt(int signal_number) { g_interrupt = signal_number; }

std::string Describe(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// In the child between fork and exec: only async-signal-safe calls. A
// failure is reported through `report` as the errno value, then _exit(127).
[[noreturn]] void StartInChild(const ChildSpec& spec, char* const* argv, int input_fd, int report) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(s, &plain, nullptr);
  int error = 0;
  if (::dup2(input_fd, STDIN_FILENO) < 0) error = errno;
  if (error == 0 && spec.discard_output) {
    int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd < 0 || ::dup2(null_fd, STDOUT_FILENO) < 0) error = errno;
  }
  if (error == 0 && !spec.directory.empty() && ::chdir(spec.directory.c_str()) != 0) error = errno;
  if (error == 0) {
    ::execv(spec.program.c_str(), argv);
    error = errno;
  }
  ssize_t ignored = ::write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

void WatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait ends at once
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

bool Interrupted() { return g_interrupt != 0; }

ChildResult RunChild(const ChildSpec& spec) {
  ChildResult result;
  std::vector<std::string> words;
  words.push_back(spec.program);
  words.insert(words.end(), spec.arguments.begin(), spec.arguments.end());
  std::vector<char*> argv;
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
  if (child == 0) StartInChild(spec, argv.data(), input[0], report[1]);
  int fork_error = errno;
  ::close(input[0]);
  ::close(report[1]);
  if (child < 0) {
    ::close(input[1]);
    ::close(report[0]);
    result.failure = Describe("cannot start " + spec.program, fork_error);
    return result;
  }
  // The input is a few bytes, well inside the pipe's room: the write does
  // not wait. A child that ends without reading it is no fault.
  size_t written = 0;
  while (written < spec.input.size()) {
    ssize_t n = ::write(input[1], spec.input.data() + written, spec.input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(input[1]);

  int start_error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &start_error, sizeof start_error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  bool passed_on = false;
  int status = 0;
  for (;;) {
    int interrupt = g_interrupt;
    if (interrupt != 0 && !passed_on) {
      ::kill(child, interrupt);
      passed_on = true;
    }
    pid_t done = ::waitpid(child, &status, 0);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      result.failure = Describe("cannot wait for " + spec.program, errno);
      return result;
    }
  }
  result.interrupted = g_interrupt != 0;
  if (got == static_cast<ssize_t>(sizeof start_error)) {
    result.failure = Describe("cannot start " + spec.program, start_error);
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
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  return std::string(path, static_cast<size_t>(n));
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || name.empty() || name.find('/') != std::string::npos) return std::string();
  std::string folders(path);
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (folder.empty()) folder = ".";
    std::string candidate = folder + "/" + name;
    struct stat info;
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return std::string();
}

}  // namespace citewalk::platform
