// Checks of what a class keeps true by itself (a cached limit, a second
// index of the same set), made where it is relied on. In builds with
// CITEWALK_CHECK_INVARIANTS (the sanitizer and fuzz builds) a broken
// invariant stops the program with its place and condition; elsewhere the
// check costs nothing and its condition is not evaluated.
#ifndef CITEWALK_PLATFORM_INVARIANT_H_
#define CITEWALK_PLATFORM_INVARIANT_H_

#if defined(CITEWALK_CHECK_INVARIANTS)
#include <cstdio>
#include <cstdlib>

#define CITEWALK_INVARIANT(condition)                                                        \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
#else
#define CITEWALK_INVARIANT(condition) \
  do {                                \
  } while (false)
#endif

#endif  // CITEWALK_PLATFORM_INVARIANT_H_
