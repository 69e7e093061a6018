// Fuzzes the page text conversion with a random page file and checks the
// text page against the two plain replacements applied to each 512-byte
// chunk, blank-filled, the last chunk without its trailing blanks.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch/batch_run.h"
#include "fuzz_support.h"
#include "passes/page_conversion.h"
#include "text/text.h"

using namespace citewalk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("p1.htm", data, size);
  platform::ScriptedConsole console = fuzz::QuietConsole();
  BatchRun run(console, "http://localhost");
  run.vars().n2 = Number::Whole(1);
  if (!ConvertPages(run.steps(), run.vars(), run.files())) abort();

  std::FILE* f = std::fopen("p1.txt", "rb");
  if (f == nullptr) abort();
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  std::string expected;
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  for (size_t from = 0;; from += 512) {
    std::string chunk(page.substr(from, 512));
    const bool last = chunk.size() < 512;
    chunk.resize(512, ' ');
    chunk = StrTran(StrTran(chunk, "\n", "\r\n"), "\r\r", "\r");
    expected += last ? Trim(chunk) : chunk;
    if (last) break;
  }
  if (out != expected) abort();
  return 0;
}
