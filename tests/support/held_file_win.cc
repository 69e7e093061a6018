/*
 * The open itself is the hold: share mode 0 refuses other opens until the destructor closes the
 * handle.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "support/held_file.h"

namespace citewalk::testing {

HeldFile::HeldFile(const std::string& name) {
  HANDLE handle = ::CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileA reports failure with this value, not with null.
  if (handle == INVALID_HANDLE_VALUE) return;
  native_ = reinterpret_cast<intptr_t>(handle);
  held_ = true;
}

HeldFile::~HeldFile() {
  if (held_) ::CloseHandle(reinterpret_cast<HANDLE>(native_));
}

}  // namespace citewalk::testing
