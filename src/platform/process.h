// Child processes, for the jobs that run other programs (the walk runs this
// program once per step; the export runs Graphviz's dot).
//
// RunChild() starts a program by its path (never through a shell, never
// looked up on the PATH), in a folder of its own choosing, gives it `input`
// on its standard input and then the end of input, sends its standard
// output to the null device or lets it share ours, lets it share our
// standard error, and waits for it to end.
//
// Interrupts: the caller installs the stop signals (stop_signals.h). A
// child in our process group or console gets a Ctrl+C from the terminal
// too; a stop signal sent to this process alone is passed on to the child
// that runs (as SIGTERM on POSIX). Either way RunChild() waits for the
// child to end and reports `interrupted`; the caller then stops.
#ifndef CITEWALK_PLATFORM_PROCESS_H_
#define CITEWALK_PLATFORM_PROCESS_H_

#include <string>
#include <vector>

#include "platform/failure.h"

namespace citewalk::platform {

struct ChildCommand {
  std::string program;                 // a path
  std::vector<std::string> arguments;  // after the program's name
  std::string directory;               // the child's current folder; empty: ours
  std::string input;                   // its whole standard input
  bool discard_output = true;          // standard output to the null device, else ours
};

struct ChildResult {
  // Not ok when the child could not be started or waited for; then nothing
  // else is set.
  Failure failure;
  // Its exit status; -1 when it was ended by a signal (`signal` tells which).
  int exit_status = -1;
  int signal = 0;
  // A stop signal had come by the time it ended.
  bool interrupted = false;
};

ChildResult RunChild(const ChildCommand& command);

// The path of the running program; empty when it cannot be found.
std::string RunningProgram();

// The path of `name` (on Windows `name`.exe) in a folder of the PATH that
// holds it as a program; empty when none does.
std::string FindOnPath(const std::string& name);

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_PROCESS_H_
