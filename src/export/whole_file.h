// A file written whole: its bytes go to "<name>.part" (never through a
// symbolic link: one under that name is refused), are flushed to the disk,
// and the file then takes the name, in place of whatever had it (a
// symbolic link is replaced, not followed). A failure leaves no .part file
// behind and the old file, if any, as it was.
#ifndef CITEWALK_EXPORT_WHOLE_FILE_H_
#define CITEWALK_EXPORT_WHOLE_FILE_H_

#include <string>

namespace citewalk {

// Empty on success, else a one-line reason naming the file.
std::string WriteWholeFile(const std::string& name, const std::string& bytes);

// Gives the written file `part` the name `name` as above.
std::string PutInPlace(const std::string& part, const std::string& name);

}  // namespace citewalk

#endif  // CITEWALK_EXPORT_WHOLE_FILE_H_
