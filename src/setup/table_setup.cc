#include "setup/table_setup.h"

#include "runtime/file_facilities.h"
#include "runtime/step_runner.h"
#include "setup/structure_table.h"
#include "tables/citing_table.h"
#include "tables/work_areas.h"

namespace citewalk {

namespace {

// One structure row: append, then FIELD_NAME, FIELD_TYPE and FIELD_LEN, at
// four consecutive statements from `first`.
bool StructureRow(StepRunner& run, WorkAreas& tables, int first, const char* name, const char* type,
                  int width) {
  return run.Do(first, [&] { return tables.Append(); }) &&
         run.Do(first + 1, [&] { return tables.Replace("FIELD_NAME", Text(name)); }) &&
         run.Do(first + 2, [&] { return tables.Replace("FIELD_TYPE", Text(type)); }) &&
         run.Do(first + 3, [&] { return tables.Replace("FIELD_LEN", Number::Whole(width)); });
}

bool Erase(StepRunner& run, FileFacilities& files, int statement, const char* file) {
  if (!run.Step(statement)) return false;
  files.FErase(file);
  return true;
}

// Deletes the table's file, creates it from temp and opens it again.
bool CreateFromTemp(StepRunner& run, WorkAreas& tables, FileFacilities& files, int first,
                    const char* name, const char* file) {
  return Erase(run, files, first, file) &&
         run.Do(first + 1, [&] { return CreateFromStructure(tables, name, "temp"); }) &&
         run.Do(first + 2, [&] { return tables.Use(name); });
}

// Selects the area, opens temp there and empties it.
bool ReuseTemp(StepRunner& run, WorkAreas& tables, int first, const char* area) {
  if (!run.Step(first)) return false;
  tables.Select(area);
  return run.Do(first + 1, [&] { return tables.Use("temp"); }) &&
         run.Do(first + 2, [&] { return tables.DeleteAll(); }) &&
         run.Do(first + 3, [&] { return tables.Pack(); });
}

}  // namespace

bool SetUpTables(StepRunner& run, WorkAreas& tables, FileFacilities& files) {
  // The line table, area 1.
  if (!Erase(run, files, 38, "temp.dbf")) return false;
  if (!run.Do(39, [&] { return CreateStructureTable(tables, "temp"); })) return false;
  if (!StructureRow(run, tables, 40, "line", "c", 999)) return false;
  if (!CreateFromTemp(run, tables, files, 44, "data", "data.dbf")) return false;
  // The citation table, area 2.
  if (!ReuseTemp(run, tables, 48, "2")) return false;
  int statement = 52;
  for (const citing_table::StructureRow& row : citing_table::kStructure) {
    if (!StructureRow(run, tables, statement, row.name, row.type, row.width)) return false;
    statement += 4;
  }
  if (!CreateFromTemp(run, tables, files, 64, "citing", "citing.dbf")) return false;
  // The cited list table, area 3, loaded from list.txt.
  if (!ReuseTemp(run, tables, 68, "3")) return false;
  if (!StructureRow(run, tables, 72, "patnr", "c", 15)) return false;
  if (!CreateFromTemp(run, tables, files, 76, "cited", "cited.dbf")) return false;
  return run.Do(79, [&] { return tables.AppendFromText("list.txt"); });
}

}  // namespace citewalk
