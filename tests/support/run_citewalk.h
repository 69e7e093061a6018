// Runs the real citewalk binary in a scratch working directory.
//
// ScratchDir makes a fresh directory under the system's temporary directory
// and removes it with everything in it when it goes away. RunCitewalk starts
// the binary there (CitewalkBinaryPath()) with the given bytes on standard
// input, so the console runs in pipe mode, and collects standard output,
// standard error and the exit status. A run that takes longer than a
// generous limit is killed and reported as exit status -1.
//
// ScratchDir and the table reading are portable; the process runner has a
// POSIX side (fork and exec, run_citewalk_posix.cc) and a Windows side
// (CreateProcess with pipes, run_citewalk_win.cc).
//
// ReadCitingTable parses the bytes of citing.dbf into its rows so that tests
// can check what the analysis stored without a table layer of their own.
#ifndef CITEWALK_TESTS_SUPPORT_RUN_CITEWALK_H_
#define CITEWALK_TESTS_SUPPORT_RUN_CITEWALK_H_

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace citewalk::testing {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string PathOf(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  // The file's bytes, or nullopt when it cannot be read.
  std::optional<std::string> Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

struct RunOptions {
  std::string input;  // bytes on standard input, e.g. "3\r"
  // Value of CITEWALK_SEARCH_SERVER; nullopt leaves it unset.
  std::optional<std::string> search_server = std::string("http://search.test");
  // Command-line arguments after the program name.
  std::vector<std::string> arguments = {};
};

struct RunResult {
  int exit_status = -1;
  std::string out;
  std::string err;
};

RunResult RunCitewalk(const ScratchDir& dir, const RunOptions& options);

// The citewalk binary: the environment variable CITEWALK_BINARY, else the
// one the tests were built with.
std::string CitewalkBinaryPath();

struct CitingRow {
  std::string patnr;   // 15 bytes
  std::string tc;      // 3 bytes, as stored
  std::string citing;  // 15 bytes
  bool operator==(const CitingRow&) const = default;
};
void PrintTo(const CitingRow& row, std::ostream* out);

// Rows of a citing.dbf image; an empty list when the bytes are not a table
// of that layout (`ok` tells the two apart).
struct CitingTable {
  bool ok = false;
  std::vector<CitingRow> rows;
};
CitingTable ReadCitingTable(const std::string& bytes);

// Blank-padded to `width`, as a character field holds a text.
std::string Field(const std::string& text, size_t width);
// A row as the analysis stores it: PATNR, TC right-aligned in 3, CITING.
CitingRow Row(const std::string& patnr, const std::string& tc, const std::string& citing);

}  // namespace citewalk::testing

#endif  // CITEWALK_TESTS_SUPPORT_RUN_CITEWALK_H_
