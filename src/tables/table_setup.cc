// PLACEHOLDER: to be replaced by the real table set-up.
#include "tables/table_setup.h"
namespace citewalk {
bool SetUpTables(BatchRun&) { return true; }
}  // namespace citewalk
