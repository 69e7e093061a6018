#include "platform/standard_streams.h"

namespace citewalk::platform {

// A Windows process without a standard handle gets none by a later open:
// files never take the place of a standard stream, so nothing is needed.
void EnsureStandardStreams() {}

}  // namespace citewalk::platform
