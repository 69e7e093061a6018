// Fuzzes the URL list writer with a random citation table: each 33 input
// bytes become one row (PATNR 15 bytes, TC 3 bytes read as a number,
// CITING 15 bytes). The writer must reach the end of the table and close
// list0.txt with CR LF and 0x1A.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch/batch_run.h"
#include "fuzz_support.h"
#include "setup/table_setup.h"
#include "urllist/url_list_writer.h"

using namespace citewalk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("list.txt", data, 0);
  platform::ScriptedConsole console = fuzz::QuietConsole();
  BatchRun run(console, "http://localhost");
  if (!SetUpTables(run.steps(), run.tables(), run.files())) abort();
  WorkAreas& tables = run.tables();
  tables.Select("2");
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (size_t at = 0; at + 33 <= bytes.size() && at < 33 * 200; at += 33) {
    if (!tables.Append().ok()) abort();
    (void)tables.Replace("PATNR", Text(bytes.substr(at, 15)));
    Number tc = Val(bytes.substr(at + 15, 3));
    if (tc.is_whole && (tc.whole > 999 || tc.whole < -99)) tc = Number::Whole(tc.whole % 100);
    if (!tables.Replace("TC", tc).ok()) abort();
    (void)tables.Replace("CITING", Text(bytes.substr(at + 18, 15)));
  }
  if (!WriteUrlList(run.steps(), run.vars(), run.tables(), run.output(), run.files(),
                    run.search_server()))
    abort();
  if (!tables.Eof()) abort();
  (void)tables.CloseAll();

  std::FILE* f = std::fopen("list0.txt", "rb");
  if (f == nullptr) abort();
  std::string list;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) list.append(buffer, n);
  std::fclose(f);
  if (list.size() < 3 || list.compare(list.size() - 3, 3, "\r\n\x1a") != 0) abort();
  return 0;
}
