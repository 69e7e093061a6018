// What standard output is connected to, for output that reads differently on
// a terminal than in a file (e.g. marked warnings).
#ifndef CITEWALK_PLATFORM_OUTPUT_STYLE_H_
#define CITEWALK_PLATFORM_OUTPUT_STYLE_H_

namespace citewalk::platform {

// True when standard output is a terminal (on Windows: a console).
bool StandardOutputIsTerminal();
// True when standard output is a terminal that shows ANSI colour sequences
// and colour is not turned off by NO_COLOR (set and not empty).
bool StandardOutputShowsColour();

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_OUTPUT_STYLE_H_
