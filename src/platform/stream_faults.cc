#include "platform/stream_faults.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/exit_status.h"

namespace citewalk::platform {

namespace {

// The first native error of standard output and of standard error; 0: none.
int output_fault = 0;
int error_fault = 0;
// Whether the console's last byte on standard error ended a line.
bool error_at_line_start = true;

void FlushAndNote(std::FILE* stream, int fd) {
  errno = 0;
  const bool failed = std::fflush(stream) != 0 || std::ferror(stream) != 0;
  if (failed) NoteStreamFault(fd, errno != 0 ? errno : EIO);
}

}  // namespace

void NoteStreamFault(int fd, int native_error) {
  // A write that a termination signal interrupted belongs to a run that
  // ends as cancelled; its status says so already.
  if (native_error == EPIPE || native_error == EINTR || native_error == 0) return;
  int& fault = fd == 2 ? error_fault : output_fault;
  if (fault == 0) fault = native_error;
}

void NoteErrorStreamEnd(char last_byte) { error_at_line_start = last_byte == '\n'; }

bool StreamFaultSeen() { return output_fault != 0 || error_fault != 0; }

void PutStandardOutput(const std::string& text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    NoteStreamFault(1, errno != 0 ? errno : EIO);
  }
}

int StatusAfterStreams(int status) {
  FlushAndNote(stdout, 1);
  FlushAndNote(stderr, 2);
  if (!StreamFaultSeen()) return status;
  std::string line = error_at_line_start ? "" : "\n";
  if (output_fault != 0) {
    line += std::string("citewalk: standard output: ") + std::strerror(output_fault) + "\n";
  }
  if (error_fault != 0) {
    line += std::string("citewalk: standard error: ") + std::strerror(error_fault) + "\n";
  }
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  return status == kExitComplete || status == kExitWarnings ? kExitFailed : status;
}

}  // namespace citewalk::platform
