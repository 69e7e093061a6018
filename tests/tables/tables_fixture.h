// Common ground of the table tests: a fresh scratch directory that is the
// current directory for one test, a WorkAreas of its own, and helpers to
// look at table files byte by byte.
#ifndef CITEWALK_TESTS_TABLES_TABLES_FIXTURE_H_
#define CITEWALK_TESTS_TABLES_TABLES_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "setup/structure_table.h"
#include "support/run_citewalk.h"
#include "tables/work_areas.h"

namespace citewalk::testing {

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    (void)tables_.CloseAll();
    std::filesystem::current_path(saved_cwd_);
  }

  std::string Bytes(const std::string& name) const { return dir_.Read(name).value_or("<missing>"); }
  void Write(const std::string& name, const std::string& bytes) const { dir_.Write(name, bytes); }

  static uint32_t Le(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
      value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
  }
  // The three date bytes a header written now holds.
  static std::string TodayBytes() {
    platform::LocalDate d = platform::Today();
    return std::string{static_cast<char>((d.year - 1900) % 256), static_cast<char>(d.month),
                       static_cast<char>(d.day)};
  }

  // Creates temp.dbf holding the given rows (name, type, width) and leaves
  // it open in the current area.
  void MakeStructure(const std::vector<std::vector<std::string>>& rows) {
    ASSERT_TRUE(CreateStructureTable(tables_, "temp").ok());
    for (const auto& row : rows) {
      ASSERT_TRUE(tables_.Append().ok());
      ASSERT_TRUE(tables_.Replace("FIELD_NAME", row[0]).ok());
      ASSERT_TRUE(tables_.Replace("FIELD_TYPE", row[1]).ok());
      ASSERT_TRUE(tables_.Replace("FIELD_LEN", Number::Whole(std::stoi(row[2]))).ok());
    }
  }
  // Creates and opens a table from a structure, in the current area.
  void MakeTable(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
    MakeStructure(rows);
    ASSERT_TRUE(CreateFromStructure(tables_, name, "temp").ok());
  }
  void MakeCiting() {
    MakeTable("citing", {{"patnr", "c", "15"}, {"tc", "n", "3"}, {"citing", "c", "15"}});
  }
  // Closes the tables, gives the header of `table` an old date (kOldDate)
  // and opens it again in the current area, so that a later header write
  // shows by its date. Returns the file's bytes as reopened.
  static inline const std::string kOldDate = std::string("\x50\x01\x02", 3);
  std::string ReopenWithAnOldDate(const std::string& table) {
    EXPECT_TRUE(tables_.CloseAll().ok());
    std::string old = Bytes(table + ".dbf");
    old.replace(1, 3, kOldDate);
    Write(table + ".dbf", old);
    EXPECT_TRUE(tables_.Use(table).ok());
    return old;
  }
  void MakeData() { MakeTable("data", {{"line", "c", "999"}}); }
  void MakeCited() { MakeTable("cited", {{"patnr", "c", "15"}}); }

  ScratchDir dir_;
  WorkAreas tables_;

 private:
  std::filesystem::path saved_cwd_;
};

// The levels of an error, "NAME(line)" innermost first, joined by blanks.
inline std::string Levels(const Status& status) {
  std::string out;
  for (const CallLevel& level : status.error().levels) {
    if (!out.empty()) out += ' ';
    out += level.name + "(" + std::to_string(level.line) + ")";
  }
  return out;
}

}  // namespace citewalk::testing

#endif  // CITEWALK_TESTS_TABLES_TABLES_FIXTURE_H_
