/*
 * Inspects a run's folder and reports findings as lines of text, an empty result meaning that
 * nothing was found. One check looks for fixed file names; the other reduces a folder to a map
 * from name to size, so that two folders can be compared without reading file contents.
 */
#include "run_outputs.h"

#include <filesystem>
#include <system_error>

namespace citewalk::bench {

namespace fs = std::filesystem;

namespace {

// The length test demands at least one character between p and .htm, and also keeps the
// subtraction in compare from wrapping on short names.
bool IsInput(const std::string& name) {
  return name == "list.txt" ||
         (name.size() > 5 && name[0] == 'p' && name.compare(name.size() - 4, 4, ".htm") == 0);
}

}  // namespace

std::vector<std::string> OutputProblems(const std::string& dir, int pages, bool whole_run) {
  std::vector<std::string> problems;
  std::error_code ec;
  for (int k = 1; k <= pages; ++k) {
    std::string name = "p" + std::to_string(k) + ".txt";
    // With an error code passed in, a path that cannot be queried counts as missing instead of
    // throwing.
    if (!fs::is_regular_file(dir + "/" + name, ec)) problems.push_back(name + " is missing");
  }
  if (!whole_run) return problems;
  for (const char* name : {"temp.dbf", "citing.dbf", "cited.dbf", "list0.txt", "list2.txt"}) {
    if (!fs::is_regular_file(dir + "/" + name, ec)) {
      problems.push_back(std::string(name) + " is missing");
    }
  }
  if (fs::exists(dir + "/data.dbf", ec)) problems.push_back("data.dbf was left behind");
  return problems;
}

std::map<std::string, uint64_t> OutputSizes(const std::string& dir) {
  std::map<std::string, uint64_t> sizes;
  std::error_code ec;
  // If the folder cannot be opened, the loop has no entries and the map stays empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    if (IsInput(name) || !entry.is_regular_file(ec)) continue;
    sizes[name] = entry.file_size(ec);
  }
  return sizes;
}

std::vector<std::string> SizeDifferences(const std::map<std::string, uint64_t>& expected,
                                         const std::map<std::string, uint64_t>& actual) {
  std::vector<std::string> differences;
  for (const auto& [name, size] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) {
      differences.push_back(name + " is missing");
    } else if (found->second != size) {
      differences.push_back(name + " has " + std::to_string(found->second) + " bytes, not " +
                            std::to_string(size));
    }
  }
  // The loop above visits expected names alone, so files present only in actual need this second
  // pass.
  for (const auto& [name, size] : actual) {
    if (expected.count(name) == 0) differences.push_back(name + " is extra");
  }
  return differences;
}

}  // namespace citewalk::bench
