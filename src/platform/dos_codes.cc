/*
 * Turns a DOS-style code into a short phrase through one switch that keeps no state.
 */
#include "platform/dos_codes.h"

namespace citewalk::platform {

std::string DescribeDosCode(int code) {
  switch (code) {
    case kFileNotFound:
      return "no such file";
    case kPathNotFound:
      return "no such folder";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied";
    case kSharingViolation:
      return "in use by another program";
    case kFileExists:
      return "a file of that name exists";
    case kDiskFull:
      return "disk full";
    // kOtherError has no case of its own, so 31 gives "error 31".
    default:
      return "error " + std::to_string(code);
  }
}

}  // namespace citewalk::platform
