// PLACEHOLDER: to be replaced by the real list finishing.
#include "passes/list_finishing.h"
namespace citewalk {
bool FinishUrlList(BatchRun&) { return true; }
}  // namespace citewalk
