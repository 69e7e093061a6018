/*
 * Holds the portable half of the test support: finding the binary, keeping a scratch directory,
 * and turning table bytes into rows. A test reads a table file through ScratchDir::Read, passes
 * the bytes to ReadCitingTable, and compares the rows with ones built by Row, which pads its texts
 * to the stored widths so that the two compare equal byte for byte.
 */
#include "support/run_citewalk.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace citewalk::testing {

namespace fs = std::filesystem;

std::string CitewalkBinaryPath() {
  const char* from_env = std::getenv("CITEWALK_BINARY");
  // An empty variable counts as unset and falls through to the built-in path.
  if (from_env != nullptr && from_env[0] != '\0') return from_env;
#ifdef CITEWALK_BINARY
  return CITEWALK_BINARY;
#else
  throw std::runtime_error("CITEWALK_BINARY is not set");
#endif
}

ScratchDir::ScratchDir() {
  const fs::path base = fs::temp_directory_path();
  std::random_device seed;
  // Two draws are joined so that the whole 64-bit seed varies, not just its lower half.
  std::mt19937_64 pick((static_cast<uint64_t>(seed()) << 32) ^ seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "citewalk-test-" << std::hex << pick();
    fs::path candidate = base / name.str();
    // False when the name is taken; a real failure throws.
    if (fs::create_directories(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("no free scratch directory name under " + base.string());
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + PathOf(name));
}

std::optional<std::string> ScratchDir::Read(const std::string& name) const {
  std::error_code error;
  // A directory of that name also gives nullopt.
  if (!fs::is_regular_file(PathOf(name), error)) return std::nullopt;
  std::ifstream in(PathOf(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool ScratchDir::Exists(const std::string& name) const {
  std::error_code error;
  return fs::exists(PathOf(name), error);
}

CitingTable ReadCitingTable(const std::string& bytes) {
  constexpr size_t kHeaderLength = 130;
  constexpr size_t kRecordLength = 34;
  CitingTable table;
  if (bytes.size() < kHeaderLength) return table;
  // Through unsigned char, so that bytes above 127 don't turn negative and spoil the sums below.
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Lowest byte first: 2, 1, 0, 0 gives 258. The top byte is widened before its shift, which could
  // otherwise run into the sign bit of an int.
  size_t count = byte(4) | byte(5) << 8 | byte(6) << 16 | static_cast<size_t>(byte(7)) << 24;
  size_t header = byte(8) | byte(9) << 8;
  size_t record = byte(10) | byte(11) << 8;
  if (header != kHeaderLength || record != kRecordLength) return table;
  // Bytes after the last record are allowed, such as the end-of-file byte. Two rows need at least
  // 130 + 2 * 34 = 198 bytes.
  if (bytes.size() < header + count * record) return table;
  for (size_t n = 0; n < count; ++n) {
    std::string rec = bytes.substr(header + n * record, record);
    // Byte 0 of a record is the deletion flag and is skipped, so a deleted row is listed like the
    // others. The fields fill the rest: 1 + 15 + 3 + 15 = 34.
    table.rows.push_back(CitingRow{rec.substr(1, 15), rec.substr(16, 3), rec.substr(19, 15)});
  }
  table.ok = true;
  return table;
}

void PrintTo(const CitingRow& row, std::ostream* out) {
  *out << "[" << row.patnr << "|" << row.tc << "|" << row.citing << "]";
}

std::string Field(const std::string& text, size_t width) {
  // Cuts a text longer than `width`; the resize then pads a shorter one.
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}

CitingRow Row(const std::string& patnr, const std::string& tc, const std::string& citing) {
  // "7" becomes two blanks and "7"; a text of three or more characters stays uncut.
  std::string count = tc.size() < 3 ? std::string(3 - tc.size(), ' ') + tc : tc;
  return CitingRow{Field(patnr, 15), count, Field(citing, 15)};
}

}  // namespace citewalk::testing
