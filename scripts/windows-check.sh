#!/bin/sh
# Runs the cross-built Windows programs under Wine: every test through CTest (the core's
# and the widgets'), dravik-cli.exe on copies of the sample vehicle compared with the
# Linux build, and, given the zip, its Dravik.exe in a real window.
# Usage: scripts/windows-check.sh BUILD_FOLDER [JOBS] [ZIP]
set -eu

build=$(cd "$1" && pwd)
jobs=${2:-2}
zip=${3:-}
if [ -n "$zip" ]; then
  zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
fi
root=$(cd "$(dirname "$0")/.." && pwd)

# A Wine prefix of the build's own; no window, no Mono or Gecko installers, no noise.
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# The user's regional settings follow these; the tests expect a decimal point.
export LC_ALL=C.UTF-8

stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

echo "Wine prefix: $WINEPREFIX"
# One server for every run, started before anything else and staying until this script
# ends. A server that wine starts itself ends as soon as its last program does, and a
# program that starts while it ends can fail to start; each test would also start Wine's
# services again. The services start here, from wineboot, with no output to hold open:
# started from a test, they would keep CTest's pipe open for as long as the server runs.
stop_wine # a server left behind by an earlier run that was killed
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1 || true

cd "$build"
# Each part runs even when one before it failed, so that one run tells everything; the
# status is that of the first failure.
failed=""
ctest --output-on-failure -j "$jobs" || failed="${failed:-the tests}"

cli="$build/src/cli/dravik-cli.exe"
if [ -f "$cli" ]; then
  "$root/scripts/windows-cli-check.sh" "$build" "$cli" || failed="${failed:-dravik-cli.exe}"
else
  echo "dravik-cli.exe was not built: no command line runs"
fi

# The zip's window, on a screen of its own, with a Wine server started for it.
if [ -n "$zip" ]; then
  stop_wine
  "$root/scripts/windows-window-check.sh" "$zip" "$build" "$build/screenshot-windows.png" ||
    failed="${failed:-the window}"
fi

if [ -n "$failed" ]; then
  echo "windows-check: failed, first $failed"
  exit 1
fi
