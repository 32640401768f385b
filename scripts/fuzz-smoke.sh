#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time, all at once.
# Fails when any target finds an input that crashes, breaks an invariant, leaks, runs
# out of time or memory; the input is kept under $FUZZ_BUILD/fuzz/findings/.
#
#   FUZZ_SECONDS  seconds per target (20)
#   FUZZ_BUILD    build folder (build-fuzz)
#   DRAVIK_CORPUS real MSTS files to seed from, when present (../shared/corpus)
set -eu
cd "$(dirname "$0")/.."

SECONDS_EACH=${FUZZ_SECONDS:-20}
BUILD=${FUZZ_BUILD:-build-fuzz}
CORPUS=${DRAVIK_CORPUS:-../shared/corpus}
TARGETS="line_list mask_comments split_tokens open_files open_rails shape_text shape_binary
shape_compressed shape_forms"

# clang and its fuzzer and sanitizer runtimes, installed as the other targets install
# their packages; a compiler named in FUZZ_CXX is the caller's to provide.
if [ -z "${FUZZ_CXX:-}" ]; then
  sh scripts/setup-deps.sh --extra clang libclang-rt-dev
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" -DDRAVIK_BUILD_FUZZ=ON \
  -DDRAVIK_BUILD_UI=OFF -DDRAVIK_BUILD_TESTS=OFF -DDRAVIK_BUILD_CLI=OFF >/dev/null
cmake --build "$BUILD"

OUT=$BUILD/fuzz
SEEDS=$OUT/seeds
rm -rf "$SEEDS" "$OUT/logs"
mkdir -p "$SEEDS" "$OUT/corpus" "$OUT/findings" "$OUT/logs"

# The targets write their vehicles under TMPDIR: a folder of this run, in memory when
# the machine has one, so that the saves' flushes cost nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  WORK=$(mktemp -d /dev/shm/dravik-fuzz.XXXXXX)
else
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/dravik-fuzz.XXXXXX")
fi
trap 'rm -rf "$WORK"' EXIT INT TERM

# Every text file of the examples, the hand-made seeds and the corpus seeds the three
# text targets. Names are numbered, as libFuzzer wants plain ones.
n=0
add_text() {
  for t in line_list mask_comments split_tokens open_rails; do
    mkdir -p "$SEEDS/$t"
    cp "$1" "$SEEDS/$t/seed-$n"
  done
  n=$((n + 1))
}

# A seed of open_files: the shape descriptor's name line, the engine file, the split,
# the shape descriptor; named by its checksum, as the loops run in subshells.
pair() {
  {
    printf '%s\n' "$1"
    cat "$2"
    printf '\n=DRAVIK-SD=\n'
    cat "$3"
  } >"$WORK/pair"
  mv "$WORK/pair" "$SEEDS/open_files/pair-$(cksum <"$WORK/pair" | cut -d ' ' -f 1)"
}

find examples fuzz/seeds "$CORPUS" -type f \
  \( -iname '*.eng' -o -iname '*.wag' -o -iname '*.sd' -o -name '*.txt' -o -name '*.pair' \) \
  ! -name SOURCES.txt 2>/dev/null | sort >"$WORK/files" || true
while IFS= read -r f; do
  add_text "$f"
done <"$WORK/files"

mkdir -p "$SEEDS/open_files"
cp fuzz/seeds/pairs/*.pair "$SEEDS/open_files/"

# Each engine or wagon file with the shape descriptor beside it that its WagonShape
# names (found ignoring case, as reading finds it).
grep -i -e '\.eng$' -e '\.wag$' "$WORK/files" | while IFS= read -r car; do
  dir=$(dirname "$car")
  shape=$(tr -d '\000' <"$car" | tr -d '\r' | grep -i -o 'WagonShape *( *[^ )]*' | head -n 1 |
    sed 's/.*( *//; s/.*[\\/]//')
  [ -n "$shape" ] || continue
  sd=$(find "$dir" -maxdepth 1 -type f -iname "${shape}d" | head -n 1)
  [ -n "$sd" ] && pair "$(basename "$sd")" "$car" "$sd"
done

# Each shape descriptor with an engine file of our own that names it.
grep -i '\.sd$' "$WORK/files" | while IFS= read -r sd; do
  name=$(basename "$sd")
  printf 'Wagon ( w\r\n\tWagonShape ( %s )\r\n\tSize ( 3m 4m 20m )\r\n)\r\n' "${name%?}" \
    >"$WORK/car"
  pair "$name" "$WORK/car" "$sd"
done

# The shape targets: the hand-made bodies of each form, and the text of every text shape
# of the examples and the corpus after its header line (as 8-bit text).
for kind in text binary compressed; do
  mkdir -p "$SEEDS/shape_$kind"
  cp fuzz/seeds/shape-$kind/* "$SEEDS/shape_$kind/"
done
mkdir -p "$SEEDS/shape_forms"
find examples "$CORPUS" -type f -iname '*.s' 2>/dev/null | sort | while IFS= read -r f; do
  if head -c 2 "$f" | od -An -tx1 | grep -q 'ff fe'; then
    iconv -f UTF-16LE -t UTF-8 "$f" 2>/dev/null | sed '1d' | head -c 65536 \
      >"$SEEDS/shape_text/file-$(cksum <"$f" | cut -d ' ' -f 1)" || true
  fi
done

# Texts up to 8 KB keep the text targets fast; a vehicle may be as long as its seeds.
pids=""
for t in $TARGETS; do
  mkdir -p "$OUT/corpus/$t" "$SEEDS/$t"
  dict=fuzz/dravik.dict
  case $t in
    open_files) len=65536 ;;
    shape_*) len=65536 dict=fuzz/shape.dict ;;
    *) len=8192 ;;
  esac
  TMPDIR=$WORK "$OUT/fuzz_$t" -max_total_time="$SECONDS_EACH" -max_len=$len -timeout=10 \
    -rss_limit_mb=2048 \
    -dict="$dict" -print_final_stats=1 -artifact_prefix="$OUT/findings/$t-" \
    "$OUT/corpus/$t" "$SEEDS/$t" >"$OUT/logs/$t.log" 2>&1 &
  pids="$pids $!:$t"
done

failed=""
for p in $pids; do
  if wait "${p%%:*}"; then
    status=ok
  else
    status=FAILED
    failed="$failed ${p#*:}"
  fi
  log=$OUT/logs/${p#*:}.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  secs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  echo "fuzz_${p#*:}: $status, ${runs:-?} runs in ${SECONDS_EACH} s (${secs:-?}/s)"
done

if [ -n "$failed" ]; then
  for t in $failed; do
    echo "---- fuzz_$t ----"
    tail -n 60 "$OUT/logs/$t.log"
  done
  echo "findings in $OUT/findings/" >&2
  exit 1
fi
