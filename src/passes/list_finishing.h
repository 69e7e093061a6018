// URL list finishing (statements 165 to 189): list0.txt is copied to
// list2.txt; its first 10 bytes lose every CR LF pair and then every LF and
// their trailing blanks, the rest follows in 512-byte chunks, the last one
// without its trailing blanks. Returns false when the run ended (cancel).
#ifndef CITEWALK_PASSES_LIST_FINISHING_H_
#define CITEWALK_PASSES_LIST_FINISHING_H_

namespace citewalk {

class FileFacilities;
class StepRunner;
struct RunState;

bool FinishUrlList(StepRunner& run, RunState& vars, FileFacilities& files);

}  // namespace citewalk

#endif  // CITEWALK_PASSES_LIST_FINISHING_H_
