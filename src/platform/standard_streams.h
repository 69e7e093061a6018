// The process's standard streams before anything else uses them.
//
// EnsureStandardStreams() opens every closed standard descriptor (input,
// output, error) on the null device, so that no file or pipe the run opens
// later can take its number: a closed input then reads as the end of input,
// a closed output or error stream just loses what is written to it. Call it
// first thing in main().
#ifndef CITEWALK_PLATFORM_STANDARD_STREAMS_H_
#define CITEWALK_PLATFORM_STANDARD_STREAMS_H_

namespace citewalk::platform {

void EnsureStandardStreams();

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_STANDARD_STREAMS_H_
