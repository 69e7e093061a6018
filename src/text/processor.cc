#include "text/processor.h"

namespace citewalk {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

// Kept in function statics, so that a table built before main() gets the
// right answer whatever the order the files are set up in.
bool ProcessorHasAvx2() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
  return has;
}

bool ProcessorHasAvx2Bmi() {
  static const bool has = ProcessorHasAvx2() && __builtin_cpu_supports("bmi") != 0;
  return has;
}

#else

bool ProcessorHasAvx2() { return false; }
bool ProcessorHasAvx2Bmi() { return false; }

#endif

}  // namespace citewalk
