#!/bin/sh
# Makes docs/screenshot.png: the window with a copy of the sample vehicle loaded,
# run under Xvfb. Usage: scripts/screenshot.sh [build folder] (default: build).
set -eu
cd "$(dirname "$0")/.."

sh scripts/setup-deps.sh --extra xvfb xauth x11-utils imagemagick

build="${1:-build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_BUILD_TESTS=OFF
fi
cmake --build "$build" --target dravik

# A copy, so that nothing the program does can change examples/.
sample="$build/screenshot-sample"
rm -rf "$sample"
mkdir -p "$sample" docs
cp examples/sample/* "$sample/"

# No session bus under Xvfb; without this libdbus reports a leak under LeakSanitizer.
export DBUS_SESSION_BUS_ADDRESS=disabled:
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" sh -eu -c '
  program="$1"; file="$2"; out="$3"
  title="Dravik - $(basename "$file")"
  "$program" "$file" &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  tries=0
  until xwininfo -name "$title" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 150 ]; then
      echo "the window did not appear" >&2
      exit 1
    fi
    sleep 0.1
  done
  # Let the window paint itself.
  sleep 1
  id=$(xwininfo -name "$title" | awk "/Window id:/ { print \$4 }")
  import -window "$id" "$out"
' sh "$build/src/app/dravik" "$sample/Dravik_Sample.eng" docs/screenshot.png
echo "wrote docs/screenshot.png"
