#include "urllist/url_list_writer.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "runtime/file_facilities.h"
#include "runtime/run_observer.h"
#include "runtime/run_state.h"
#include "runtime/step_runner.h"
#include "tables/citing_table.h"
#include "tables/work_areas.h"
#include "text/text.h"
#include "urllist/output_channel.h"
#include "vector/short_moves.h"

namespace citewalk {

namespace {

constexpr std::string_view kQueryPrefix =
    "/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2Fsearch-adv.htm"
    "&r=1&p=1&f=G&l=50&d=PTXT&S1=";
constexpr const char* kListFile = "list0.txt";
constexpr std::string_view kLineBreak = "\r\n";
// The fields of CITING read for every row.
const FieldName kPatnrField(citing_table::kPatnr);
const FieldName kTcField(citing_table::kTc);
const FieldName kCitingField(citing_table::kCiting);
// The 1 the row group's count starts at and steps by, as Number::Whole(1)
// makes it, known where it is added.
constexpr Number kOne{.is_whole = true, .whole = 1};

// Every part of a URL after the prefix (a patent number, a field part) is
// stored with one move of this many bytes: what the move puts after the part
// is overwritten by the next part, or lies past the end of the URL.
constexpr size_t kPartRoom = 16;

// A part of a URL in the first `size` bytes of a move's worth.
struct Part {
  char bytes[kPartRoom];
  size_t size;
};

constexpr Part FixedPart(std::string_view text) {
  Part part{};
  for (size_t i = 0; i < text.size(); ++i) part.bytes[i] = text[i];
  part.size = text.size();
  return part;
}

// The fixed parts of the two URL forms.
constexpr Part kReferenceField = FixedPart(".UREF.&OS=ref/");
constexpr Part kReferenceResult = FixedPart("&RS=REF/");
constexpr Part kNumberField = FixedPart(".PN.&OS=pn/");
constexpr Part kNumberResult = FixedPart("&RS=PN/");

// How many of the kPartRoom bytes at `bytes` come before their trailing
// blanks.
inline size_t KeptOfPart(const char* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t low;
    uint64_t high;
    std::memcpy(&low, bytes, 8);
    std::memcpy(&high, bytes + 8, 8);
    return high != kEightBlanks ? 8 + KeptOfEight(high) : KeptOfEight(low);
  } else {
    return TrimView(std::string_view(bytes, kPartRoom)).size();
  }
}

// The patent number a field of at most kPartRoom bytes holds, its bytes
// without the trailing blanks, as a part: the field is moved into blanks and
// trimmed there, without a loop. False for a wider field.
inline bool NumberPart(std::string_view field, Part* number) {
  if (field.size() > kPartRoom) return false;
  FillBlanks(number->bytes, kPartRoom);
  CopyShort(number->bytes, field.data(), field.size());
  number->size = KeptOfPart(number->bytes);
  return true;
}

inline char* PutPart(char* at, const Part& part) {
  std::memcpy(at, part.bytes, kPartRoom);
  return at + part.size;
}

inline char* PutBytes(char* at, std::string_view bytes) {
  std::memcpy(at, bytes.data(), bytes.size());
  return at + bytes.size();
}

// The room a URL line built of parts takes after its prefix: the number
// three times and the two fixed parts, each at most a part long, and the
// last move's overhang.
constexpr size_t kPartsRoom = 6 * kPartRoom;

// QueryInto() for a field wider than a part (one of another table than the
// run's own): the number is copied as long as it is, and `url` is made long
// enough for it. Out of line, so that the usual way stays small.
[[gnu::noinline]] size_t WideQueryInto(size_t prefix, std::string_view field,
                                       const Part& field_part, const Part& result_part, Text* url) {
  const std::string_view number = TrimView(field);
  const size_t length = prefix + 3 * number.size() + field_part.size + result_part.size;
  if (url->size() < length + kPartRoom) url->resize(length + kPartRoom);
  char* at = url->data() + prefix;
  at = PutBytes(at, number);
  at = PutPart(at, field_part);
  at = PutBytes(at, number);
  at = PutPart(at, result_part);
  PutBytes(at, number);
  return length;
}

// Builds the URL's parts after the first `prefix` bytes of `url` (the line
// break, the server and the query prefix), the number of `field` three
// times, and returns the line's length. `url` holds at least kPartsRoom
// bytes after the prefix, and only grows: bytes after the line are left
// from a longer one.
inline size_t QueryInto(size_t prefix, std::string_view field, const Part& field_part,
                        const Part& result_part, Text* url) {
  Part number;
  if (!NumberPart(field, &number)) {
    return WideQueryInto(prefix, field, field_part, result_part, url);
  }
  char* at = url->data() + prefix;
  at = PutPart(at, number);
  at = PutPart(at, field_part);
  at = PutPart(at, number);
  at = PutPart(at, result_part);
  PutPart(at, number);
  return prefix + 3 * number.size + field_part.size + result_part.size;
}

// True when the two texts hold the same bytes; texts of 8 to 16 bytes (the
// patent number fields) are compared as two overlapping words.
inline bool SameBytes(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  if (n < 8 || n > 16) return a == b;
  uint64_t a_head;
  uint64_t a_tail;
  uint64_t b_head;
  uint64_t b_tail;
  std::memcpy(&a_head, a.data(), 8);
  std::memcpy(&a_tail, a.data() + n - 8, 8);
  std::memcpy(&b_head, b.data(), 8);
  std::memcpy(&b_tail, b.data() + n - 8, 8);
  return ((a_head ^ b_head) | (a_tail ^ b_tail)) == 0;
}

// The prefix and the parts of a URL, without the line break before it.
Text Query(const std::string& server, std::string_view number, const Part& field_part,
           const Part& result_part) {
  Text url(server);
  url.append(kQueryPrefix);
  const size_t prefix = url.size();
  url.resize(prefix + kPartsRoom);
  url.resize(QueryInto(prefix, number, field_part, result_part, &url));
  return url;
}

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

Text ReferenceQuery(const std::string& server, std::string_view number) {
  return Query(server, number, kReferenceField, kReferenceResult);
}

Text PatentNumberQuery(const std::string& server, std::string_view number) {
  return Query(server, number, kNumberField, kNumberResult);
}

bool WriteUrlList(StepRunner& run, RunState& vars, WorkAreas& tables, OutputChannel& output,
                  FileFacilities& files, const std::string& server, RunObserver* observer) {
  // Each URL is built here, in the same storage, after the part they share;
  // the line break before it makes the storage the line QOUT writes.
  Text line(kLineBreak);
  line.append(server);
  line.append(kQueryPrefix);
  const size_t prefix = line.size();
  line.resize(prefix + kPartsRoom);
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
    if (NumEqual(tables.FieldNumber(kTcField), kOne)) {
      if (!run.Step(149)) return false;
      const size_t length = QueryInto(prefix, tables.FieldView(kPatnrField), kReferenceField,
                                      kReferenceResult, &line);
      if (!write_url_line(length)) return false;
      if (!run.Do(150, [&] { return tables.Skip(); })) return false;
      continue;
    }
    if (!run.Step(152)) return false;
    vars.vtc = tables.FieldNumber(kTcField);
    if (!run.Step(153)) return false;
    vars.vpatnr = tables.FieldText(kPatnrField.name());
    if (!run.Step(154)) return false;
    vars.v1 = kOne;
    // A row whose count reads below 1 (a count too wide for TC whose store
    // was continued past the error) cannot start a row group: it is passed
    // over without a line, so the walk still reaches the end of the table.
    if (NumLess(vars.vtc, kOne)) {
      if (!run.Do(158, [&] { return tables.Skip(); })) return false;
      continue;
    }
    for (;;) {
      if (!run.Step(155)) return false;
      if (!NumLessEqual(vars.v1, vars.vtc) ||
          !SameBytes(tables.FieldView(kPatnrField), vars.vpatnr) || tables.Eof()) {
        break;
      }
      if (!run.Step(156)) return false;
      const size_t length =
          QueryInto(prefix, tables.FieldView(kCitingField), kNumberField, kNumberResult, &line);
      if (!write_url_line(length)) return false;
      if (!run.Step(157)) return false;
      vars.v1 = Add(vars.v1, kOne);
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
