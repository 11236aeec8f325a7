// Tests of the real functions of the figures against values of the
// published tables; whole numbers rounded from reals.
#include "console/real_math.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(RealMath, ValuesOfTheTables) {
  EXPECT_NEAR(console::SquareRoot(2.0), 1.4142135623730951, 1e-15);
  EXPECT_NEAR(console::SquareRoot(0.25), 0.5, 1e-15);
  EXPECT_EQ(console::SquareRoot(0.0), 0.0);
  // A negative argument yields 0 where the standard library's root would give NaN.
  EXPECT_EQ(console::SquareRoot(-1.0), 0.0);
  EXPECT_NEAR(console::Exponential(1.0), 2.718281828459045, 1e-14);
  EXPECT_NEAR(console::Exponential(-2.5), 0.0820849986238988, 1e-16);
  // The wider tolerance follows the size of the result: 1e-5 on about 4.9e8 is a relative error
  // near 2e-14.
  EXPECT_NEAR(console::Exponential(20.0), 485165195.4097903, 1e-5);
  EXPECT_NEAR(console::HyperbolicTangent(0.5), 0.46211715726000974, 1e-15);
  EXPECT_NEAR(console::HyperbolicTangent(-1.0), -0.7615941559557649, 1e-15);
  // The true value misses 1 by about 2e-43, far less than a double can show, so the comparison can
  // be exact.
  EXPECT_EQ(console::HyperbolicTangent(50.0), 1.0);
  // The standard normal distribution: 50 %, 84.13 %, 97.72 %, 2.28 %.
  EXPECT_NEAR(console::NormalShareBelow(0.0), 0.5, 1e-12);
  EXPECT_NEAR(console::NormalShareBelow(1.0), 0.8413447460685429, 1e-9);
  EXPECT_NEAR(console::NormalShareBelow(2.0), 0.9772498680518208, 1e-9);
  EXPECT_NEAR(console::NormalShareBelow(-2.0), 0.0227501319481792, 1e-9);
  // The share above 12 is about 2e-33, so the nearest double is exactly 1.
  EXPECT_EQ(console::NormalShareBelow(12.0), 1.0);
  // A tie goes up; rounding to even would give 2 here.
  EXPECT_EQ(console::RoundedWhole(2.5), 3u);
  EXPECT_EQ(console::RoundedWhole(2.49), 2u);
  EXPECT_EQ(console::RoundedWhole(-3.0), 0u);
  EXPECT_EQ(console::Logarithm(1.0), 0.0);
  // Neighbouring doubles lie about 1.1e-16 apart here, so this tolerance accepts only the double
  // nearest to the expected value.
  EXPECT_NEAR(console::Logarithm(2.0), 0.6931471805599453, 1e-16);
  EXPECT_NEAR(console::Logarithm(10.0), 2.302585092994046, 1e-15);
  EXPECT_NEAR(console::Logarithm(0.001), -6.907755278982137, 1e-14);
  EXPECT_NEAR(console::Logarithm(1e300), 690.7755278982137, 1e-12);
  // Zero and negative arguments return 0, the same result as for 1, so a caller cannot tell them
  // apart by the result.
  EXPECT_EQ(console::Logarithm(0.0), 0.0);
  EXPECT_EQ(console::Logarithm(-1.0), 0.0);
}

// Adding 0.5 and cutting off the fraction is not enough: for 0.49999999999999994 the sum itself
// rounds to 1.0, though the answer must be 0. Negative values and NaN give 0.
TEST(RoundedWhole, HalvesGoUpAndTheLargestFractionBelowAHalfDown) {
  struct Case {
    double x;
    std::uint64_t whole;
  };
  const Case cases[] = {
      {0.0, 0},
      {0.49999999999999994, 0},  // the double just below a half
      {0.5, 1},
      {1.4999999999999998, 1},
      {1.5, 2},
      {2.5, 3},
      {255.49, 255},
      {2047.5, 2048},
      {4503599627370495.5, 4503599627370496},  // 2^52 - 1/2
      {9007199254740993.0, 9007199254740992},  // 2^53 + 1 is no double
      {-0.5, 0},
      {-3.0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.x));
    EXPECT_EQ(console::RoundedWhole(c.x), c.whole);
  }
  // This compiles only while the function can be evaluated at compile time.
  static_assert(console::RoundedWhole(6.5) == 7);
}

// The fractions next to a whole number are the hard rows: adding nearly 1 before cutting off would
// lose the least double and return 0 instead of 1.
TEST(RoundedUpWhole, AnyFractionGoesUpAndAWholeStays) {
  struct Case {
    double x;
    std::uint64_t whole;
  };
  const Case cases[] = {
      {0.0, 0},
      {4.9406564584124654e-324, 1},  // the least double above 0
      {1.0, 1},
      {1.0000000000000002, 2},  // the double just above 1
      {199.5, 200},
      {4503599627370495.5, 4503599627370496},  // 2^52 - 1/2
      {9007199254740992.0, 9007199254740992},  // 2^53: a whole
      {-0.5, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.x));
    EXPECT_EQ(console::RoundedUpWhole(c.x), c.whole);
  }
  // A fraction below a half tells this function from RoundedWhole, which would give 6.
  static_assert(console::RoundedUpWhole(6.25) == 7);
}

}  // namespace
