// Fuzzes the text load with a random list.txt through the table set-up, and
// checks that cited.dbf is a complete table afterwards: its header count
// matches the records and it ends with the end-of-file byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch/batch_run.h"
#include "fuzz_support.h"
#include "setup/table_setup.h"

using namespace citewalk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("list.txt", data, size);
  {
    platform::ScriptedConsole console = fuzz::QuietConsole();
    BatchRun run(console, "http://localhost");
    if (!SetUpTables(run.steps(), run.tables(), run.files())) abort();
    if (!run.tables().CloseAll().ok()) abort();
  }
  std::FILE* f = std::fopen("cited.dbf", "rb");
  if (f == nullptr) abort();
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  if (bytes.size() < 67) abort();
  uint32_t count = static_cast<uint8_t>(bytes[4]) | static_cast<uint8_t>(bytes[5]) << 8 |
                   static_cast<uint8_t>(bytes[6]) << 16 |
                   static_cast<uint32_t>(static_cast<uint8_t>(bytes[7])) << 24;
  if (bytes.size() != 66 + 16ull * count + 1 || bytes.back() != 0x1A) abort();
  return 0;
}
