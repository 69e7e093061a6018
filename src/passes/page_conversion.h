// Page text conversion (statements 10 to 35): for each page number N from 1
// while N <= N2, p<N>.htm is copied to p<N>.txt in 512-byte chunks, every
// LF becoming CR LF and then every non-overlapping CR CR becoming CR within
// each chunk; the last chunk loses its trailing blanks. Returns false when
// the run ended (cancel) during the phase.
#ifndef CITEWALK_PASSES_PAGE_CONVERSION_H_
#define CITEWALK_PASSES_PAGE_CONVERSION_H_

namespace citewalk {

class FileFacilities;
class StepRunner;
struct RunState;

bool ConvertPages(StepRunner& run, RunState& vars, FileFacilities& files);

}  // namespace citewalk

#endif  // CITEWALK_PASSES_PAGE_CONVERSION_H_
