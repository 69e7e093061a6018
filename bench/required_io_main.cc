// citewalk_bench_required PAGES ROWS LIST_LINES LAST_PAGE_LINES URL_LIST_BYTES
// CONSOLE_BYTES (the plan, bench/required_io_plan.h): the required-I/O
// reference of the benchmark. In the current directory, started like the tool
// (the answer on standard input, standard output to /dev/null), it makes the
// system calls that a run's stated behaviour requires, in the run's order,
// with no work besides turning LF into CR LF:
//
//   1. the prompt written to standard output, one read of the answer;
//   2. every page p<n>.htm read with 512-byte reads, p<n>.txt deleted,
//      created and written with one write per converted chunk;
//   3. the table set-up: temp.dbf created, its structure rows written, closed
//      (header, end-of-file byte, fsync) and read back by each creation from
//      it; data.dbf, citing.dbf and cited.dbf created (header write), closed
//      with fsync and opened again (header read); temp.dbf emptied between
//      its three uses (header, end-of-file byte, cut);
//   4. list.txt read in 64 KiB pieces, one 16-byte row write into cited.dbf
//      per line;
//   5. every text page read back in 64 KiB pieces, one 34-byte row write into
//      citing.dbf per citation row of that page;
//   6. the citation rows read back in 64 KiB pieces, list0.txt deleted,
//      created and written in 64 KiB pieces, the URLs written to standard
//      output in 64 KiB pieces;
//   7. list0.txt copied to list2.txt: a first read of 10 bytes (written
//      without its CR LF), then 512-byte reads and writes;
//   8. the close-down: the line table's last page written to data.dbf in
//      65-record pieces with its header (no fsync: it is deleted straight
//      after), citing.dbf and cited.dbf closed with header, end-of-file byte
//      and fsync, data.dbf deleted.
//
// Left out, as nothing observable needs them: lock probes and unlocks on
// files opened for reading, fstat after opens, probing opens before deletes,
// cuts that change nothing, and fsync of tables only read or deleted straight
// after. Exit status 0 on success, 1 when a call failed, 2 on bad arguments.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "required_io_files.h"
#include "required_io_plan.h"

namespace citewalk::bench {
namespace {

constexpr size_t kChunk = 512;
constexpr size_t kPiece = 64 * 1024;
constexpr char kPrompt[] = "\r\n How many patents are to be processed? ";

char piece[kPiece];

// Writes `bytes` to `fd` in pieces of 64 KiB.
void WriteInPieces(int fd, uint64_t bytes, const char* name) {
  while (bytes > 0) {
    size_t n = bytes < kPiece ? static_cast<size_t>(bytes) : kPiece;
    WriteAll(fd, piece, n, name);
    bytes -= n;
  }
}

// `in` with every LF turned into CR LF, into `out` (twice the size of `in`).
size_t ToCrLf(const char* in, size_t size, char* out) {
  size_t written = 0;
  const char* end = in + size;
  while (in < end) {
    const char* lf = static_cast<const char*>(std::memchr(in, '\n', static_cast<size_t>(end - in)));
    size_t run = static_cast<size_t>((lf != nullptr ? lf : end) - in);
    std::memcpy(out + written, in, run);
    written += run;
    in += run;
    if (lf != nullptr) {
      out[written++] = '\r';
      out[written++] = '\n';
      ++in;
    }
  }
  return written;
}

void ConvertPage(int page) {
  char from[32];
  char to[32];
  std::snprintf(from, sizeof from, "p%d.htm", page);
  std::snprintf(to, sizeof to, "p%d.txt", page);
  int in = OpenForReading(from);
  int out = CreateExclusive(to);
  char chunk[kChunk];
  char converted[2 * kChunk];
  for (;;) {
    size_t n = ReadSome(in, chunk, kChunk, from);
    size_t m = ToCrLf(chunk, n, converted);
    if (m > 0) WriteAll(out, converted, m, to);
    if (n < kChunk) break;
  }
  CloseFile(in, from);
  CloseFile(out, to);
}

// list0.txt to list2.txt: the first 10 bytes without their leading CR LF,
// then 512-byte pieces.
void FinishUrlList() {
  int in = OpenForReading("list0.txt");
  int out = CreateExclusive("list2.txt");
  char chunk[kChunk];
  size_t n = ReadSome(in, chunk, 10, "list0.txt");
  if (n > 2) WriteAll(out, chunk + 2, n - 2, "list2.txt");
  for (;;) {
    n = ReadSome(in, chunk, kChunk, "list0.txt");
    if (n > 0) WriteAll(out, chunk, n, "list2.txt");
    if (n < kChunk) break;
  }
  CloseFile(in, "list0.txt");
  CloseFile(out, "list2.txt");
}

void Run(const RequiredIoPlan& plan) {
  WriteAll(1, kPrompt, sizeof kPrompt - 1, "standard output");
  char answer[256];
  ReadSome(0, answer, sizeof answer, "standard input");

  for (int k = 1; k <= plan.pages; ++k) ConvertPage(k);

  ReferenceTable temp("temp.dbf", 162, 18);
  ReferenceTable data("data.dbf", 66, 1000);
  ReferenceTable citing("citing.dbf", 130, 34);
  ReferenceTable cited("cited.dbf", 66, 16);
  temp.Create();
  temp.AppendRow();
  temp.Close(true);
  temp.ReadWhole();
  data.Create();
  data.Close(true);
  data.Open();
  temp.Open();
  temp.Empty();
  for (int i = 0; i < 3; ++i) temp.AppendRow();
  temp.Close(true);
  temp.ReadWhole();
  citing.Create();
  citing.Close(true);
  citing.Open();
  temp.Open();
  temp.Empty();
  temp.AppendRow();
  temp.Close(true);
  temp.ReadWhole();
  cited.Create();
  cited.Close(true);
  cited.Open();

  ReadThrough("list.txt", kPiece);
  for (uint64_t i = 0; i < plan.list_lines; ++i) cited.AppendRow();

  for (int k = 1; k <= plan.pages; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "p%d.txt", k);
    ReadThrough(name, kPiece);
    for (int r = 0; r < plan.rows_per_page[static_cast<size_t>(k - 1)]; ++r) citing.AppendRow();
  }

  citing.ReadRows(kPiece);
  int list = CreateExclusive("list0.txt");
  WriteInPieces(list, plan.url_list_bytes, "list0.txt");
  uint64_t prompt = sizeof kPrompt - 1;
  WriteInPieces(1, plan.console_bytes > prompt ? plan.console_bytes - prompt : 0,
                "standard output");
  CloseFile(list, "list0.txt");

  FinishUrlList();

  data.AppendRows(plan.last_page_lines);
  data.Close(false);
  citing.Close(true);
  cited.Close(true);
  DeleteFile("data.dbf");
}

}  // namespace
}  // namespace citewalk::bench

int main(int argc, char** argv) {
  citewalk::bench::RequiredIoPlan plan;
  std::string error;
  if (!citewalk::bench::ParsePlanArguments(std::vector<std::string>(argv + 1, argv + argc), &plan,
                                           &error)) {
    std::fprintf(stderr, "citewalk_bench_required: %s\n", error.c_str());
    return 2;
  }
  citewalk::bench::Run(plan);
  return 0;
}
