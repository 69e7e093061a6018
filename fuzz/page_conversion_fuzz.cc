// Fuzzes the page text conversion with a random page file and checks that
// the text page is never longer than twice the page and that every LF in it
// follows a CR.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch/batch_run.h"
#include "fuzz_support.h"
#include "passes/page_conversion.h"

using namespace citewalk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("p1.htm", data, size);
  fuzz::QuietConsole console;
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
  if (out.size() > 2 * size) abort();
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r')) abort();
  }
  return 0;
}
