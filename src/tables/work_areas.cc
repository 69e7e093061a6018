/*
 * Keeps a fixed set of work areas, at most one open table in each, and runs the table commands on
 * the current one. Opening or creating a table first closes the one in the current area, then
 * Install() puts the new one there under an alias and a fresh serial. The area itself holds the
 * found flag and the last search condition, and both end with its table. Failures come back as a
 * Status that gathers call levels, innermost first, on its way out.
 */
#include "tables/work_areas.h"

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "tables/dbf_table.h"
#include "tables/field_value.h"
#include "tables/table_errors.h"
#include "tables/text_load.h"

namespace citewalk {

namespace {

constexpr int kAreaCount = WorkAreas::kSelectableAreas;

// Serials of the tables installed in any work areas, so that a FieldName
// never takes one table for another.
std::atomic<uint64_t> tables_installed{0};

// Folds only the ASCII letters a to z, whatever the locale; other bytes, accented letters
// included, stay as they are.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

// Field names are kept upper case.
int WorkAreas::FindField(const DbfTable* table, std::string_view name) {
  if (table == nullptr) return -1;
  const std::vector<FieldDef>& fields = table->fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& stored = fields[i].name;
    if (stored.size() != name.size()) continue;
    // The sizes are equal by now, so the comparison stays inside both strings.
    if (std::memcmp(stored.data(), name.data(), name.size()) == 0) {
      return static_cast<int>(i);  // written in upper case
    }
    size_t k = 0;
    while (k < name.size()) {
      // Only the name asked for is folded: "Name" turns into NAME byte by byte and meets a stored
      // NAME, while a lower-case letter in a stored name would not match here.
      char c = name[k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != stored[k]) break;
      ++k;
    }
    if (k == name.size()) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// The file of a table: ".dbf" is added to a name without an extension.
std::string TableFileName(const std::string& name) {
  return platform::WithDefaultExtension(name, ".dbf");
}

// The alias: the file name without directory and extension, upper-cased.
std::string AliasOf(const std::string& file) {
  size_t base = file.find_last_of("/\\");
  base = base == std::string::npos ? 0 : base + 1;
  // The search starts at the base name, so a dot in a directory does not count, and the first dot
  // found ends the alias: data.1/links.old.dbf gives LINKS.
  size_t dot = file.find('.', base);
  return Upper(file.substr(base, dot == std::string::npos ? std::string::npos : dot - base));
}

void AddLevels(Status& status, std::initializer_list<const char*> levels) {
  for (const char* level : levels) status.Within(level);
}

// Adds the call levels (innermost first) to a failed or cancelled status;
// an ok one passes straight through.
inline Status WithLevels(Status status, std::initializer_list<const char*> levels) {
  if (!status.ok()) AddLevels(status, levels);
  return status;
}

Status Fail(RuntimeError error, std::initializer_list<const char*> levels) {
  return WithLevels(Status::Error(std::move(error)), levels);
}

}  // namespace

WorkAreas::WorkAreas() = default;

// A destructor has no status to return, so a write failure in this last close is dropped; a caller
// that needs it calls CloseAll() first.
WorkAreas::~WorkAreas() { (void)CloseAll(); }

void WorkAreas::SetCancelCheck(CancelCheck check) { cancel_ = std::move(check); }

// Takes effect in Install(), so a table already open is not switched over. A budget of 0 turns it
// off.
void WorkAreas::KeepInMemory(const std::string& alias, size_t budget) {
  memory_alias_ = Upper(alias);
  memory_budget_ = budget;
}

// Empties the area even when the table's close fails, so the failure is reported once and the area
// can be used again. Serial 0 stands for no table, as Install() counts from 1.
Status WorkAreas::CloseArea(Area& area, bool commit) {
  Status s;
  if (area.table) s = area.table->Close(commit);
  area.table.reset();
  area.serial = 0;
  area.alias.clear();
  area.found = false;
  area.has_condition = false;
  return s;
}

void WorkAreas::Install(std::unique_ptr<DbfTable> table) {
  Area& area = Current();
  area.alias = AliasOf(table->file_name());
  // Has to come before the move below, which leaves `table` null.
  if (memory_budget_ > 0 && area.alias == memory_alias_) table->KeepInMemory(memory_budget_);
  area.table = std::move(table);
  area.serial = ++tables_installed;
  area.found = false;
  area.has_condition = false;
}

Status WorkAreas::Create(const std::string& name, std::vector<FieldDef> fields) {
  // The old table goes first: if its close fails, nothing is created. The area is left empty then,
  // and also when the creation fails.
  Status s = CloseArea(Current());
  if (!s.ok()) return WithLevels(s, {"__DBCREATE"});
  std::unique_ptr<DbfTable> table;
  s = DbfTable::Create(TableFileName(name), std::move(fields), &table);
  if (!s.ok()) return WithLevels(s, {"__DBCREATE"});
  Install(std::move(table));
  return Status::Ok();
}

Status WorkAreas::CreateFrom(const std::string& name, const std::string& source,
                             FieldsFromTable fields_from) {
  // Closing comes before the source is opened because a table's file is held exclusively, and the
  // source may be the very table this area had open.
  Status s = CloseArea(Current());
  if (!s.ok()) return WithLevels(s, {"__DBCREATE"});
  std::unique_ptr<DbfTable> defining;
  s = DbfTable::Open(TableFileName(source), &defining);
  if (!s.ok()) return WithLevels(s, {"DBUSEAREA", "__DBCREATE"});
  std::vector<FieldDef> fields;
  s = fields_from(*defining, &fields);
  // The defining table is closed whether or not its fields could be used, and before the new file
  // is created. A failure of fields_from outranks one of this close.
  Status closed = defining->Close();
  if (s.ok()) s = closed;
  if (!s.ok()) return WithLevels(s, {"__DBCREATE"});
  // An empty list defines no table: DbfTable::Create() refuses it.
  std::unique_ptr<DbfTable> table;
  s = DbfTable::Create(TableFileName(name), std::move(fields), &table);
  if (!s.ok()) return WithLevels(s, {"__DBCREATE"});
  Install(std::move(table));
  return Status::Ok();
}

Status WorkAreas::Use(const std::string& name) {
  Status s = CloseArea(Current());
  if (!s.ok()) return WithLevels(s, {"DBUSEAREA"});
  std::unique_ptr<DbfTable> table;
  s = DbfTable::Open(TableFileName(name), &table);
  if (!s.ok()) return WithLevels(s, {"DBUSEAREA"});
  Install(std::move(table));
  return Status::Ok();
}

void WorkAreas::SelectByText(std::string_view area) {
  if (!area.empty() && area[0] >= '0' && area[0] <= '9') {
    int number = 0;
    // Reading stops once the number reaches 1000, so it cannot overflow: 123456 is read as 1234.
    // Whatever follows the digits is ignored, so 2X selects area 2.
    for (size_t i = 0; i < area.size() && area[i] >= '0' && area[i] <= '9' && number < 1000; ++i) {
      number = number * 10 + (area[i] - '0');
    }
    // A number out of range, 0 included, leaves the selection as it was, without an error.
    if (number >= 1 && number <= kAreaCount) current_ = number;
    return;
  }
  std::string alias = Upper(Trim(LTrim(area)));
  // The loop runs to the end, so of two areas with the same alias the higher-numbered one is
  // selected. An unknown alias changes nothing.
  for (int i = 0; i < kAreaCount; ++i) {
    if (areas_[i].table && areas_[i].alias == alias) current_ = i + 1;
  }
}

int WorkAreas::current_area() const { return current_; }

bool WorkAreas::Used() const { return Current().table != nullptr; }

Status WorkAreas::AppendWithoutTable() { return Fail(WorkareaNotInUse("DBAPPEND"), {"DBAPPEND"}); }

// The look-up itself is a function of its own, so that the check before it
// stays small enough to be inlined where a field is read or stored.
int WorkAreas::LookUpField(const DbfTable* table, uint64_t serial, const FieldName& field) {
  // A miss is remembered as -1 just like a hit. The serial ties the answer to one table, since the
  // next one installed gets another number.
  field.index_ = FindField(table, field.name_);
  field.table_serial_ = serial;
  return field.index_;
}

// A store names the field as written when it fails.
Status WorkAreas::StoreText(const FieldName& field, std::string_view value) {
  const int index = IndexOf(field);
  // FindField() gives -1 without a table too, so past this check the table pointer can be used.
  if (index < 0) return Status::Error(VariableDoesNotExist(Upper(field.name())));
  DbfTable* table = Current().table.get();
  if (table->fields()[static_cast<size_t>(index)].type != 'C') {
    return Status::Error(DataTypeError(Upper(field.name())));
  }
  table->SetFieldBytes(index, value);
  return Status::Ok();
}

Status WorkAreas::StoreNumber(const FieldName& field, const Number& value) {
  const int index = IndexOf(field);
  if (index < 0) return Status::Error(VariableDoesNotExist(Upper(field.name())));
  DbfTable* table = Current().table.get();
  const FieldDef& def = table->fields()[static_cast<size_t>(index)];
  if (def.type != 'N') return Status::Error(DataTypeError(Upper(field.name())));
  return PutNumber(*table, index, def, value);
}

Status WorkAreas::NumberTooWide(const FieldDef& def) {
  return Status::Error(DataWidthError(def.name));
}

// The FieldName lives for this call only, so its look-up is not kept; repeated stores do better
// with one FieldName passed to StoreText().
Status WorkAreas::Replace(std::string_view field, std::string_view value) {
  return StoreText(FieldName(field), value);
}

Status WorkAreas::Replace(std::string_view field, const Number& value) {
  return StoreNumber(FieldName(field), value);
}

Status WorkAreas::DeleteAll() {
  Area& area = Current();
  if (!area.table) return Fail(WorkareaNotInUse("DBEVAL"), {"DBEVAL"});
  // Cleared before the work starts, so the flag is down even when the deletion fails.
  area.found = false;
  return WithLevels(area.table->DeleteAll(), {"DBEVAL"});
}

Status WorkAreas::Pack() {
  Area& area = Current();
  if (!area.table) return Fail(WorkareaNotInUse("__DBPACK"), {"__DBPACK"});
  area.found = false;
  return WithLevels(area.table->Pack(), {"__DBPACK"});
}

Status WorkAreas::CloseAll(bool scratch_deleted_next) {
  Status first;
  for (auto& area : areas_) {
    // Worked out before CloseArea() clears the alias. Only a table under the memory alias can be
    // closed with commit false, and only when the caller passes scratch_deleted_next.
    bool scratch = memory_budget_ > 0 && area.table && area.alias == memory_alias_;
    Status s = CloseArea(area, !(scratch_deleted_next && scratch));
    // The loop goes on after a failure so that every area is emptied; the first failure is the one
    // returned.
    if (first.ok() && !s.ok()) first = s;
  }
  current_ = 1;
  return WithLevels(first, {"DBCLOSEALL"});
}

Status WorkAreas::AppendFromText(const std::string& file_name) {
  Area& area = Current();
  if (!area.table) return Fail(WorkareaNotInUse("__DBSDF"), {"__DBSDF"});
  uint32_t before = area.table->record_count();
  bool cancelled = false;
  Status s = LoadText(file_name, *area.table, cancel_, &cancelled);
  // Compared by count rather than by status: a load that failed or was cancelled part way has
  // still changed the table if it added records.
  if (area.table->record_count() != before) area.found = false;
  if (cancelled) return Status::Cancelled({CallLevel{"__DBSDF", 0}});
  return WithLevels(s, {"__DBSDF"});
}

Status WorkAreas::GoTop() {
  Area& area = Current();
  if (!area.table) return Fail(WorkareaNotInUse("DBGOTOP"), {"DBGOTOP"});
  area.found = false;
  return WithLevels(area.table->GoTo(1), {"DBGOTOP"});
}

Status WorkAreas::SkipWithoutTable() { return Fail(WorkareaNotInUse("DBSKIP"), {"DBSKIP"}); }

bool WorkAreas::Found() const { return Current().found; }

uint32_t WorkAreas::RecNo() const {
  const Area& area = Current();
  return area.table ? area.table->recno() : 0;
}

uint32_t WorkAreas::RecordCount(int area) const {
  // Areas are numbered from 1 and the array from 0, so area 1 is areas_[0]; any other number
  // counts as an empty area.
  if (area < 1 || area > kAreaCount) return 0;
  const Area& held = areas_[area - 1];
  return held.table ? held.table->record_count() : 0;
}

Status WorkAreas::Search(Area& area, uint32_t first, const char* operation) {
  DbfTable& table = *area.table;
  const int index = area.field_index;
  if (index < 0) {
    // An unknown field is reported only after the table has moved to `first`; if that move fails,
    // its own error is returned instead.
    Status s = table.GoTo(first);
    if (s.ok()) {
      s = Status::Error(VariableDoesNotExist(area.field));
      // This level carries the statement of the Locate() and goes in before the operation's,
      // because levels are kept innermost first.
      s.error().levels.push_back(CallLevel{"(b)CITEWALK", area.statement});
    }
    return WithLevels(s, {operation});
  }
  bool cancelled = false;
  Status s = table.SeekFrom(first, index, area.needle, cancel_, &cancelled);
  if (!s.ok()) return WithLevels(s, {operation});
  if (cancelled) return Status::Cancelled({CallLevel{operation, 0}});
  // Reached only when the search ran its course: the table then stands on the match, or at end of
  // file when there was none. A failure or a cancel leaves the flag as the caller set it.
  area.found = !table.eof();
  return s;
}

Status WorkAreas::Locate(std::string_view needle, std::string_view field, int statement) {
  Area& area = Current();
  if (!area.table) return Fail(WorkareaNotInUse("__DBLOCATE"), {"__DBLOCATE"});
  // The condition is stored before the search and stays when the search fails or is cancelled. Its
  // field_index counts in this table's field list, so it must not outlive the table; CloseArea()
  // and Install() both drop it.
  area.has_condition = true;
  area.needle = needle;
  area.field = Upper(field);
  // An unknown field gives -1 here and is not refused yet; Search() raises the error.
  area.field_index = area.table->FieldIndex(area.field);
  area.statement = statement;
  area.found = false;
  return Search(area, 1, "__DBLOCATE");
}

// With a table but no condition there is nothing to look for, so this succeeds and moves nothing.
Status WorkAreas::ContinueWithoutCondition() const {
  if (!Current().table) return Fail(WorkareaNotInUse("__DBCONTINUE"), {"__DBCONTINUE"});
  return Status::Ok();
}

Text WorkAreas::FieldText(std::string_view field) const { return Text(FieldView(field)); }

std::string_view WorkAreas::FieldView(std::string_view field) const {
  return FieldView(FieldName(field));
}

std::string_view WorkAreas::FieldKept(std::string_view field) const {
  return FieldKept(FieldName(field));
}

Number WorkAreas::FieldNumber(std::string_view field) const {
  return FieldNumber(FieldName(field));
}

Number WorkAreas::FieldNumber(const FieldName& field) const {
  const int index = IndexOf(field);
  // A read has no status to return: a missing field or table gives a default Number, where
  // StoreNumber() reports an error.
  if (index < 0) return Number();
  const DbfTable& table = *Current().table;
  const FieldDef& def = table.fields()[static_cast<size_t>(index)];
  return ReadNumericField(table.FieldBytes(index), def.decimals);
}

}  // namespace citewalk
