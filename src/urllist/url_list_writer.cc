#include "urllist/url_list_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "runtime/file_facilities.h"
#include "runtime/run_observer.h"
#include "runtime/run_state.h"
#include "runtime/step_runner.h"
#include "tables/short_moves.h"
#include "tables/work_areas.h"
#include "urllist/output_channel.h"

namespace citewalk {

namespace {

constexpr std::string_view kQueryPrefix =
    "/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2Fsearch-adv.htm"
    "&r=1&p=1&f=G&l=50&d=PTXT&S1=";
constexpr const char* kListFile = "list0.txt";
constexpr std::string_view kLineBreak = "\r\n";
// The fields of CITING read for every row.
const FieldName kPatnrField("PATNR");
const FieldName kTcField("TC");
const FieldName kCitingField("CITING");

// Copies a short part of a URL (a patent number, a field part) and returns
// the end of the copy.
inline char* CopyPart(char* to, std::string_view part) {
  CopyShort(to, part.data(), part.size());
  return to + part.size();
}

// Makes `url`, which holds the server and the query prefix in its first
// `prefix` bytes, long enough for a URL of `length` bytes, and returns where
// the number's parts go. `url` only grows (one length check instead of one
// per part): bytes after `length` are left from a longer URL before it.
inline char* NumberPartsAt(size_t prefix, size_t length, Text* url) {
  if (url->size() < length) url->resize(length);
  return url->data() + prefix;
}

// Builds the URL after the prefix and returns its length. Inlined into the
// two forms, so that the fixed parts are written at a known size, which
// takes no call.
inline size_t QueryInto(size_t prefix, std::string_view number, std::string_view field_part,
                        std::string_view result_part, Text* url) {
  const size_t length = prefix + 3 * number.size() + field_part.size() + result_part.size();
  char* at = NumberPartsAt(prefix, length, url);
  at = CopyPart(at, number);
  at = CopyPart(at, field_part);
  at = CopyPart(at, number);
  at = CopyPart(at, result_part);
  CopyPart(at, number);
  return length;
}

size_t ReferenceQueryInto(size_t prefix, std::string_view number, Text* url) {
  return QueryInto(prefix, number, ".UREF.&OS=ref/", "&RS=REF/", url);
}

size_t PatentNumberQueryInto(size_t prefix, std::string_view number, Text* url) {
  return QueryInto(prefix, number, ".PN.&OS=pn/", "&RS=PN/", url);
}

// The part every URL begins with.
Text QueryPrefix(const std::string& server) {
  Text url(server);
  url.append(kQueryPrefix);
  return url;
}

}  // namespace

Text ReferenceQuery(const std::string& server, const Text& number) {
  Text url = QueryPrefix(server);
  url.resize(ReferenceQueryInto(url.size(), number, &url));
  return url;
}

Text PatentNumberQuery(const std::string& server, const Text& number) {
  Text url = QueryPrefix(server);
  url.resize(PatentNumberQueryInto(url.size(), number, &url));
  return url;
}

namespace {

// The URL of a line that QOutLine() writes.
std::string_view UrlOf(std::string_view line) { return line.substr(kLineBreak.size()); }

// Hands a QOUT of the current statement that could not write its line to
// list0.txt to the error handler; "Retry" writes what the file is still
// missing. `failed` is left ok.
bool SettleWrite(StepRunner& run, OutputChannel& output, Status* failed) {
  return run.Handle(std::exchange(*failed, Status()),
                    [&output] { return output.FlushAlternate(); });
}

}  // namespace

bool WriteUrlList(StepRunner& run, RunState& vars, WorkAreas& tables, OutputChannel& output,
                  FileFacilities& files, const std::string& server, RunObserver* observer) {
  const Number one = Number::Whole(1);
  // Each URL is built here, in the same storage, after the part they share;
  // the line break before it makes the storage the line QOUT writes.
  Text line(kLineBreak);
  line.append(QueryPrefix(server));
  const size_t prefix = line.size();
  // The error of a QOUT that could not write its line, until it is settled.
  Status failed;
  // QOUT of the URL line of the current statement, the first `length` bytes
  // of `line`; the observer hears the URL with the row it was written for.
  auto write_url_line = [&](size_t length) {
    const std::string_view written(line.data(), length);
    if (!output.QOutLine(written, &failed) && !SettleWrite(run, output, &failed)) return false;
    if (observer != nullptr) observer->UrlWritten(tables.RecNo(), UrlOf(written));
    return true;
  };

  if (!run.Step(142)) return false;
  tables.Select("2");
  if (!run.Do(143, [&] { return tables.GoTop(); })) return false;
  if (!run.Step(144)) return false;
  output.SetAlternate("on");
  if (!run.Step(145)) return false;
  files.FErase(kListFile);
  if (!run.Do(146, [&] { return output.SetAlternateFile(kListFile); })) return false;

  for (;;) {
    if (!run.Step(147)) return false;
    if (tables.Eof()) break;
    if (!run.Step(148)) return false;
    if (NumEqual(tables.FieldNumber(kTcField), one)) {
      if (!run.Step(149)) return false;
      const size_t length =
          ReferenceQueryInto(prefix, TrimView(tables.FieldView(kPatnrField)), &line);
      if (!write_url_line(length)) return false;
      if (!run.Do(150, [&] { return tables.Skip(); })) return false;
      continue;
    }
    if (!run.Step(152)) return false;
    vars.vtc = tables.FieldNumber(kTcField);
    if (!run.Step(153)) return false;
    vars.vpatnr = tables.FieldText(kPatnrField.name());
    if (!run.Step(154)) return false;
    vars.v1 = one;
    // A row whose count reads below 1 (a count too wide for TC whose store
    // was continued past the error) cannot start a row group: it is passed
    // over without a line, so the walk still reaches the end of the table.
    if (NumLess(vars.vtc, one)) {
      if (!run.Do(158, [&] { return tables.Skip(); })) return false;
      continue;
    }
    for (;;) {
      if (!run.Step(155)) return false;
      if (!NumLessEqual(vars.v1, vars.vtc) || tables.FieldView(kPatnrField) != vars.vpatnr ||
          tables.Eof()) {
        break;
      }
      if (!run.Step(156)) return false;
      const size_t length =
          PatentNumberQueryInto(prefix, TrimView(tables.FieldView(kCitingField)), &line);
      if (!write_url_line(length)) return false;
      if (!run.Step(157)) return false;
      vars.v1 = Add(vars.v1, one);
      if (!run.Do(158, [&] { return tables.Skip(); })) return false;
    }
    if (!run.Step(160)) return false;
  }

  if (!run.Step(162)) return false;
  failed = output.QOut();
  if (!failed.ok() && !SettleWrite(run, output, &failed)) return false;
  if (!run.Do(163, [&] { return output.SetAlternateFile(""); })) return false;
  return true;
}

}  // namespace citewalk
