#include "support/run_citewalk.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace citewalk::testing {

namespace {

constexpr auto kRunLimit = std::chrono::seconds(60);

std::string BinaryPath() {
  const char* from_env = std::getenv("CITEWALK_BINARY");
  if (from_env != nullptr && from_env[0] != '\0') return from_env;
#ifdef CITEWALK_BINARY
  return CITEWALK_BINARY;
#else
  throw std::runtime_error("CITEWALK_BINARY is not set");
#endif
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "citewalk-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  Spit(PathOf(name), bytes);
}

std::optional<std::string> ScratchDir::Read(const std::string& name) const {
  std::error_code error;
  if (!std::filesystem::is_regular_file(PathOf(name), error)) return std::nullopt;
  return Slurp(PathOf(name));
}

bool ScratchDir::Exists(const std::string& name) const {
  std::error_code error;
  return std::filesystem::exists(PathOf(name), error);
}

RunResult RunCitewalk(const ScratchDir& dir, const RunOptions& options) {
  // Standard streams live in a directory of their own, so the working
  // directory holds only what the run writes.
  ScratchDir streams;
  streams.Write("in", options.input);
  std::string binary = BinaryPath();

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
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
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
  result.out = Slurp(streams.PathOf("out"));
  result.err = Slurp(streams.PathOf("err"));
  return result;
}

CitingTable ReadCitingTable(const std::string& bytes) {
  constexpr size_t kHeaderLength = 130;
  constexpr size_t kRecordLength = 34;
  CitingTable table;
  if (bytes.size() < kHeaderLength) return table;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  size_t count = byte(4) | byte(5) << 8 | byte(6) << 16 | static_cast<size_t>(byte(7)) << 24;
  size_t header = byte(8) | byte(9) << 8;
  size_t record = byte(10) | byte(11) << 8;
  if (header != kHeaderLength || record != kRecordLength) return table;
  if (bytes.size() < header + count * record) return table;
  for (size_t n = 0; n < count; ++n) {
    std::string rec = bytes.substr(header + n * record, record);
    table.rows.push_back(CitingRow{rec.substr(1, 15), rec.substr(16, 3), rec.substr(19, 15)});
  }
  table.ok = true;
  return table;
}

void PrintTo(const CitingRow& row, std::ostream* out) {
  *out << "[" << row.patnr << "|" << row.tc << "|" << row.citing << "]";
}

std::string Field(const std::string& text, size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}

CitingRow Row(const std::string& patnr, const std::string& tc, const std::string& citing) {
  std::string count = tc.size() < 3 ? std::string(3 - tc.size(), ' ') + tc : tc;
  return CitingRow{Field(patnr, 15), count, Field(citing, 15)};
}

}  // namespace citewalk::testing
