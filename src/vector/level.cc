/*
 * Finds the processor's best level once, and separately weighs a setting against a best level
 * passed in, so the choice itself depends on nothing but its arguments.
 */
#include "vector/level.h"

namespace citewalk {

std::string_view LevelName(VectorLevel level) {
  switch (level) {
    case VectorLevel::kPortable:
      return "portable";
    case VectorLevel::kSse2:
      return "sse2";
    case VectorLevel::kAvx2:
      return "avx2";
  }
  return "portable";
}

namespace {

VectorLevel AskProcessor() {
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
  // Needed because the first call may come during static setup, before the runtime has gathered
  // the processor's features.
  __builtin_cpu_init();
  // The AVX2 functions are compiled for both features, so a processor with just one of them gets
  // SSE2.
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) return VectorLevel::kAvx2;
  return VectorLevel::kSse2;
#elif defined(__SSE2__)
  return VectorLevel::kSse2;
#else
  return VectorLevel::kPortable;
#endif
}

}  // namespace

// Kept in a function static, so that a table set up before main() gets the
// right answer whatever the order the files are set up in.
VectorLevel ProcessorLevel() {
  static const VectorLevel level = AskProcessor();
  return level;
}

LevelChoice ChooseLevel(const char* setting, VectorLevel best) {
  // A string_view must not be built from a null pointer, so null becomes an empty view.
  const std::string_view value = setting == nullptr ? std::string_view() : setting;
  if (value.empty()) return {best, ""};
  for (VectorLevel level : {VectorLevel::kPortable, VectorLevel::kSse2, VectorLevel::kAvx2}) {
    if (value != LevelName(level)) continue;
    // Relies on the enum's rising order: with `best` at kSse2, "avx2" is an error and "portable"
    // is taken.
    if (level > best) {
      return {best, std::string(kVectorVariable) + "=" + std::string(value) +
                        ": this processor or build offers no more than " +
                        std::string(LevelName(best))};
    }
    return {level, ""};
  }
  return {best, std::string(kVectorVariable) + "=" + std::string(value) +
                    ": expected portable, sse2 or avx2"};
}

}  // namespace citewalk
