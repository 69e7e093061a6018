// PLACEHOLDER: to be replaced by the real page analysis.
#include "analysis/page_analysis.h"
namespace citewalk {
bool AnalysePages(BatchRun&) { return true; }
}  // namespace citewalk
