// The DOS-style error codes: what every file and folder call of the
// platform layer gives for a failure (mapped from the native error), and
// what the run's error reports show as "(DOS Error n)". DescribeDosCode()
// is their one plain description, for the messages of the work beside the
// run ("disk full"); a code without a name is "error n".
#ifndef CITEWALK_PLATFORM_DOS_CODES_H_
#define CITEWALK_PLATFORM_DOS_CODES_H_

#include <string>

namespace citewalk::platform {

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
// Also a read-only file system, a symbolic link where a file is written,
// and a name that is no regular file.
inline constexpr int kAccessDenied = 5;
inline constexpr int kOtherError = 31;  // any failure without a code of its own
// Held by another program (a lock taken elsewhere).
inline constexpr int kSharingViolation = 32;
inline constexpr int kFileExists = 80;
inline constexpr int kDiskFull = 112;  // also a file-size limit

std::string DescribeDosCode(int code);

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_DOS_CODES_H_
