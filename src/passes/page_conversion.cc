// PLACEHOLDER: to be replaced by the real page conversion.
#include "passes/page_conversion.h"
namespace citewalk {
bool ConvertPages(BatchRun&) { return true; }
}  // namespace citewalk
