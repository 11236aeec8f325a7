#!/usr/bin/env bash
# Makes the seed inputs of fuzz/corpus/ with the program itself: samples cut
# from the shipped text and the tests' own, and the model files that the W
# command saves from them.  Inputs that once failed are kept as they are.
#   fuzz/make_corpus.sh [PROGRAM]     (default: build/pnt)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/pnt}")
corpus=$PWD/fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Samples: the smallest that count, a sentence, a page, and English.
printf 'abcdef\n' >"$work/six_letters"
printf 'The cat sat on the mat.' >"$work/sentence"
head -c 3000 share/pnt.eng >"$work/page"
cp tests/e2e/practice_sample.txt "$work/practice"
# Bytes that are not text, and separators around a few words.
printf 'x\0\xff\x81\x40 \t.. don'"'"'t  e.g. A.B.\r\n\x1a' >"$work/mixed"
for sample in six_letters sentence page practice mixed; do
  cp "$work/$sample" "$corpus/extraction/$sample"
  # M builds a model from the sample, W saves it.
  (cd "$work" && printf 'm%s\rw%s.dat\rq' "$sample" "$sample" |
    "$program" >/dev/null)
  [ -s "$work/$sample.dat" ] && cp "$work/$sample.dat" "$corpus/model_file/"
done
echo "seeds written to $corpus"
