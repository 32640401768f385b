#!/bin/sh
# Runs one Windows program under Wine; CTest's emulator for the cross-built tests.
#
# Now and then Wine fails to start a program at all: it ends at once, with a failing
# status and no output, before the program's first instruction. Such a start is made
# again, at most twice more, and said so on standard error. A program that started
# always writes something first (the test programs' standard output is unbuffered and
# GoogleTest names itself before any test), so a test that ran, failed or crashed is
# never run again: its own output and status are what CTest sees.
# Usage: scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]   (Wine set up by the caller)

out=$(mktemp) || exit 1
err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT

tries=1
while :; do
  wine "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$tries" -ge 3 ]; then
    break
  fi
  echo "wine-run: Wine ended with status $status before $1 wrote anything; starting it again" >&2
  tries=$((tries + 1))
done
cat "$err" >&2
cat "$out"
exit "$status"
