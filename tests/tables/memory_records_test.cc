// The line table kept in memory behaves as the one in its file: the same
// scan results and field bytes while the run goes (also the kept bytes read
// in place), and the same data.dbf bytes whenever the table is released,
// also after a page too large for the budget and after a cancel in the
// middle of a load.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tables_fixture.h"

namespace citewalk::testing {
namespace {

// A page of `lines` lines: a few markers among filler of varied length,
// some lines with trailing blanks, some empty, one longer than the field.
std::string Page(int lines, int seed) {
  std::string page;
  for (int i = 0; i < lines; ++i) {
    int kind = (i * 7 + seed) % 11;
    if (kind == 0) {
      page += "<TD valign=top>" + std::to_string(i) + "</TD>";
    } else if (kind == 3) {
      page += "tail blanks   ";
    } else if (kind == 5) {
      page += "";
    } else if (kind == 8 && i % 50 == 0) {
      page += std::string(1200, 'w') + "top>";
    } else if (kind == 9) {
      page += "x x " + std::string(static_cast<size_t>(i % 40), 'y');
    } else {
      page += "filler " + std::string(static_cast<size_t>((i * 13) % 90), 'f');
    }
    page += "\r\n";
  }
  return page;
}

struct Session {
  std::vector<std::string> pages;  // loaded one after another
  // What happens after the last page: 0 nothing, 1 delete all without pack,
  // 2 a store into the line of the first match.
  int ending = 0;
  int cancel_at_page = 0;  // 1-based page whose load is cancelled; 0 none
};

class MemoryRecordsTest : public TablesTest {
 protected:
  // Runs the session in `subdir` and returns what the scans saw; the
  // area's tables are closed at the end and data.dbf is left behind.
  std::string Run(const std::string& subdir, const Session& session, size_t budget) {
    std::filesystem::create_directory(subdir);
    std::filesystem::current_path(subdir);
    WorkAreas tables;
    bool cancel_now = false;
    tables.SetCancelCheck([&] { return cancel_now; });
    if (budget > 0) tables.KeepInMemory("DATA", budget);
    std::string seen;
    auto ok = [&](const Status& s) { seen += s.ok() ? "." : s.is_cancelled() ? "C" : "E"; };
    ok(CreateStructureTable(tables, "temp"));
    ok(tables.Append());
    ok(tables.Replace("FIELD_NAME", Text("line")));
    ok(tables.Replace("FIELD_TYPE", Text("c")));
    ok(tables.Replace("FIELD_LEN", Number::Whole(999)));
    ok(CreateFromStructure(tables, "data", "temp"));
    ok(tables.Use("data"));
    for (size_t i = 0; i < session.pages.size(); ++i) {
      std::string name = "p" + std::to_string(i + 1) + ".txt";
      dir_.Write(subdir + "/" + name, session.pages[i]);
      ok(tables.DeleteAll());
      ok(tables.Pack());
      cancel_now = static_cast<int>(i + 1) == session.cancel_at_page;
      Status loaded = tables.AppendFromText(name);
      ok(loaded);
      if (loaded.is_cancelled()) break;
      // "f x" stands only across two lines ("...fff" and "x x y..."): the
      // search over the held lines as one block must not take it.
      for (const char* needle : {"No patents", "top>", "x ", "tail blanks    ", "f x"}) {
        ok(tables.Locate(Text(needle), "LINE", 91));
        for (int n = 0; n < 400 && tables.Found(); ++n) {
          // The kept bytes, read before anything makes up the padding.
          std::string kept(tables.FieldKept("LINE"));
          seen += "[" + Trim(tables.FieldText("LINE")) + "]";
          EXPECT_EQ(kept, Trim(tables.FieldText("LINE")));
          ok(tables.Continue());
        }
        seen += tables.Eof() ? "$" : "?";
      }
      ok(tables.GoTop());
      ok(tables.Skip());
      seen += "<" + std::string(tables.FieldKept("LINE")) + ">";
      seen += "<" + Trim(tables.FieldText("LINE")) + ">";
    }
    if (session.ending == 1) ok(tables.DeleteAll());
    if (session.ending == 2) {
      ok(tables.Locate(Text("top>"), "LINE", 123));
      // Longer than the line it replaces, so the line moves in memory.
      ok(tables.Replace("LINE", Text("stored over the line, longer than the line was")));
      seen += "{" + std::string(tables.FieldKept("LINE")) + "}";
      // A continue from the changed line writes it first.
      ok(tables.Continue());
      seen += tables.Found() ? "F" + std::to_string(tables.RecNo()) : "-";
      ok(tables.Skip());
      ok(tables.Locate(Text("stored over"), "LINE", 123));
      seen += tables.Found() ? "S" : "-";
    }
    ok(tables.CloseAll());
    std::filesystem::current_path(dir_.path());
    return seen;
  }

  void ExpectSameAsFile(const Session& session, size_t budget) {
    std::string in_file = Run("file", session, 0);
    std::string in_memory = Run("memory", session, budget);
    EXPECT_EQ(in_memory, in_file);
    std::string file_bytes = Bytes("file/data.dbf");
    EXPECT_EQ(Bytes("memory/data.dbf"), file_bytes);
    EXPECT_GE(file_bytes.size(), 67u);
  }
};

TEST_F(MemoryRecordsTest, SameScansAndFileAsTheTableOnDisk) {
  const std::string small = Page(40, 1);
  const std::string large = Page(3000, 2);  // about 150 KB kept
  struct Case {
    const char* name;
    Session session;
    size_t budget;
  } cases[] = {
      {"pages within the budget", {{small, Page(60, 3), small}}, 1 << 20},
      {"a page over the budget goes to the file, the next comes back",
       {{small, large, Page(30, 4)}},
       32 << 10},
      {"released while over the budget", {{small, large}}, 32 << 10},
      {"the last page empty", {{small, ""}}, 1 << 20},
      // Empty lines hold no bytes: nothing has been held yet when they are read.
      {"a first page of empty lines only", {{"\r\n\r\n\r\n", small}}, 1 << 20},
      {"released after delete all without pack", {{small, Page(50, 5)}, 1}, 1 << 20},
      {"a store into a line", {{Page(80, 6)}, 2}, 1 << 20},
      // Continues with more lines after them than one search takes before
      // it polls the cancel check, and with fewer.
      {"a page of more lines than one search block", {{Page(9000, 7)}, 2}, 8 << 20},
      {"a store into a line of a spilled page", {{large}, 2}, 32 << 10},
      {"cancel during the load of a page in memory", {{small, large + large}, 0, 2}, 8 << 20},
      {"cancel during the load of a page over the budget",
       {{small, large + large}, 0, 2},
       32 << 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameAsFile(c.session, c.budget);
    std::filesystem::remove_all("file");
    std::filesystem::remove_all("memory");
  }
}

}  // namespace
}  // namespace citewalk::testing
