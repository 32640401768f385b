#!/bin/sh
# Runs the cross-built Windows programs under Wine: every core test through CTest, then
# dravik-cli.exe on copies of the sample vehicle, compared with the Linux build.
# Usage: scripts/windows-check.sh BUILD_FOLDER [JOBS]
set -eu

build=$(cd "$1" && pwd)
jobs=${2:-2}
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
wineboot -i >/dev/null 2>&1 || true

cd "$build"
ctest --output-on-failure -j "$jobs"

cli="$build/src/cli/dravik-cli.exe"
if [ ! -f "$cli" ]; then
  echo "dravik-cli.exe was not built: no command line runs"
  exit 0
fi
"$root/scripts/windows-cli-check.sh" "$build" "$cli"
