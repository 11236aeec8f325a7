#!/usr/bin/env bash
# Runs the unit tests, the fuzz corpus replays and the program through a few
# pipe sessions under valgrind's memcheck, and fails on any memory error or
# leak.  Give it an ordinary build, not a sanitizer build:
#   tests/memcheck.sh [BUILD]     (default: build)
# valgrind reports its own findings with exit code 99, so that they stand
# apart from the exit code a program means (1 for " Out of memory").
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
repository=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MEMCHECK="valgrind -q --error-exitcode=99 --leak-check=full \
  --suppressions=$repository/tests/memcheck.supp"

# One run: NAME EXPECTED-EXIT-CODE FOLDER COMMAND...; its keys come from
# FOLDER/keys when that exists.
run() {
  local name=$1 expected=$2 folder=$3
  shift 3
  local keys=/dev/null status=0
  [ -e "$folder/keys" ] && keys=$folder/keys
  (cd "$folder" && $MEMCHECK "$@" <"$keys" >"$work/$name.log" 2>&1) ||
    status=$?
  if [ "$status" -ne "$expected" ]; then
    tail -n 40 "$work/$name.log" >&2
    echo "memcheck: $name exited $status, not $expected" >&2
    return 1
  fi
  echo "memcheck: $name clean"
}
export -f run
export work

jobs=()
for test in "$build"/*_test; do
  jobs+=("$(basename "$test") 0 $work $test")
done
for replay in "$build"/*_fuzz_replay; do
  name=$(basename "$replay" _fuzz_replay)
  jobs+=("$name-corpus 0 $work $replay $repository/fuzz/corpus/$name")
done

# The program through pipes: every menu command in one session, a practice
# typed through by cycling the alphabet until each line's Enter, and an
# abandoned one, in the program's own language, in English, with focus
# from a planted key file beside the log and the log L names, in a lesson
# from a planted key file whose letters reached the target, and of the
# whole keyboard (its model saved and read beside pnt.dat); a sample
# that makes only spaces; the end of input at a prompt; and tables that do
# not fit.
cycle="abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ '."
practice=$(for _ in $(seq 127); do printf '%s' "$cycle"; done)
sessions=("session" "session-en --lang en" "session-focus --focus"
  "session-learn --learn" "session-all --all-keys")
for named in "${sessions[@]}"; do
  read -r name arguments <<<"$named"
  session=$work/$name
  mkdir -p "$session"
  cp tests/e2e/practice_sample.txt "$session/pnt.eng"
  if [ "$name" = session-focus ]; then
    cp tests/data/keys/planted.key "$session/pnt.key"
    cp tests/data/keys/planted.key "$session/my.key"
  fi
  if [ "$name" = session-learn ]; then
    cp tests/data/keys/learn-planted.key "$session/pnt.key"
    cp tests/data/keys/learn-planted.key "$session/my.key"
  fi
  {
    printf 'm\rw\rw\ryr\rrnone\rrpnt.eng\rlmy.log\rty'
    printf '\r'
    # The whole keyboard's lines of the sample hold its commas too.
    if [ "$name" = session-all ]; then
      for _ in $(seq 10); do printf '%s\r' "$practice" | sed 's/ /, /g'; done
    else
      for _ in $(seq 10); do printf '%s\r' "$practice"; done
    fi
    printf '\r\033o'
    printf 'mnone\rq'
  } >"$session/keys"
  jobs+=("$name 0 $session env SHELL=/bin/true $build/pnt${arguments:+ $arguments}")
done

spaces=$work/spaces
mkdir -p "$spaces"
printf 'abcde x' >"$spaces/pnt.eng"
printf 'm\rq' >"$spaces/keys"
jobs+=("only-spaces 0 $spaces $build/pnt")

ended=$work/ended
mkdir -p "$ended"
printf 'mpnt' >"$ended/keys"
jobs+=("end-of-input 0 $ended $build/pnt")
jobs+=("out-of-memory 1 $work env PNT_TESTING_FAIL_ALLOCATION=1 $build/pnt_testing")

printf '%s\n' "${jobs[@]}" |
  xargs -P "$(nproc)" -L 1 bash -c 'run "$@"' run

# Each session went all the way: a saved model and a log with the data
# test's twenty lines and one result line.
for named in "${sessions[@]}"; do
  read -r name _ <<<"$named"
  session=$work/$name
  [ -s "$session/pnt.dat" ] && [ "$(wc -l <"$session/my.log")" -eq 21 ] ||
    { echo "memcheck: the session $name did not run through" >&2; exit 1; }
done
# The focus session's practice favoured the planted weak characters.
grep -q ' mode=focus focus=d,u,c ' "$work/session-focus/my.key" ||
  { echo "memcheck: the focus session made no focus practice" >&2; exit 1; }
# The lesson's practice brought in the seventh letter.
grep -q ' mode=learn set=ehtaond next=' "$work/session-learn/my.key" ||
  { echo "memcheck: the lesson session made no lesson practice" >&2; exit 1; }
# The whole keyboard's session saved its model and practised its lines.
[ -s "$work/session-all/pnt.kbd" ] &&
  grep -q ' mode=all ' "$work/session-all/my.key" ||
  { echo "memcheck: the whole keyboard's session made no practice" >&2; exit 1; }
echo "memcheck: clean"
