// Failed writes to standard output and standard error.
//
// Console output is not checked write by write: the run goes on and
// completes its files. NoteStreamFault() keeps the first failure of each
// standard stream (its native error number); a closed reader (EPIPE, as
// with `| head`) is no fault and is not kept. StatusAfterStreams(), called
// last in main(), flushes the C library's streams, notes a failure there,
// and when a fault was kept writes one line naming the stream and the
// reason to standard error ("citewalk: standard output: No space left on
// device") and turns a status that says "complete" (kExitComplete or
// kExitWarnings) into kExitFailed.
#ifndef CITEWALK_PLATFORM_STREAM_FAULTS_H_
#define CITEWALK_PLATFORM_STREAM_FAULTS_H_

#include <string>

namespace citewalk::platform {

// `fd` is 1 (standard output) or 2 (standard error).
void NoteStreamFault(int fd, int native_error);
// The last byte the console put on standard error, so that the line of a
// fault starts on a line of its own (the error report ends without one).
void NoteErrorStreamEnd(char last_byte);
// True once a fault of either stream was kept.
bool StreamFaultSeen();
int StatusAfterStreams(int status);
// Writes `text` to standard output through the C library's stream and keeps
// the native error of a write that fails there (a text longer than the
// stream's buffer is written at once, and its error would be lost by the
// time the stream is flushed).
void PutStandardOutput(const std::string& text);

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_STREAM_FAULTS_H_
