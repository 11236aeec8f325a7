// console/real_math.cpp: the few real functions the figures need.
#include "console/real_math.hpp"

namespace console {

namespace {

constexpr double Ln2 = 0.69314718055994530942;
constexpr double Sqrt2 = 1.41421356237309504880;
constexpr double LargestExponent = 700.0;
// |r| <= ln 2 / 2 in e^r: r^16 / 16! is under 1e-20.
constexpr int ExpTerms = 16;
// |s| <= 0.172 in atanh(s): its 12th odd power is under 1e-17 of it.
constexpr int LogTerms = 12;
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
  double sum = 1.0;
  for (int n = ExpTerms; n >= 1; --n) sum = 1.0 + sum * r / n;
  for (int i = 0; i < k; ++i) sum *= 2.0;
  for (int i = 0; i > k; --i) sum *= 0.5;
  return sum;
}

double Logarithm(double x) {
  if (!(x > 0.0)) return 0.0;
  // x = 2^e * f with f in [sqrt(1/2), sqrt(2)), and ln f = 2 atanh(s)
  // = 2 (s + s^3/3 + s^5/5 + ...) with s = (f - 1) / (f + 1).
  int e = 0;
  double f = x;
  while (f >= Sqrt2) {
    f /= 2;
    ++e;
  }
  while (f < Sqrt2 / 2) {
    f *= 2;
    --e;
  }
  const double s = (f - 1) / (f + 1);
  double sum = 0;
  for (int k = LogTerms - 1; k >= 0; --k) {
    sum = sum * s * s + 1.0 / (2 * k + 1);
  }
  return e * Ln2 + 2 * s * sum;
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

}  // namespace console
