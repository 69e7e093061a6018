// citewalk --walk R: the rounds of a walk, run one after another from the
// current folder (the starting folder, round 1).
//
// For each round k = 1..R in turn:
//   - k >= 2 and the round has not run (round_state.h): its pages are
//     fetched from round k-1's list2.txt by `citewalk --fetch <round k>`
//     run in round k-1's folder (with --pause passed on); a fetch that
//     ends with a non-zero status stops the walk with that status (4:
//     pages missing, 1: the fetch could not work);
//   - the round has not run: `citewalk` runs in its folder in pipe mode,
//     answered with its page count and a CR; its standard output is
//     discarded, its standard error is ours. A run that ends with status 1
//     (an error report), or that leaves the round not run, stops the walk
//     with status 1;
//   - one line on standard output: "round k: P pages, S rows stored,
//     U URLs, N patents new to the walk" (the rows of citing.dbf, the URL
//     lines of list2.txt, and the distinct patents of citing.dbf, searched
//     or citing, that no earlier round holds);
//   - a round that writes no URL ends the walk.
// Each step is a child process of this same program, so it is exactly the
// step as it runs by itself. Rounds that have run are not run again, so
// the same command started again resumes where a walk stopped.
// An interrupt (Ctrl+C, SIGINT, SIGTERM, SIGHUP) stops the walk after the
// child has ended, with status 130. Returns the exit status: 0 when the
// rounds are done or a round wrote no URL.
#ifndef CITEWALK_WALK_WALK_H_
#define CITEWALK_WALK_WALK_H_

#include <string>

#include "platform/exit_status.h"

namespace citewalk {

// Exit status of an interrupted walk.
inline constexpr int kInterruptedStatus = kExitInterrupted;

struct WalkSettings {
  int rounds = 1;
  std::string pause;  // --pause as given; empty: not given
};

int RunWalk(const WalkSettings& settings);

}  // namespace citewalk

#endif  // CITEWALK_WALK_WALK_H_
