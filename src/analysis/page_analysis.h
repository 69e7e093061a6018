// Page analysis (statements 81 to 139): for each page number from 1 while it
// is <= N2, the line table is emptied and loaded from p<n>.txt, and the page
// is classified (no match, single document, results list); the searched
// patent number, the reported count and each citing number go into rows of
// the citation table. Ends with area 1 current. Returns false when the run
// ended ("Quit" or cancel). An observer, when given, hears each page's
// findings (run_observer.h).
#ifndef CITEWALK_ANALYSIS_PAGE_ANALYSIS_H_
#define CITEWALK_ANALYSIS_PAGE_ANALYSIS_H_

namespace citewalk {

class RunObserver;
class StepRunner;
class WorkAreas;
struct RunState;

bool AnalysePages(StepRunner& run, RunState& vars, WorkAreas& tables,
                  RunObserver* observer = nullptr);

}  // namespace citewalk

#endif  // CITEWALK_ANALYSIS_PAGE_ANALYSIS_H_
