// The machine's random numbers and its real-number services.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "machine/numeric.h"
#include "machine/random_generator.h"

namespace {

// The expected sequence is recomputed in 64 bits: state and multiplier are both below 2^24, so
// their product stays below 2^48 and cannot overflow. A state of at most 24 bits fits a float's
// significand exactly, and dividing by a power of two adds no rounding, so the test can demand
// exact equality.
TEST(RandomNumbers, FollowTheTwentyFourBitGeneratorFromItsFixedSeed) {
  platform::RandomGenerator random;
  std::uint64_t state = 327680;
  for (int i = 0; i < 100000; ++i) {
    state = (state * 16598013 + 12820163) % (std::uint64_t{1} << 24);
    const float expected = static_cast<float>(static_cast<double>(state) / 16777216.0);
    const float got = random.Next();
    ASSERT_EQ(got, expected) << "number " << i;
    ASSERT_GE(got, 0.0f);
    ASSERT_LT(got, 1.0f);
  }
}

TEST(RandomNumbers, BeginTheSameOnEveryRun) {
  // The first three states, worked out apart from the program.
  const std::uint32_t states[] = {11837123, 8949370, 9722709};
  // The second round builds a fresh generator, so state shared between instances would show up as
  // a wrong seed. The first number is 11837123 / 16777216, about 0.7055.
  for (int run = 0; run < 2; ++run) {
    platform::RandomGenerator random;
    EXPECT_EQ(random.State(), 327680u);
    for (const std::uint32_t state : states) {
      EXPECT_EQ(random.Next(), static_cast<float>(state) / 16777216.0f);
      EXPECT_EQ(random.State(), state);
    }
  }
}

struct RoundingCase {
  double value;
  std::int32_t expected;
};

class RoundToInt32 : public testing::TestWithParam<RoundingCase> {};

TEST_P(RoundToInt32, RoundsToNearestWithTiesToEven) {
  EXPECT_EQ(platform::RoundToInt32(GetParam().value), GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Values, RoundToInt32,
                         testing::Values(RoundingCase{0.5, 0}, RoundingCase{1.5, 2}, RoundingCase{2.5, 2},
                                         RoundingCase{3.5, 4}, RoundingCase{-0.5, 0}, RoundingCase{-1.5, -2},
                                         RoundingCase{-2.5, -2}, RoundingCase{2.4999, 2}, RoundingCase{2.5001, 3},
                                         RoundingCase{-7.6, -8}, RoundingCase{0, 0},
                                         // Beyond the range the conversion saturates instead of failing.
                                         RoundingCase{1e30, INT32_MAX}, RoundingCase{-1e30, INT32_MIN},
                                         RoundingCase{std::numeric_limits<double>::infinity(), INT32_MAX},
                                         RoundingCase{-std::numeric_limits<double>::infinity(), INT32_MIN},
                                         RoundingCase{std::numeric_limits<double>::quiet_NaN(), 0}));

// Rounding comes before the limit: 32767.5 ties to the even 32768, one too many, and is held at
// 32767, while -32768.5 ties to -32768, which still fits. Keeping just the low sixteen bits of
// -65535 would give 1, so that row tells saturation from wrapping.
TEST(RoundToInt16, SaturatesAtTheRegisterLimits) {
  EXPECT_EQ(platform::RoundToInt16(32767.4), 32767);
  EXPECT_EQ(platform::RoundToInt16(32767.5), 32767);
  EXPECT_EQ(platform::RoundToInt16(-32768.5), -32768);
  EXPECT_EQ(platform::RoundToInt16(1e9), 32767);
  EXPECT_EQ(platform::RoundToInt16(-65535.0), -32768);
}

// The expected value is computed in double and narrowed once at the end. Working in single
// precision throughout could differ in the last bit, which these exact comparisons would catch.
TEST(RealServices, SineAndCosineAreSingles) {
  const float angle = 2.3f;
  EXPECT_EQ(platform::Sine(angle), static_cast<float>(std::sin(static_cast<double>(angle))));
  EXPECT_EQ(platform::Cosine(angle), static_cast<float>(std::cos(static_cast<double>(angle))));
  EXPECT_EQ(platform::Sine(0.0f), 0.0f);
  EXPECT_EQ(platform::Cosine(0.0f), 1.0f);
}

}  // namespace
