// Fuzzes the page analysis and the URL list with a random text page: the
// set-up, the analysis of page 1, the URL list and its finishing must run
// to the end (alert boxes are answered "Default" or "Quit").
#include <cstdint>
#include <cstdlib>

#include "analysis/page_analysis.h"
#include "batch/batch_run.h"
#include "fuzz_support.h"
#include "passes/list_finishing.h"
#include "setup/table_setup.h"
#include "urllist/url_list_writer.h"

using namespace citewalk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("p1.txt", data, size);
  fuzz::WriteFile("list.txt", reinterpret_cast<const uint8_t*>("1234567\r\n"), 9);
  platform::ScriptedConsole console = fuzz::QuietConsole();
  BatchRun run(console, "http://localhost");
  if (!SetUpTables(run.steps(), run.tables(), run.files())) abort();
  run.vars().n2 = Number::Whole(1);
  // A count too wide for TC raises an error whose "Default" is taken; a run
  // that ends is no fault as long as it ends cleanly.
  if (AnalysePages(run.steps(), run.vars(), run.tables()) &&
      WriteUrlList(run.steps(), run.vars(), run.tables(), run.output(), run.files(),
                   run.search_server()))
    (void)FinishUrlList(run.steps(), run.vars(), run.files());
  (void)run.tables().CloseAll();
  return 0;
}
