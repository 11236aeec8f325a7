#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and
# runs each for SECONDS (default 60) from its corpus.  Fails on any finding:
# a crash, a sanitizer report, a broken check, a hang or a leak.  A failing
# input is left in the build folder's findings/; add it to fuzz/corpus/<name>/
# once it is mended, so the corpus replay guards it for good.
#   fuzz/run.sh [SECONDS [TARGET...]]     e.g. fuzz/run.sh 3600 model_file
# PNT_FUZZ_BUILD names the build folder (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${PNT_FUZZ_BUILD:-build-fuzz}
# A line that takes longer than this is a hang, not a slow input.
timeout_seconds=10

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DPNT_FUZZ=ON -DPNT_TESTS=OFF -DPNT_BENCH=OFF -DPNT_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    targets+=("$name")
  done
fi

export UBSAN_OPTIONS=print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}
findings=$build/findings
mkdir -p "$findings"
status=0
for name in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the repository's stays as it is.
  scratch=$build/corpus/$name
  mkdir -p "$scratch"
  echo "fuzzing $name for $seconds s"
  if ! "$build/${name}_fuzz" -max_total_time="$seconds" \
      -timeout="$timeout_seconds" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/$name-" \
      "$scratch" "fuzz/corpus/$name" 2>"$build/$name.log"; then
    tail -n 40 "$build/$name.log" >&2
    echo "FINDING in $name: see $findings/ and $build/$name.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' \
      "$build/$name.log" | tail -n 2
  fi
done
exit "$status"
