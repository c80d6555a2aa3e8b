#pragma once
// The test process's memory as the system tells it, for the tests that hold
// the program to a bound, and whether the figures are the program's own.

#include <string>

namespace testing_support {

// The address sanitizer's shadow memory and its quarantine of freed blocks
// swamp the program's own figures: a bound on them says nothing there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryFiguresAreTheProgramsOwn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMemoryFiguresAreTheProgramsOwn = false;
#else
inline constexpr bool kMemoryFiguresAreTheProgramsOwn = true;
#endif
#else
inline constexpr bool kMemoryFiguresAreTheProgramsOwn = true;
#endif

// A field of /proc/self/status in kB: "VmRSS" (resident now), "VmHWM" (the
// peak so far); -1 when there is none.
long ProcessMemoryKb(const std::string& field);

}  // namespace testing_support
