// The table layer: work areas 1 to 3 holding DBF tables, and the current area.
//
// Every operation acts on the current area. Operations that can fail return
// a Status whose RuntimeError carries the subsystem, codes, file or
// operation, OS code, the permitted choices and the runtime levels
// (innermost first, e.g. {"DBUSEAREA"} or {"DBUSEAREA", "__DBCREATE"}). The
// caller (a phase, through StepRunner::Do) hands errors to the default error handler:
//   - retrying means calling the same operation again;
//   - a default means the operation has already given up with its failure
//     result (e.g. a field already holds asterisks after a data width error);
//   - an open refused with OS code 32 (held by another program, or a file
//     that cannot be opened for writing) is reported like any other error;
//     the handler lets it fail quietly. A refused text file is reported too
//     (subsystem "SDF"), and the handler does not keep quiet about it.
// An operation in an area without a table fails with "Workarea not in use"
// (a field store: "Variable does not exist").
// Long operations (text load, locate, continue) poll the cancel check and
// return Status::Cancelled with their level when it fires; delete-all is
// immediate and pack runs to its end. The tables are then still consistent
// and CloseAll() leaves complete files.
#ifndef CITEWALK_TABLES_WORK_AREAS_H_
#define CITEWALK_TABLES_WORK_AREAS_H_

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/runtime_error.h"
#include "tables/dbf_table.h"
#include "tables/field_value.h"
#include "text/text.h"

namespace citewalk {

// A field named in the code: the name as written, which errors report, and
// the index it was found at in the table an area held then. A statement run
// once per row looks the name up again only when the area holds another
// table than at its last use.
//
// The names are constants of the phases that use them, shared by every
// WorkAreas of the process, so the remembered index belongs to WorkAreas
// alone (only it writes it) and is kept true by the table serials: every
// table installed in any WorkAreas gets a serial never given before, and a
// table's fields do not change while it is open, so an index remembered
// with a table's serial is that table's index for good. The sanitizer
// build checks this at every use of a remembered index.
class FieldName {
 public:
  explicit constexpr FieldName(std::string_view name) : name_(name) {}
  std::string_view name() const { return name_; }

 private:
  friend class WorkAreas;
  std::string_view name_;
  mutable uint64_t table_serial_ = 0;  // 0: not looked up yet
  mutable int index_ = -1;
};

// Returns true when the run has been cancelled; polled regularly.
using CancelCheck = std::function<bool()>;

class WorkAreas {
 public:
  WorkAreas();
  ~WorkAreas();
  WorkAreas(const WorkAreas&) = delete;
  WorkAreas& operator=(const WorkAreas&) = delete;

  void SetCancelCheck(CancelCheck check);
  // The table with this alias, whenever it is created or opened, keeps its
  // records in memory up to `budget` bytes (DbfTable::KeepInMemory): for a
  // scratch table that nothing else reads while the run holds it.
  void KeepInMemory(const std::string& alias, size_t budget);

  // __DBCREATE of `name` with `fields` (their offsets filled in here).
  Status Create(const std::string& name, std::vector<FieldDef> fields);
  // Reads from the open table `source` the fields of a table it defines;
  // an empty list when it defines none.
  using FieldsFromTable = Status (*)(DbfTable& source, std::vector<FieldDef>* fields);
  // __DBCREATE of `name` from the table `source`: the current area's table
  // is closed, `source` is opened (without an alias), read by `fields_from`
  // and closed, and `name` is created with those fields, in the current
  // area. Fields that define no table: the "Create error" of `name`.
  Status CreateFrom(const std::string& name, const std::string& source,
                    FieldsFromTable fields_from);
  // DBUSEAREA in the current area, exclusive, read-write.
  Status Use(const std::string& name);
  // DBSELECTAREA by a text: one that begins with a digit names the area.
  void Select(std::string_view area) {
    // The run names its areas by one digit: that case is settled here.
    if (area.size() == 1 && area[0] >= '1' && area[0] <= '0' + kSelectableAreas) {
      current_ = area[0] - '0';
      return;
    }
    SelectByText(area);
  }
  static constexpr int kSelectableAreas = 3;
  int current_area() const;
  // True when the current area holds a table.
  bool Used() const;

  Status Append();  // DBAPPEND; inline, as a results page appends a row per row line
  Status Replace(std::string_view field, std::string_view value);
  Status Replace(std::string_view field, const Number& value);
  // The stores of a row, once per field and row: the usual case (the field
  // found before, of the right type) is settled inline.
  Status Replace(const FieldName& field, std::string_view value);
  Status Replace(const FieldName& field, const Number& value);
  Status DeleteAll();  // DBEVAL of DBDELETE over all records
  Status Pack();       // __DBPACK
  // DBCLOSEALL: closes all areas (writing pending records and headers,
  // committing written files to the disk), area 1 current. Tries every area
  // even after a failure and returns the first error. `scratch_deleted_next`:
  // the file of the table kept in memory is deleted right after, so it is
  // closed complete but not committed.
  Status CloseAll(bool scratch_deleted_next = false);

  // __DBSDF append of a text file, one record per CR LF line.
  Status AppendFromText(const std::string& file_name);

  Status GoTop();  // DBGOTOP
  Status Skip();   // DBSKIP 1
  bool Eof() const {
    const Area& area = Current();
    return !area.table || area.table->eof();
  }
  bool Found() const;
  // The current record number of the current area (record count + 1 at the
  // end-of-file position), and the record count of area 1 to 3; 0 for an
  // area without a table.
  uint32_t RecNo() const;
  uint32_t RecordCount(int area) const;
  // __DBLOCATE by `needle $ LINE`-style condition on the character field
  // `field`; `statement` is where the condition is written (for "(b)" levels).
  Status Locate(std::string_view needle, std::string_view field, int statement);
  // __DBCONTINUE.
  Status Continue() {
    Area& area = Current();
    // Only an area holding a table has a condition.
    if (!area.has_condition) return ContinueWithoutCondition();
    area.found = false;
    if (area.table->eof()) return Status::Ok();
    return Search(area, area.table->recno() + 1, "__DBCONTINUE");
  }

