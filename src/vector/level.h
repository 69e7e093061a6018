// The vector level: which instruction set the byte searches, the line-end
// conversion and the copy of held lines use. The processor is asked once
// (ProcessorLevel); the setting CITEWALK_VECTOR may then force a lower
// level, "portable" above all, so that the plain ways run and can be tested
// on any machine. ChooseLevel() only decides; ways.h keeps the choice.
#ifndef CITEWALK_VECTOR_LEVEL_H_
#define CITEWALK_VECTOR_LEVEL_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace citewalk {

// In rising order: each level may use what the ones below it use.
enum class VectorLevel : uint8_t {
  kPortable,  // plain C++, any processor
  kSse2,      // 16-byte compares
  kAvx2,      // 32-byte compares with the bit scans of BMI
};

inline constexpr char kVectorVariable[] = "CITEWALK_VECTOR";

// "portable", "sse2" or "avx2".
std::string_view LevelName(VectorLevel level);

// The highest level this build has and this processor runs, asked once.
VectorLevel ProcessorLevel();

struct LevelChoice {
  VectorLevel level = VectorLevel::kPortable;
  std::string error;  // empty when the setting is usable
};

// The level for a setting of CITEWALK_VECTOR (null or empty: unset) on a
// processor whose best level is `best`: unset takes `best`; a level name
// takes that level, and is an error above `best`; anything else is an
// error. On an error, `level` is `best`.
LevelChoice ChooseLevel(const char* setting, VectorLevel best);

}  // namespace citewalk

#endif  // CITEWALK_VECTOR_LEVEL_H_
