// Windows side of the process runner: CreateProcess with a pipe for each
// standard stream. One thread feeds standard input and one drains each
// output pipe, so a run that writes much while we still write its input
// cannot block on a full pipe. The child inherits only the three pipe ends
// meant for it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/run_citewalk.h"

namespace citewalk::testing {

namespace {

constexpr DWORD kRunLimitMs = 60 * 1000;
constexpr char kSearchServer[] = "CITEWALK_SEARCH_SERVER";

// Closes the handle it holds when it goes away.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void Close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// A pipe whose `child` end is inherited by the child and whose `ours` end is
// not. `child_reads` tells which way the bytes flow.
struct Pipe {
  Handle ours;
  Handle child;
};

void MakePipe(Pipe* pipe, bool child_reads) {
  SECURITY_ATTRIBUTES inherit = {};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, &inherit, 0)) {
    throw std::runtime_error("CreatePipe failed: " + std::to_string(::GetLastError()));
  }
  *pipe->ours.out() = child_reads ? write_end : read_end;
  *pipe->child.out() = child_reads ? read_end : write_end;
  ::SetHandleInformation(pipe->ours.get(), HANDLE_FLAG_INHERIT, 0);
}

std::string UpperName(const std::string& entry) {
  // "=C:=C:\dir" entries name a drive's directory; their name starts after
  // the first '='.
  size_t end = entry.find('=', 1);
  std::string name = entry.substr(0, end);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Our environment with CITEWALK_SEARCH_SERVER set or removed, as the block
// CreateProcess takes: NAME=VALUE strings sorted by name, each ended by a
// NUL, and one more NUL at the end.
std::string ChildEnvironment(const std::optional<std::string>& search_server) {
  std::vector<std::string> entries;
  char* block = ::GetEnvironmentStringsA();
  if (block != nullptr) {
    for (const char* entry = block; *entry != '\0';
         entry += std::char_traits<char>::length(entry) + 1) {
      if (UpperName(entry) != kSearchServer) entries.emplace_back(entry);
    }
    ::FreeEnvironmentStringsA(block);
  }
  if (search_server) entries.push_back(std::string(kSearchServer) + "=" + *search_server);
  std::stable_sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
    return UpperName(a) < UpperName(b);
  });
  std::string joined;
  for (const std::string& entry : entries) joined += entry + '\0';
  return joined + '\0';
}

void WriteAll(HANDLE pipe, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 16));
    // Fails once the child has closed its end: the rest is not wanted.
    if (!::WriteFile(pipe, bytes.data() + done, chunk, &put, nullptr) || put == 0) return;
    done += put;
  }
}

void ReadAll(HANDLE pipe, std::string* bytes) {
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    bytes->append(buffer, got);
  }
}

}  // namespace

RunResult RunCitewalk(const ScratchDir& dir, const RunOptions& options) {
  Pipe in, out, err;
  MakePipe(&in, true);
  MakePipe(&out, false);
  MakePipe(&err, false);

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.child.get();
  startup.hStdOutput = out.child.get();
  startup.hStdError = err.child.get();

  const std::string binary = CitewalkBinaryPath();
  std::string command_line = "\"" + binary + "\"";
  for (const std::string& argument : options.arguments) command_line += " \"" + argument + "\"";
  std::string environment = ChildEnvironment(options.search_server);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessA(binary.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                        environment.data(), dir.path().c_str(), &startup, &process)) {
    throw std::runtime_error("cannot start " + binary + " in " + dir.path() + ": error " +
                             std::to_string(::GetLastError()));
  }
  Handle child_process(process.hProcess);
  Handle child_thread(process.hThread);
  // Only the child holds these ends now, so our reads end when it does.
  in.child.Close();
  out.child.Close();
  err.child.Close();

  RunResult result;
  std::thread feeder([&] {
    WriteAll(in.ours.get(), options.input);
    in.ours.Close();
  });
  std::thread out_reader([&] { ReadAll(out.ours.get(), &result.out); });
  std::thread err_reader([&] { ReadAll(err.ours.get(), &result.err); });

  if (::WaitForSingleObject(child_process.get(), kRunLimitMs) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (::GetExitCodeProcess(child_process.get(), &code))
      result.exit_status = static_cast<int>(code);
  } else {
    ::TerminateProcess(child_process.get(), 1);
    ::WaitForSingleObject(child_process.get(), INFINITE);
    result.exit_status = -1;
  }
  feeder.join();
  out_reader.join();
  err_reader.join();
  return result;
}

}  // namespace citewalk::testing
