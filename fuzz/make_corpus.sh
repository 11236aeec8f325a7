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
# Typography of UTF-8 and Windows-1252, for the whole keyboard's folding.
printf '\xe2\x80\x9cHi,\xe2\x80\x9d said Ann (7) [x] {y} \x93ok\x94 caf\xe9 \x85' \
  >"$work/typography"
cp "$work/typography" "$corpus/key_model_file/typography.txt"
for sample in six_letters sentence page practice mixed typography; do
  [ "$sample" = typography ] || cp "$work/$sample" "$corpus/extraction/$sample"
  # M builds a model from the sample, W saves it (and with --all-keys the
  # whole keyboard's beside it, the letters' one the same).
  (cd "$work" && printf 'm%s\rw%s.dat\rq' "$sample" "$sample" |
    "$program" --all-keys >/dev/null)
  [ -s "$work/$sample.dat" ] && [ "$sample" != typography ] &&
    cp "$work/$sample.dat" "$corpus/model_file/"
  [ -s "$work/$sample.kbd" ] && cp "$work/$sample.kbd" "$corpus/key_model_file/"
done
# Keys as terminals send them, from their terminfo entries: a burst of
# every key with no character, Backspace and Enter, for the key decoder
# (the first byte, 0, asks for the bytes as they are).
caps="kcuu1 kcud1 kcub1 kcuf1 khome kend kpp knp kich1 kdch1 kf1 kf2 kf3 kf4
kf5 kf6 kf7 kf8 kf9 kf10 kf11 kf12 kbs"
for term in xterm linux rxvt vt220 screen; do
  {
    printf '\0hi'
    for cap in $caps; do tput -T "$term" "$cap" 2>/dev/null || true; done
    printf '\r\033'
  } >"$corpus/keys/$term"
done
# Keys chosen by pairs of bytes (the first byte, 1, asks for that): a key
# sequence, plain keys, a lone ESC, a pause.
printf '\001\000\000\001a\000\040\001\033\002\000\001\177' >"$corpus/keys/typed"
# xterm in normal cursor mode, with Ctrl and Shift held.
printf '\0\033[A\033[D\033[1;5C\033[1;2H\033[3;5~' >"$corpus/keys/xterm-normal"

# Answers typed at a file prompt, for the line editor: a name, erasing,
# the longest line and more, CP932 text and its erasing, a cursor key.
printf 'pnt.dat\r' >"$corpus/line_editor/name"
printf 'abc\b\bd\r\r' >"$corpus/line_editor/erase"
printf '%0130d\r' 0 >"$corpus/line_editor/too-long"
printf '%s\r' "$(printf '練習 ぶん.txt\bx' | iconv -f UTF-8 -t CP932)" \
  >"$corpus/line_editor/cp932"
printf '\0Kx\tab\r' >"$corpus/line_editor/keys"
# Logs for the history: the fixtures of its tests and every kind of line a
# log holds beside the practices (the first two bytes, block size and chart
# width, vary by seed).
mkdir -p "$corpus/history"
cp_log() { { printf "$1"; cat "$2"; } >"$corpus/history/$3"; }
cp_log '\377\062' tests/data/history/week.log week
cp_log '\000\001' tests/data/history/months.log months-byte-by-byte
cp_log '\007\377' tests/data/history/noise.log noise
line=$(printf '240 点, 300 文字/分, 2 %%, 日付: 93-05-17 14:03' | iconv -f UTF-8 -t CP932)
{
  printf '\020\121%s\r\n' "$line"
  printf '  5 点, 12.5 文字/分, 9.99 %%, 日付: 00-02-29 23:59\r\n' |
    iconv -f UTF-8 -t CP932
  printf '005 点, 1005.5 文字/分, 0 %%, 日付: 79-12-31 23:59\r\n' |
    iconv -f UTF-8 -t CP932
  printf '%s\n%s\r\r\n\0%s\r\n' "$line" "$line" "$line"
  printf 'The cat sat on the mat and the dog sat on the log by the door.\r\n'
  printf '%0300d\r\n\x1a%s\x1a' 7 "$line"
} >"$corpus/history/kinds"
# Key files for the keys' reader and view: the fixtures of their tests,
# and a line of every kind a key file holds beside the practices' (the
# first two bytes, block size and view, vary by seed).
mkdir -p "$corpus/key_file"
cp_keys() { { printf "$1"; cat "$2"; } >"$corpus/key_file/$3"; }
cp_keys '\377\062' tests/data/keys/twelve.key twelve
cp_keys '\000\005' tests/data/keys/damaged.key damaged-byte-by-byte
cp_keys '\007\377' tests/data/keys/empty.key empty
cp_keys '\101\120' tests/data/keys/lesson.key lesson
date=2004-01-03T09:01:20
{
  printf '\020\121# pnt keys 1\r\n'
  printf '%s ms=5 mode=normal chars=a:1/0/5,enter:2/1/20001/1 ' "$date"
  printf 'pairs=start+a:1/0/5,a+enter:2/1/20001/1 wrong=a>0x00:1,enter>#:2\r\n'
  printf '%s wrong= pairs= chars= mode=focus:e ms=0 x=1\n' "$date"
  printf '# pnt keys 12\r\n%s ms=5\r\n\r\n' "$date"
  printf '%s ms=5 mode=normal chars=a:1/0/10001 pairs= wrong=\r\n' "$date"
  printf '%0300d\r\n\x1a%s ms=5 mode=normal chars= pairs= wrong=\x1a' 7 "$date"
} >"$corpus/key_file/kinds"
echo "seeds written to $corpus"
