// Tests of the real functions of the figures against values of the
// published tables.
#include "console/real_math.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RealMath, ValuesOfTheTables) {
  EXPECT_NEAR(console::SquareRoot(2.0), 1.4142135623730951, 1e-15);
  EXPECT_NEAR(console::SquareRoot(0.25), 0.5, 1e-15);
  EXPECT_EQ(console::SquareRoot(0.0), 0.0);
  EXPECT_EQ(console::SquareRoot(-1.0), 0.0);
  EXPECT_NEAR(console::Exponential(1.0), 2.718281828459045, 1e-14);
  EXPECT_NEAR(console::Exponential(-2.5), 0.0820849986238988, 1e-16);
  EXPECT_NEAR(console::Exponential(20.0), 485165195.4097903, 1e-5);
  EXPECT_NEAR(console::HyperbolicTangent(0.5), 0.46211715726000974, 1e-15);
  EXPECT_NEAR(console::HyperbolicTangent(-1.0), -0.7615941559557649, 1e-15);
  EXPECT_EQ(console::HyperbolicTangent(50.0), 1.0);
  // The standard normal distribution: 50 %, 84.13 %, 97.72 %, 2.28 %.
  EXPECT_NEAR(console::NormalShareBelow(0.0), 0.5, 1e-12);
  EXPECT_NEAR(console::NormalShareBelow(1.0), 0.8413447460685429, 1e-9);
  EXPECT_NEAR(console::NormalShareBelow(2.0), 0.9772498680518208, 1e-9);
  EXPECT_NEAR(console::NormalShareBelow(-2.0), 0.0227501319481792, 1e-9);
  EXPECT_EQ(console::NormalShareBelow(12.0), 1.0);
  EXPECT_EQ(console::RoundedUnsigned(2.5), 3u);
  EXPECT_EQ(console::RoundedUnsigned(2.49), 2u);
  EXPECT_EQ(console::RoundedUnsigned(-3.0), 0u);
}

}  // namespace
