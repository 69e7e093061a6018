// The named variables of the run, shared by the phases.
//
// Several names are reused by later phases with another meaning; each phase
// assigns a variable before it reads it. Where a name holds a text in one
// phase and a number in another, it has one member per kind.
//
// The run's machinery (src/runtime) stands below the phases that use it
// (passes, tables, analysis, urllist) and above text and platform.
#ifndef CITEWALK_RUNTIME_RUN_STATE_H_
#define CITEWALK_RUNTIME_RUN_STATE_H_

#include <cstdint>

#include "text/text.h"

namespace citewalk {

struct RunState {
  Text v2_text;          // V2: the typed answer, then trimmed
  Number v2;             // V2: bytes of a final chunk; row counter of a results page
  Number n2;             // N2: the page count
  Number n;              // N: page number of the conversion
  Text v2a;              // V2A: N as digits
  Text vinp, vout;       // VINP, VOUT: file names of a text pass
  int64_t infile = -1;   // INFILE
  int64_t outfile = -1;  // OUTFILE
  Text buffer;           // BUFFER: chunk buffer of a text pass
  Number v1;             // V1: bytes of the last read; URL counter
  Text v1_text;          // V1: page number as text in the analysis
  Number n1;             // N1: page number of the analysis
  Text v1a;              // V1A: text page name
  Text vpatnr;           // VPATNR
  Text vtc_text;         // VTC as cut from the results line
  Number vtc;            // VTC as a number
  Text vciting;          // VCITING
};

}  // namespace citewalk

#endif  // CITEWALK_RUNTIME_RUN_STATE_H_
