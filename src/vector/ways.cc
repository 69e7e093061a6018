/*
 * Maps a vector level to its table, and swaps the portable default for the chosen level's table
 * from a namespace-scope initialiser, with the table and the setting's error both taken from one
 * LevelChoice.
 */
#include "vector/ways.h"

#include <cstdlib>

#include "vector/units.h"

namespace citewalk {

const VectorWays* WaysFor(VectorLevel level) {
  switch (level) {
    case VectorLevel::kPortable:
      return &vector_units::kPortableWays;
    case VectorLevel::kSse2:
#if defined(CITEWALK_VECTOR_SSE2)
      return &vector_units::kSse2Ways;
#else
      return nullptr;
#endif
    case VectorLevel::kAvx2:
#if defined(CITEWALK_VECTOR_AVX2)
      return &vector_units::kAvx2Ways;
#else
      return nullptr;
#endif
  }
  return nullptr;
}

namespace vector_internal {
// Constant initialisation sets this pointer before any dynamic initialiser runs, so Ways() finds a
// table even when called from another file's initialiser ahead of TakeChoice().
constinit const VectorWays* chosen_ways = &vector_units::kPortableWays;
constinit bool chosen_has_16 = false;
}  // namespace vector_internal

namespace {

// The choice, made once while the program is set up: the setting is read
// here and nowhere else.
const LevelChoice& Choice() {
  static const LevelChoice choice = ChooseLevel(std::getenv(kVectorVariable), ProcessorLevel());
  return choice;
}

bool TakeChoice() {
  const VectorWays* ways = WaysFor(Choice().level);
  vector_internal::chosen_ways = ways;
  vector_internal::chosen_has_16 = ways->level != VectorLevel::kPortable;
  return true;
}

[[maybe_unused]] const bool kChoiceTaken = TakeChoice();

}  // namespace

const std::string& VectorSettingError() { return Choice().error; }

}  // namespace citewalk
