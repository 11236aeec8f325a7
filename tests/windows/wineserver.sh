#!/bin/sh
# Starts or stops the one wineserver of a test run, in the prefix
# $WINEPREFIX, which each start makes afresh and each stop removes: a
# prefix is some 700 MB that only the run needs.  So is $TMPDIR, when it is
# set, where wine keeps its server's socket: a folder of the run's own.
#
#   wineserver.sh start PROGRAM   the server, then PROGRAM once, on no input
#   wineserver.sh stop
#
# A wine program under libfaketime hangs when it is the first client of a
# fresh wineserver, or when the server itself runs under it.  So the server
# is started here on the real clock, persistent, and one client without
# faketime brings the prefix up to date before any test runs.
set -eu
unset LD_PRELOAD
[ -n "${WINEPREFIX:-}" ] || { echo "$0: no WINEPREFIX" >&2; exit 2; }

# Ends the prefix's server, waits until it is gone, and removes the prefix.
remove_prefix() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  [ -z "${TMPDIR:-}" ] || rm -rf "$TMPDIR"
}

case "$1" in
start)
  remove_prefix
  mkdir -p "$WINEPREFIX"
  [ -z "${TMPDIR:-}" ] || mkdir -p "$TMPDIR"
  # The server and the services that the first client starts live on after
  # this script: they must not hold its output, which the caller waits on.
  wineserver -p </dev/null >/dev/null 2>&1
  # No Mono or Gecko to offer to install: the tests need neither.
  WINEDLLOVERRIDES="mscoree,mshtml=" "${PNT_WINE:-/usr/lib/wine/wine64}" \
    "$2" </dev/null >/dev/null 2>&1
  ;;
stop)
  remove_prefix
  ;;
*)
  echo "usage: $0 start PROGRAM | stop" >&2
  exit 2
  ;;
esac
