// Termination requests noted for work that runs outside the console's care.
//
// NoteEndSignals() makes the requests that would end the process (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT; on Windows Ctrl+C and Ctrl+Break) be noted
// instead, from then on until the process ends. A console opened later
// takes them over while it is open and hands them back when restored.
// EndSignalSeen() tells whether one came since, here or (POSIX) while that
// console had them. A noted signal interrupts a system call that waits, so
// that a write to a full pipe ends at once.
#ifndef CITEWALK_PLATFORM_END_SIGNALS_H_
#define CITEWALK_PLATFORM_END_SIGNALS_H_

namespace citewalk::platform {

void NoteEndSignals();
bool EndSignalSeen();

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_END_SIGNALS_H_
