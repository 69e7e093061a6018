// A child process on a fresh pseudo-terminal, for tests that meet the
// console as a user at a terminal does.
//
// The child's standard input and output are the terminal (its controlling
// terminal); its standard error is a file, read by ErrorOutput(), or the
// terminal too when no file is named. The test
// plays the user: Send() types bytes, WaitFor() reads the screen output until
// a text shows up. The terminal's modes can be read at any time through the
// side the child uses, so a test can compare them before and after.
#ifndef CITEWALK_TESTS_PLATFORM_PTY_SESSION_H_
#define CITEWALK_TESTS_PLATFORM_PTY_SESSION_H_

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "support/run_citewalk.h"

namespace citewalk::testing {

inline void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

class PtySession {
 public:
  // `error_path` receives the child's standard error; empty: the terminal.
  PtySession(int columns, int rows, std::string error_path) : error_path_(std::move(error_path)) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
  }
  ~PtySession() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
  }
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Runs `body` in the child; its result is the exit status.
  void Start(const std::function<int()>& body, const std::string& directory = ".") {
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ > 0) return;
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    int error = error_path_.empty()
                    ? ::dup(slave_)
                    : ::open(error_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (error < 0 || ::chdir(directory.c_str()) != 0) ::_exit(120);
    ::dup2(slave_, 0);
    ::dup2(slave_, 1);
    ::dup2(error, 2);
    ::close(error);
    ::close(master_);
    ::close(slave_);
    ::_exit(body());
  }

  // Runs the citewalk binary in `directory`.
  void StartBinary(const std::string& directory) {
    std::string binary = CitewalkBinaryPath();
    Start(
        [&binary] {
          ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
          return 121;
        },
        directory);
  }

  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t written = ::write(master_, bytes.data(), bytes.size());
      if (written <= 0) throw std::runtime_error("cannot type into the terminal");
      bytes.remove_prefix(static_cast<size_t>(written));
    }
  }

  // Reads output until `text` has appeared after position `from`.
  bool WaitFor(std::string_view text, size_t from = 0, int timeout_ms = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (output_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      ReadOutput(20);
    }
    return true;
  }

  // Gives the child time to answer, collecting what it writes meanwhile.
  void Settle(int milliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) ReadOutput(10);
  }

  // Waits for the child to end; its wait status, or -1 when it had to be killed.
  int Finish(int timeout_ms = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        ReadOutput(0);
        return status;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
      }
      ReadOutput(10);
    }
  }

  void Signal(int signal_number) { ::kill(pid_, signal_number); }

  struct termios Modes() const {
    struct termios modes {};
    tcgetattr(slave_, &modes);
    return modes;
  }

  const std::string& output() const { return output_; }

  std::string ErrorOutput() const {
    std::ifstream in(error_path_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

 private:
  void ReadOutput(int timeout_ms) {
    struct pollfd ready {
      master_, POLLIN, 0
    };
    while (::poll(&ready, 1, timeout_ms) > 0 && (ready.revents & POLLIN)) {
      char buffer[4096];
      ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) return;
      output_.append(buffer, static_cast<size_t>(got));
      timeout_ms = 0;
    }
  }

  std::string error_path_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

inline bool SameModes(const struct termios& a, const struct termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag) {
    return false;
  }
  for (size_t i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace citewalk::testing

#endif  // CITEWALK_TESTS_PLATFORM_PTY_SESSION_H_
