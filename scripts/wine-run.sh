#!/bin/sh
# Runs one Windows program under Wine; CTest's emulator for the cross-built tests.
#
# Now and then Wine fails to start a program at all: it ends at once, with a failing
# status and no output, before the program's first instruction. More rarely a Qt
# program starts without the hidden window its event loop needs ("CreateWindow() for
# QEventDispatcherWin32 internal window failed"): its timers never fire and a widget
# test then fails for want of them. Either start is made again, at most twice more, and
# said so on standard error. A program that started always writes something first (the
# test programs' standard output is unbuffered and GoogleTest names itself before any
# test), so a test that ran, failed or crashed is never run again: its own output and
# status are what CTest sees.
# Usage: scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]   (Wine set up by the caller)

out=$(mktemp) || exit 1
err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT

tries=1
while :; do
  wine "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ] || [ "$tries" -ge 3 ]; then
    break
  fi
  if grep -q "CreateWindow() for QEventDispatcherWin32 internal window failed" "$err" "$out"; then
    echo "wine-run: $1 started without its event loop's window (status $status); starting it again" >&2
  elif [ -s "$out" ] || [ -s "$err" ]; then
    break
  else
    echo "wine-run: Wine ended with status $status before $1 wrote anything; starting it again" >&2
  fi
  tries=$((tries + 1))
done
cat "$err" >&2
cat "$out"
exit "$status"
