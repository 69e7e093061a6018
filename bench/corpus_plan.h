// Sizes the required-I/O reference for a generated working directory from the
// generator's facts, without running the tool and without parsing pages: one
// citation row per citing patent of a results page and one per
// single-document page, one URL per citation row in the tool's own URL forms,
// one cited.dbf row per page (list.txt has a line per page), and the lines of
// the last page for the line table written at the close-down. Whether a hit
// of 8 digits is stored in full, or blank, is learnt once from a run of this
// build over a page of one such hit.
#ifndef CITEWALK_BENCH_CORPUS_PLAN_H_
#define CITEWALK_BENCH_CORPUS_PLAN_H_

#include <cstdint>
#include <string>

#include "required_io_plan.h"

namespace citewalk::bench {

// The bytes the count prompt puts on the console: a line break and the prompt.
inline constexpr uint64_t kPromptBytes = 41;

// The plan for GenerateWorkdir(dir, pages, seed), with URLs on `server`.
RequiredIoPlan PlanForGeneratedWorkdir(int pages, uint32_t seed, const std::string& server);

}  // namespace citewalk::bench

#endif  // CITEWALK_BENCH_CORPUS_PLAN_H_
