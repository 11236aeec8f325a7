// fuzz/fuzz_check.hpp: what a fuzz target reports as a finding.
//
// A broken property aborts with its text, so libFuzzer keeps the input and
// the corpus replay fails on it in the ordinary build.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                               \
  do {                                                                      \
    if (!(condition)) {                                                     \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
                   #condition);                                             \
      std::abort();                                                         \
    }                                                                       \
  } while (false)
