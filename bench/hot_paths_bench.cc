// Micro-benchmarks of the hot paths, so that a regression shows where it is:
// the substring test on a page line, the chunk conversion, the text load of
// one page into the line table, and the analysis of one page.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/page_analysis.h"
#include "batch/batch_run.h"
#include "passes/page_conversion.h"
#include "platform/scripted_console.h"
#include "setup/table_setup.h"
#include "text/text.h"
#include "vector/ways.h"
#include "workdir_generator.h"

namespace citewalk {
namespace {

// A console without a user: output dropped, no keys.
platform::ScriptedConsole SilentConsole() {
  platform::ScriptedConsole console;
  console.KeepOutput(false);
  return console;
}

// A scratch working directory holding one generated results page as p1.htm,
// its text page p1.txt and an empty list.txt.
void EnterPageDirectory() {
  static bool entered = false;
  if (entered) return;
  char dir[] = "/tmp/citewalk-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) abort();
  std::string page = bench::GeneratePage(1, 1);
  std::FILE* f = std::fopen("p1.htm", "wb");
  std::fwrite(page.data(), 1, page.size(), f);
  std::fclose(f);
  std::fclose(std::fopen("list.txt", "wb"));
  platform::ScriptedConsole console = SilentConsole();
  BatchRun run(console, "http://localhost");
  run.vars().n2 = Number::Whole(1);
  if (!ConvertPages(run.steps(), run.vars(), run.files())) abort();
  entered = true;
}

void BM_ContainsOnPageLine(benchmark::State& state) {
  Text line = "<TD valign=top><A  HREF=/netacgi/nph-Parser?Sect1=PTO2&r=1>7,654,321</A></TD>";
  line.resize(999, ' ');
  for (auto _ : state) {
    benchmark::DoNotOptimize(Contains("No patents have matched", line));
    benchmark::DoNotOptimize(Contains("top>", line));
  }
}
BENCHMARK(BM_ContainsOnPageLine);

void BM_ChunkConversion(benchmark::State& state) {
  Text page = bench::GeneratePage(1, 1);
  std::vector<char> chunk(page.begin(), page.begin() + 512);
  chunk.resize(512 + kLineEndsSlack);
  std::vector<char> converted(2 * 512 + kLineEndsSlack);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ConvertLineEnds(chunk.data(), 512, converted.data()));
    benchmark::DoNotOptimize(converted.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 512);
}
BENCHMARK(BM_ChunkConversion);

void BM_PageConversion(benchmark::State& state) {
  EnterPageDirectory();
  platform::ScriptedConsole console = SilentConsole();
  BatchRun run(console, "http://localhost");
  for (auto _ : state) {
    run.vars().n2 = Number::Whole(1);
    if (!ConvertPages(run.steps(), run.vars(), run.files())) abort();
  }
}
BENCHMARK(BM_PageConversion);

void BM_TextLoadOfOnePage(benchmark::State& state) {
  EnterPageDirectory();
  platform::ScriptedConsole console = SilentConsole();
  BatchRun run(console, "http://localhost");
  if (!SetUpTables(run.steps(), run.tables(), run.files())) abort();
  WorkAreas& tables = run.tables();
  tables.Select("1");
  for (auto _ : state) {
    if (!tables.DeleteAll().ok() || !tables.Pack().ok()) abort();
    if (!tables.AppendFromText("p1.txt").ok()) abort();
  }
  (void)tables.CloseAll();
}
BENCHMARK(BM_TextLoadOfOnePage);

void BM_AnalysisOfOnePage(benchmark::State& state) {
  EnterPageDirectory();
  platform::ScriptedConsole console = SilentConsole();
  BatchRun run(console, "http://localhost");
  if (!SetUpTables(run.steps(), run.tables(), run.files())) abort();
  for (auto _ : state) {
    run.vars().n2 = Number::Whole(1);
    if (!AnalysePages(run.steps(), run.vars(), run.tables())) abort();
  }
  (void)run.tables().CloseAll();
}
BENCHMARK(BM_AnalysisOfOnePage);

}  // namespace
}  // namespace citewalk
