// Windows side of the child processes: CreateProcessW with a current folder
// and inherited standard handles. Names are in the ANSI code page, as the
// file layer's are.
#include <windows.h>

#include <cstdlib>

#include "platform/process.h"
#include "platform/stop_signals.h"

namespace citewalk::platform {

namespace {

std::wstring Wide(const std::string& text) {
  // The conversion call refuses a length of 0, so an empty text is answered before it.
  if (text.empty()) return std::wstring();
  // With no buffer the call only measures. The length is passed explicitly, so the size counts no
  // terminator and fits the string exactly.
  int size =
      ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int size = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                   0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
  return text;
}

// Takes the error code from the caller, since another system call made in between could replace
// the thread's last error.
Failure Describe(const std::string& what, DWORD error) {
  return Failure::Of(what + ": Windows error " + std::to_string(error), static_cast<int>(error));
}

// One argument quoted so that the C runtime's parser gives it back as it is.
void AppendQuoted(const std::wstring& argument, std::wstring* line) {
  // An empty argument needs its quotes, or it would vanish from the command line and shift those
  // after it.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    *line += argument;
    return;
  }
  *line += L'"';
  // Backslashes are literal to the parser unless a quote follows, so a run is held back until the
  // next character shows how to write it.
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote the run is doubled and one more added: `a\"b` goes out as `"a\\\"b"`.
    if (c == L'"') {
      line->append(backslashes * 2 + 1, L'\\');
    } else {
      line->append(backslashes, L'\\');
    }
    backslashes = 0;
    *line += c;
  }
  // A run at the end meets the closing quote and is doubled to keep that quote unescaped: `C:\my
  // dir\` becomes `"C:\my dir\\"`.
  line->append(backslashes * 2, L'\\');
  *line += L'"';
}

}  // namespace

ChildResult RunChild(const ChildCommand& command) {
  ChildResult result;
  std::wstring line;
  AppendQuoted(Wide(command.program), &line);
  for (const std::string& argument : command.arguments) {
    line += L' ';
    AppendQuoted(Wide(argument), &line);
  }

  // TRUE makes both pipe ends inheritable; the write end loses that again before the start,
  // because a child holding a writer to its own input would never see that input end.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input_read = nullptr;
  HANDLE input_write = nullptr;
  if (!::CreatePipe(&input_read, &input_write, &inherit, 0)) {
    result.failure = Describe("cannot make a pipe", ::GetLastError());
    return result;
  }
  ::SetHandleInformation(input_write, HANDLE_FLAG_INHERIT, 0);
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE null_output = INVALID_HANDLE_VALUE;
  if (command.discard_output) {
    null_output = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr);
    if (null_output != INVALID_HANDLE_VALUE) output = null_output;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input_read;
  startup.hStdOutput = output;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring directory = Wide(command.directory);
  // With no application name given, the first item of the line names the program. The line is
  // passed as a writable buffer because CreateProcessW may modify it, and a null folder means the
  // parent's current one.
  BOOL started =
      ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  // Read before the handles are closed, which could overwrite it. Closing the parent's read end
  // leaves the child's as the only one here, so a write fails once the child is gone instead of
  // blocking.
  DWORD start_error = ::GetLastError();
  ::CloseHandle(input_read);
  if (null_output != INVALID_HANDLE_VALUE) ::CloseHandle(null_output);
  if (!started) {
    ::CloseHandle(input_write);
    result.failure = Describe("cannot start " + command.program, start_error);
    return result;
  }
  DWORD written = 0;
  // The child is already running and can drain the pipe, so input larger than the pipe's buffer
  // gets through. Closing the write end afterwards gives the child its end of input, and must come
  // before the wait.
  if (!command.input.empty()) {
    ::WriteFile(input_write, command.input.data(), static_cast<DWORD>(command.input.size()),
                &written, nullptr);
  }
  ::CloseHandle(input_write);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // A child ended by an exception gives a negative status: 0xC0000005 becomes -1073741819.
  result.exit_status = static_cast<int>(code);
  result.interrupted = StopRequested();  // the child, on our console, had the event too
  return result;
}

std::string RunningProgram() {
  std::wstring path(32768, L'\0');
  DWORD size = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A size equal to the buffer's means the path was cut short, which counts as not found.
  if (size == 0 || size >= path.size()) return std::string();
  path.resize(size);
  return Narrow(path);
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || name.empty() || name.find_first_of("/\\") != std::string::npos) {
    return std::string();
  }
  std::string folders(path);
  size_t start = 0;
  // For `C:\a;;D:\b` the starts are 0, 5 and 6; the piece at 5 is empty and skipped, and the last
  // sets start to 11, past the size of 10.
  while (start <= folders.size()) {
    size_t end = folders.find(';', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      std::string candidate = folder + "\\" + name + ".exe";
      DWORD attributes = ::GetFileAttributesW(Wide(candidate).c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return candidate;
      }
    }
    start = end + 1;
  }
  return std::string();
}

}  // namespace citewalk::platform
