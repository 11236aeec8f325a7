// console/real_math.cpp: the few real functions the figures need.
#include "console/real_math.hpp"

namespace console {

namespace {

constexpr double Ln2 = 0.69314718055994530942;
constexpr double LargestExponent = 700.0;
constexpr int ExpTerms = 30;       // of the series of e^r, |r| < ln 2 / 2
constexpr int SqrtSteps = 80;      // Newton's steps, more than enough
constexpr double TanhFlat = 20.0;  // tanh is 1 to double precision beyond
// Simpson's rule over the normal density from 0 to |z|, in this many
// steps (an even number); beyond NormalFlat the share is 0 or 1.
constexpr int NormalSteps = 2000;
constexpr double NormalFlat = 10.0;
constexpr double InverseRootTwoPi = 0.39894228040143267794;

}  // namespace

double SquareRoot(double x) {
  if (!(x > 0.0)) return 0.0;
  double r = x > 1.0 ? x : 1.0;
  for (int i = 0; i < SqrtSteps; ++i) {
    const double next = 0.5 * (r + x / r);
    if (next >= r) break;  // converged from above
    r = next;
  }
  return r;
}

double Exponential(double x) {
  if (x < -LargestExponent) return 0.0;
  if (x > LargestExponent) x = LargestExponent;
  // x = k ln 2 + r with |r| <= ln 2 / 2: e^x = 2^k e^r.
  const auto k = static_cast<int>(x / Ln2 + (x < 0 ? -0.5 : 0.5));
  const double r = x - k * Ln2;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n < ExpTerms; ++n) {
    term *= r / n;
    sum += term;
  }
  for (int i = 0; i < k; ++i) sum *= 2.0;
  for (int i = 0; i > k; --i) sum *= 0.5;
  return sum;
}

double HyperbolicTangent(double x) {
  if (x < 0) return -HyperbolicTangent(-x);
  if (x > TanhFlat) return 1.0;
  return 1.0 - 2.0 / (Exponential(2.0 * x) + 1.0);
}

double NormalShareBelow(double z) {
  const double a = z < 0 ? -z : z;
  double half = 0.5;
  if (a < NormalFlat) {
    const double h = a / NormalSteps;
    double sum = 0.0;
    for (int i = 0; i <= NormalSteps; ++i) {
      const double t = i * h;
      const double f = Exponential(-0.5 * t * t);
      const double weight = (i == 0 || i == NormalSteps) ? 1.0
                            : (i % 2 == 1)               ? 4.0
                                                         : 2.0;
      sum += weight * f;
    }
    half = InverseRootTwoPi * sum * h / 3.0;
  }
  return z < 0 ? 0.5 - half : 0.5 + half;
}

std::uint64_t RoundedUnsigned(double x) {
  return x > 0.0 ? static_cast<std::uint64_t>(x + 0.5) : 0;
}

}  // namespace console
