#!/bin/sh
# The zip's Dravik.exe in a real window, under Wine on Xvfb: unzipped into a temporary
# folder, started on a copy of the sample vehicle in a folder named in Cyrillic and
# Japanese, outside every ANSI code page (so the file comes from the wide command line),
# a new ITX typed with xdotool and saved with the keyboard. Then the files' bytes are
# checked: the record changed, every other line kept, the backup the file as it was, the
# shape descriptor untouched. Closes the window; in a second start Help > Contents must
# open Dravik.txt through the shell. Makes a screenshot with the sample loaded.
# Usage: scripts/windows-window-check.sh ZIP WORK_FOLDER [SCREENSHOT.png]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mkdir -p "$2"
base=$(cd "$2" && pwd)
shot=${3:-$base/screenshot-windows.png}

sh "$root/scripts/setup-deps.sh" --extra wine wine64 xvfb xdotool imagemagick unzip

work=$(mktemp -d "${TMPDIR:-/tmp}/dravik-window.XXXXXX")
xvfb=""
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "window check: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "$base/window-check-failure.png" 2>/dev/null &&
      echo "window check: the screen is in $base/window-check-failure.png" >&2
  fi
  exit 1
}

# waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  tries=$1
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

unzip -q "$zip" -d "$work/unzipped"
exe=$(find "$work/unzipped" -name Dravik.exe)
[ -n "$exe" ] || fail "no Dravik.exe in $zip"

folder="$work/Поезд_日本"
mkdir -p "$folder"
cp "$root"/examples/sample/* "$folder/"
car="$folder/Dravik_Sample.eng"
box="$folder/Dravik_Sample.sd"
cp "$car" "$work/car.before"
cp "$box" "$work/box.before"

# A screen of its own; Xvfb picks a free display and says which.
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" \
  >/dev/null 2>&1 &
xvfb=$!
wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY

export WINEPREFIX="$base/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
wineserver -k 2>/dev/null || true
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1 || true
# Windows opens .txt files in Notepad; a new Wine prefix knows the program (txtfile)
# but gives .txt no kind.
wine reg add 'HKCR\.txt' /ve /d txtfile /f >/dev/null 2>&1 || true

# The full Windows path, as Explorer gives it.
winpath=$(printf 'Z:%s' "$car" | tr '/' '\\')
(cd "$work" && exec wine "$exe" "$winpath") >"$work/wine.log" 2>&1 &
program=$!

title="Dravik - Dravik_Sample.eng"
wait_for 600 xdotool search --name "^$title\$" || fail "no window \"$title\" within 60 s"
window=$(xdotool search --name "^$title\$" | head -n 1)
echo "window check: the window \"$title\" is up"
sleep 2
# Without a window manager the window stays where Wine first put it; at the top left the
# whole of it is on the screen, picture and status bar included.
xdotool windowmove "$window" 0 0 2>/dev/null || true
sleep 1
import -window "$window" "$shot"
echo "window check: screenshot in $shot"

# ITX, the InertiaTensor group's first field, at (192, 220) in the client area, clicked
# in its middle. The client area begins below the menu bar, 19 pixels high here (Wine's
# menu font at 96 dpi); DRAVIK_MENU_HEIGHT replaces that.
xdotool windowfocus --sync "$window" 2>/dev/null || true
menu=${DRAVIK_MENU_HEIGHT:-19}
xdotool mousemove --window "$window" 236 $((menu + 231)) click 1
sleep 0.5
xdotool key --clearmodifiers End shift+Home
xdotool type --delay 50 "3.1"
sleep 0.5
xdotool key --clearmodifiers alt+s
wait_for 100 test -f "$folder/Dravik_Sample.eng.bak" || fail "no backup after saving"
sleep 1

# The bytes: the backup is the file as it was; the new file differs from it in the
# InertiaTensor line alone, which holds the new width.
cmp -s "$work/car.before" "$folder/Dravik_Sample.eng.bak" || fail "the backup is not the file as it was"
cmp -s "$work/box.before" "$box" || fail "the shape descriptor changed"
[ ! -e "$folder/Dravik_Sample.sd.bak" ] || fail "the unchanged shape descriptor got a backup"
iconv -f UTF-16 -t UTF-8 "$work/car.before" >"$work/before.txt"
iconv -f UTF-16 -t UTF-8 "$car" >"$work/after.txt"
head -c 2 "$car" | od -An -tx1 | grep -q 'ff fe' || fail "the file lost its byte-order mark"
diff "$work/before.txt" "$work/after.txt" >"$work/diff" && fail "the file did not change"
changed=$(grep -c '^[<>]' "$work/diff")
[ "$changed" -eq 2 ] || fail "$changed lines changed, not one: $(cat "$work/diff")"
grep -q '^> *	InertiaTensor ( Box (3.1m 4.2m 18.5m) )' "$work/diff" ||
  fail "the new InertiaTensor is not there: $(cat "$work/diff")"
grep -q '^< *	InertiaTensor ( Box ( 3.3m 4.2m 18.5m ) )' "$work/diff" ||
  fail "another line than InertiaTensor changed: $(cat "$work/diff")"
echo "window check: saved; InertiaTensor changed, every other byte kept, the backup exact"

# Closed from the keyboard: the File menu's Exit.
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key x
wait_for 200 sh -c "! kill -0 $program" || fail "the window did not close"
program=""
echo "window check: closed"

# Help > Contents hands Dravik.txt to the shell, which opens it in the program for text
# files (Notepad), in a second start of the program.
(cd "$work" && exec wine "$exe" "$winpath") >>"$work/wine.log" 2>&1 &
program=$!
wait_for 600 xdotool search --name "^$title\$" || fail "no window \"$title\" within 60 s"
window=$(xdotool search --name "^$title\$" | head -n 1)
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+h
sleep 0.5
xdotool key c
wait_for 300 xdotool search --name 'Dravik\.txt' || fail "Help > Contents opened no Dravik.txt"
notepad=$(xdotool search --name 'Dravik\.txt' | head -n 1)
echo "window check: Help > Contents opened Dravik.txt in \"$(xdotool getwindowname "$notepad")\""
