#include "analysis/page_analysis.h"

#include <string>

#include "analysis/page_markers.h"
#include "runtime/run_observer.h"
#include "runtime/run_state.h"
#include "runtime/step_runner.h"
#include "tables/citing_table.h"
#include "tables/work_areas.h"

namespace citewalk {

namespace {

// The parts of a line that are cut again at once are taken in place; only
// what a statement keeps becomes a text of its own.
const FieldName kLineField("LINE");
// The fields of CITING, stored once or three times per page.
const FieldName kPatnrField(citing_table::kPatnr);
const FieldName kTcField(citing_table::kTc);
const FieldName kCitingField(citing_table::kCiting);

// The page-number steps that end every branch: N1 := N1 + 1, then V1 as
// bare digits.
bool NextPageNumber(StepRunner& run, RunState& vars, int first_statement) {
  if (!run.Step(first_statement)) return false;
  vars.n1 = Add(vars.n1, Number::Whole(1));
  if (!run.Step(first_statement + 1)) return false;
  vars.v1_text = LTrim(Trim(Str(vars.n1)));
  return true;
}

// Locates the first line holding `needle`, from the first record.
bool LocateLine(StepRunner& run, WorkAreas& tables, int statement, const char* needle) {
  return run.Do(statement, [&] { return tables.Locate(needle, kLineField.name(), statement); });
}

// The number after the last "REF/" of the line after the marker line, up to
// the first double quote; one row with TC 1 and a blank CITING.
bool SingleDocument(StepRunner& run, RunState& vars, WorkAreas& tables, PageFindings* findings) {
  if (!run.Do(102, [&] { return tables.Skip(); })) return false;
  if (!run.Step(103)) return false;
  std::string_view line = tables.FieldView(kLineField);
  std::string_view vpatnr = SubstrView(line, Rat("REF/", line) + 4);
  if (!run.Step(104)) return false;
  vars.vpatnr = Substr(vpatnr, 1, At("\"", vpatnr) - 1);
  if (!run.Step(105)) return false;
  tables.Select("2");
  if (!run.Do(106, [&] { return tables.Append(); })) return false;
  if (!run.Do(107, [&] { return tables.Replace(kPatnrField, vars.vpatnr); })) return false;
  if (!run.Do(107, [&] { return tables.Replace(kTcField, Number::Whole(1)); })) return false;
  if (!run.Step(108)) return false;
  tables.Select("1");
  if (findings != nullptr) {
    findings->kind = PageKind::kSingleDocument;
    findings->patent = vars.vpatnr;
    findings->count = Number::Whole(1);
  }
  return NextPageNumber(run, vars, 109);
}

// For an observer: the row lines of the chain after the ones the rows loop
// took, walked the way that loop walks it (reading only). A failed move ends
// the count there.
uint32_t RestOfChain(WorkAreas& tables) {
  uint32_t rows = 0;
  while (!tables.Eof()) {
    if (!tables.Skip().ok()) break;
    ++rows;
    if (!tables.Continue().ok() || !tables.Continue().ok()) break;
  }
  return rows;
}

// For an observer: which of the forms a browser writes in place of the
// markers some line of the page holds, located the way the markers are
// (reading only). A failed locate ends the look there.
uint32_t RewrittenForms(WorkAreas& tables, int statement) {
  uint32_t seen = 0;
  uint32_t bit = 1;
  for (std::string_view form : kRewrittenForms) {
    if (!tables.Locate(form, kLineField.name(), statement).ok()) break;
    if (tables.Found()) seen |= bit;
    bit <<= 1;
  }
  return seen;
}

// The searched number and the reported count from the results line, then
// one row per row line of the chain, up to the count.
bool ResultsList(StepRunner& run, RunState& vars, WorkAreas& tables, PageFindings* findings) {
  if (!run.Do(113, [&] { return tables.GoTop(); })) return false;
  if (!LocateLine(run, tables, 115, kResultsMarker)) return false;
  if (findings != nullptr) findings->results_line = tables.Found();

  if (!run.Step(116)) return false;
  std::string_view line = tables.FieldView(kLineField);
  if (findings != nullptr) {
    findings->count_marker = At("</B>:", line) > 0;
    findings->patent_word = At("patent", line) > 1;
  }
  if (!run.Step(117)) return false;
  vars.vpatnr = ResultsLinePatent(line);
  if (!run.Step(118)) return false;
  if (!run.Step(119)) return false;
  vars.vtc_text = ResultsLineCountPart(line);
  if (!run.Step(120)) return false;
  vars.vtc_text = LTrim(Trim(vars.vtc_text));
  if (!run.Step(121)) return false;
  vars.vtc = Val(vars.vtc_text);

  if (!run.Step(122)) return false;
  vars.v2 = Number::Whole(1);
  if (!LocateLine(run, tables, 123, kRowMarker)) return false;
  if (findings != nullptr) findings->row_marker = tables.Found();
  uint32_t row_lines = 0;
  for (;;) {
    if (!run.Step(124)) return false;
    if (!NumLessEqual(vars.v2, vars.vtc) || tables.Eof()) break;
    if (!run.Do(125, [&] { return tables.Skip(); })) return false;
    ++row_lines;
    if (!run.Step(126)) return false;
    // The line without its padding gives the same parts when "</A>" stands
    // past its tenth byte: the part then starts within the kept bytes, and
    // no search below finds its byte among blanks. Otherwise the part
    // counts from the end of the padded field.
    std::string_view row_line = tables.FieldKept(kLineField);
    const int64_t end_tag = Rat("</A>", row_line);
    if (end_tag <= 10) row_line = tables.FieldView(kLineField);
    // A number written with commas in 10 bytes or more (the 8-digit
    // patents, "11,009,630") is taken whole, where the 10-byte cut would
    // find only the ">" of its "</A>"; only the other rows are cut.
    std::string_view long_number = RowLineLongNumber(row_line, end_tag);
    std::string_view vciting;
    if (long_number.empty()) vciting = SubstrView(row_line, end_tag - 10);
    if (!run.Step(127)) return false;
    if (long_number.empty()) vciting = SubstrView(vciting, At(">", vciting) + 1);
    if (!run.Step(128)) return false;
    if (long_number.empty()) {
      vars.vciting.assign(SubstrView(vciting, 1, At("<", vciting) - 1));
    } else {
      vars.vciting.assign(long_number);
    }
    if (!run.Step(129)) return false;
    std::erase(vars.vciting, ',');  // the thousands separators go, in place
    if (!run.Step(130)) return false;
    tables.Select("2");
    if (!run.Do(131, [&] { return tables.Append(); })) return false;
    // Three stores: a count too wide for TC fails only its own store.
    if (!run.Do(132, [&] { return tables.Replace(kPatnrField, vars.vpatnr); })) return false;
    if (!run.Do(132, [&] { return tables.Replace(kTcField, vars.vtc); })) return false;
    if (!run.Do(132, [&] { return tables.Replace(kCitingField, vars.vciting); })) return false;
    if (!run.Step(133)) return false;
    tables.Select("1");
    if (!run.Do(134, [&] { return tables.Continue(); })) return false;
    if (!run.Do(135, [&] { return tables.Continue(); })) return false;
    if (!run.Step(136)) return false;
    vars.v2 = Add(vars.v2, Number::Whole(1));
  }
  if (findings != nullptr) {
    findings->kind = PageKind::kResults;
    findings->patent = vars.vpatnr;
    findings->count_text = vars.vtc_text;
    findings->count = vars.vtc;
    findings->listed = row_lines + RestOfChain(tables);
  }
  return NextPageNumber(run, vars, 138);
}

// Loads page N1 into the emptied line table and handles it by its kind;
// `findings`, when given, gets what the branch found.
bool HandlePage(StepRunner& run, RunState& vars, WorkAreas& tables, PageFindings* findings) {
  if (!run.Do(85, [&] { return tables.DeleteAll(); })) return false;
  if (!run.Do(86, [&] { return tables.Pack(); })) return false;
  if (!run.Step(87)) return false;
  vars.v1a = "p" + vars.v1_text + ".txt";
  if (!run.Do(88, [&] { return tables.AppendFromText(vars.v1a); })) return false;
  if (findings != nullptr) findings->lines = tables.RecordCount(1);
  if (!run.Do(89, [&] { return tables.GoTop(); })) return false;

  if (!LocateLine(run, tables, 91, kNoMatchMarker)) return false;
  if (!run.Step(92)) return false;
  if (tables.Found()) {
    if (findings != nullptr) findings->kind = PageKind::kNoMatch;
    if (!run.Do(93, [&] { return tables.Skip(); })) return false;
    if (!NextPageNumber(run, vars, 94)) return false;
    return run.Step(96);
  }

  if (!run.Do(98, [&] { return tables.GoTop(); })) return false;
  if (!LocateLine(run, tables, 100, kSingleDocumentMarker)) return false;
  if (!run.Step(101)) return false;
  if (tables.Found()) {
    if (!SingleDocument(run, vars, tables, findings)) return false;
    return run.Step(111);
  }

  return ResultsList(run, vars, tables, findings);
}

// Loads page N1 into the emptied line table and handles it by its kind.
// An observer hears what the page gave once its branch has run.
bool AnalysePage(StepRunner& run, RunState& vars, WorkAreas& tables, RunObserver* observer) {
  if (observer == nullptr) return HandlePage(run, vars, tables, nullptr);
  PageFindings findings;
  findings.page = static_cast<int64_t>(vars.n1.AsDouble());
  findings.first_row = tables.RecordCount(2) + 1;
  if (!HandlePage(run, vars, tables, &findings)) return false;
  findings.rewritten = RewrittenForms(tables, 91);
  findings.rows = tables.RecordCount(2) - (findings.first_row - 1);
  observer->PageAnalysed(findings);
  return true;
}

}  // namespace

bool AnalysePages(StepRunner& run, RunState& vars, WorkAreas& tables, RunObserver* observer) {
  if (!run.Step(81)) return false;
  tables.Select("1");
  if (!run.Step(82)) return false;
  vars.v1_text = "1";
  if (!run.Step(83)) return false;
  vars.n1 = Val(vars.v1_text);
  for (;;) {
    if (!run.Step(84)) return false;
    if (!NumLessEqual(vars.n1, vars.n2)) break;
    if (!AnalysePage(run, vars, tables, observer)) return false;
  }
  return true;
}

}  // namespace citewalk