  // Field values of the current record of the current area; blank (or 0)
  // at the end-of-file position. Unknown field or empty area: empty text / 0.
  Text FieldText(std::string_view field) const;
  // The same bytes in place: valid until the next operation on the tables.
  std::string_view FieldView(std::string_view field) const;
  // The same without trailing blanks, read in place even when the record is
  // held in memory without them.
  std::string_view FieldKept(std::string_view field) const;
  Number FieldNumber(std::string_view field) const;
  // The same for a field named in the code, looked up once per table; the
  // view inline, as the URL list reads two fields of every row.
  std::string_view FieldView(const FieldName& field) const {
    const int index = IndexOf(field);
    if (index < 0) return std::string_view();
    return Current().table->FieldBytes(index);
  }
  std::string_view FieldKept(const FieldName& field) const;
  Number FieldNumber(const FieldName& field) const;

 private:
  struct Area {
    std::unique_ptr<DbfTable> table;
    uint64_t serial = 0;  // of the table held; 0 without one
    std::string alias;
    bool found = false;
    // The condition of the last locate: `needle` $ `field`, stated at
    // `statement`. Only an area holding a table has one.
    bool has_condition = false;
    Text needle;
    std::string field;
    int field_index = -1;  // of `field` in the area's table; fields never change
    int statement = 0;
  };
  Area& Current() { return areas_[current_ - 1]; }
  const Area& Current() const { return areas_[current_ - 1]; }
  // Closes the area's table (if any) and clears its scan state.
  static Status CloseArea(Area& area, bool commit = true);
  // Puts a table freshly created or opened into the current area.
  void Install(std::unique_ptr<DbfTable> table);
  // Searches `area` from record `first` on with its condition.
  Status Search(Area& area, uint32_t first, const char* operation);
  Status ContinueWithoutCondition() const;
  // The index of `field` in the current area's table, or -1 (no table, no
  // such field). One check on the usual way: a name last looked up in the
  // table the area holds now. A name never looked up (serial 0, index -1)
  // matches an area without a table, which gives the same -1 as a look-up.
  int IndexOf(const FieldName& field) const {
    const Area& area = Current();
    if (field.table_serial_ == area.serial) {
      assert(field.index_ == FindField(area.table.get(), field.name_));
      return field.index_;
    }
    return LookUpField(area.table.get(), area.serial, field);
  }
  static int LookUpField(const DbfTable* table, uint64_t serial, const FieldName& field);
  // The index of the field called `name`, in any case, in `table`, or -1.
  static int FindField(const DbfTable* table, std::string_view name);
  // The stores and the continue the whole way, with every check and error.
  Status StoreText(const FieldName& field, std::string_view value);
  Status StoreNumber(const FieldName& field, const Number& value);
  static Status AppendWithoutTable();
  static Status SkipWithoutTable();
  // Stores `value` into the numeric field `def`, the field `index` of
  // `table`; the data width error when the number does not fit.
  Status PutNumber(DbfTable& table, int index, const FieldDef& def, const Number& value) {
    std::string_view bytes;
    const bool fits = number_text_.Format(value, def.width, def.decimals, &bytes);
    table.SetFieldBytes(index, bytes);
    return fits ? Status::Ok() : NumberTooWide(def);
  }
  // The data width error of a number stored into `def`.
  static Status NumberTooWide(const FieldDef& def);
  void SelectByText(std::string_view area);

  Area areas_[kSelectableAreas];

  int current_ = 1;
  CancelCheck cancel_;
  std::string memory_alias_;
  size_t memory_budget_ = 0;
  NumericFieldText number_text_;  // the last number stored, as field bytes
};

inline Status WorkAreas::Skip() {
  Area& area = Current();
  if (!area.table) return SkipWithoutTable();
  area.found = false;
  DbfTable& table = *area.table;
  if (table.eof()) return Status::Ok();
  Status s = table.GoTo(table.recno() + 1);
  if (!s.ok()) s.Within("DBSKIP");
  return s;
}

inline Status WorkAreas::Append() {
  Area& area = Current();
  if (!area.table) return AppendWithoutTable();
  area.found = false;
  Status s = area.table->AppendBlank();
  if (!s.ok()) s.Within("DBAPPEND");
  return s;
}

inline Status WorkAreas::Replace(const FieldName& field, std::string_view value) {
  const int index = IndexOf(field);
  if (index >= 0) {
    DbfTable& table = *Current().table;
    if (table.fields()[static_cast<size_t>(index)].type == 'C') {
      table.SetFieldBytes(index, value);
      return Status::Ok();
    }
  }
  return StoreText(field, value);
}

inline Status WorkAreas::Replace(const FieldName& field, const Number& value) {
  const int index = IndexOf(field);
  if (index >= 0) {
    DbfTable& table = *Current().table;
    const FieldDef& def = table.fields()[static_cast<size_t>(index)];
    if (def.type == 'N') return PutNumber(table, index, def, value);
  }
  return StoreNumber(field, value);
}

inline std::string_view WorkAreas::FieldKept(const FieldName& field) const {
  const int index = IndexOf(field);
  if (index < 0) return std::string_view();
  return Current().table->FieldKept(index);
}

}  // namespace citewalk

#endif  // CITEWALK_TABLES_WORK_AREAS_H_
