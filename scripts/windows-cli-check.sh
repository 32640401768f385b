#!/bin/sh
# Runs dravik-cli.exe under Wine on copies of the sample vehicle and compares what it
# prints and writes with the Linux build of the same source: the output must be the
# same but for path separators and line ends, and the files written the same bytes.
# Usage: scripts/windows-cli-check.sh BUILD_FOLDER CLI_EXE   (Wine set up by the caller)
set -eu

build=$1
exe=$2
root=$(cd "$(dirname "$0")/.." && pwd)
# Wine through the same restart as the test programs: a start that Wine fails before the
# program's first output is made again.
wine_run="$root/scripts/wine-run.sh"
work="$build/cli-check"
linux="$build/linux-cli"

# The Linux program to compare with: the command line alone, no tests, no window.
cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDRAVIK_BUILD_TESTS=OFF \
  -DDRAVIK_BUILD_UI=OFF >/dev/null
cmake --build "$linux" --target dravik-cli >/dev/null
lin="$linux/src/cli/dravik-cli"

rm -rf "$work"
mkdir -p "$work"
cd "$work"
failures=0

# Output without CR before LF, with "\" (JSON: "\\") as "/", and Wine's drive Z: for /
# taken off.
normal() {
  tr -d '\r' | sed -e 's|\\\\|/|g' -e 's|\\|/|g' -e 's|Z:/|/|g'
}

# compare NAME: the two runs' normalized outputs must be equal.
compare() {
  if cmp -s "$1.linux" "$1.windows"; then
    echo "same: $1"
  else
    echo "DIFFERENT: $1"
    diff "$1.linux" "$1.windows" | head -20 || true
    failures=$((failures + 1))
  fi
}

# run NAME ARGS...: runs both programs on their own copy of the sample, in lin/ and win/.
fresh() {
  rm -rf lin win
  mkdir -p "lin/$1" "win/$1"
  cp "$root"/examples/sample/* "lin/$1/"
  cp "$root"/examples/sample/* "win/$1/"
}
run() {
  name=$1
  shift
  (cd lin && "$lin" "$@" 2>&1; echo "exit $?") | normal >"$name.linux"
  (cd win && "$wine_run" "$exe" "$@" 2>&1; echo "exit $?") | normal >"$name.windows"
  compare "$name"
}
# same_files NAME FOLDER: the files both programs left in FOLDER are the same bytes.
same_files() {
  if diff -r "lin/$2" "win/$2" >/dev/null; then
    echo "same: $1 (files)"
  else
    echo "DIFFERENT: $1 (files)"
    diff -r "lin/$2" "win/$2" | head -5 || true
    failures=$((failures + 1))
  fi
}

fresh sample
run check-json check --json sample/Dravik_Sample.eng
run check-text check sample/Dravik_Sample.eng
run show show sample/Dravik_Sample.eng
run folder check --all --json sample

# A full Windows path, with a drive letter and backslashes.
winpath="Z:$(pwd)/win/sample/Dravik_Sample.eng"
winpath=$(printf '%s' "$winpath" | tr '/' '\\')
(cd lin && "$lin" check --json "$(pwd)/sample/Dravik_Sample.eng" 2>&1) | normal |
  sed "s|$(pwd)/lin/|/W/|g" >full-path.linux
"$wine_run" "$exe" check --json "$winpath" 2>&1 | normal | sed "s|$(pwd)/win/|/W/|g" >full-path.windows
compare full-path

# The regional settings' decimal comma, against the Linux build told to use one: the
# sample's numbers, written with points as in every MSTS file, show with commas.
(cd lin && "$lin" check --json --decimal-separator , sample/Dravik_Sample.eng 2>&1) | normal \
  >comma.linux
(cd win && LC_ALL=de_DE.UTF-8 "$wine_run" "$exe" check --json sample/Dravik_Sample.eng 2>&1) | normal \
  >comma.windows
compare comma
if ! grep -q '"text":"3,1"' comma.windows || grep -q 'Invalid numbers' comma.windows; then
  echo "DIFFERENT: comma (the German locale's separator was not used)"
  failures=$((failures + 1))
fi

# Saving: the same bytes written, the same backups made, twice in a row.
run fix fix --yes --json sample/Dravik_Sample.eng
run set-after-fix set --json CarSizeY=4.25 BoxUpperY=4.15 sample/Dravik_Sample.eng
same_files saving sample

# Names outside every ANSI code page, in the folder and in the file's own name.
far="Поезд_日本"
fresh "$far"
mv "lin/$far/Dravik_Sample.eng" "lin/$far/Локомотив.eng"
mv "win/$far/Dravik_Sample.eng" "win/$far/Локомотив.eng"
run unicode-set set --json CarSizeX=3.2 "$far/Локомотив.eng"
same_files unicode-saving "$far"

if [ "$failures" -ne 0 ]; then
  echo "dravik-cli.exe: $failures difference(s) from the Linux build"
  exit 1
fi
echo "dravik-cli.exe: every run the same as the Linux build"
