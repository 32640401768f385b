#!/bin/sh
# The benchmarks, in one run (warm cache, median of RUNS runs each):
#   1. the core's hot paths and shape reading with Google Benchmark (bytes per second);
#   2. `dravik-cli check --json` over a synthetic TRAINSET tree of N vehicles, with all
#      cores and with one, against cat reading every file once and grep -r -c Size;
#   2b. the same check over a tree of N/20 vehicles with their shape files, shapes on
#      and off, against cat;
#   3. peak memory of the check for a tree of N/10 and of N vehicles;
#   4. the time per line of one engine file of 10 thousand, 100 thousand and 1 million
#      lines;
#   5. the same tree checked with and without the Open Rails reading, with an override
#      in an OpenRails folder for every tenth vehicle.
# Usage: scripts/bench-tree.sh [N] [RUNS]      (defaults 10000 and 5)
set -eu

n=${1:-10000}
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
cores=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVIK_BUILD_BENCH=ON \
  -DDRAVIK_BUILD_TESTS=OFF -DDRAVIK_BUILD_UI=OFF >/dev/null
cmake --build "$build" -j "$cores" >/dev/null
cli=$build/src/cli/dravik-cli
make_tree=$build/bench/dravik-make-tree
time_runs=$build/bench/dravik-time-runs

work=$(mktemp -d "${TMPDIR:-/tmp}/dravik-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

echo "== Core hot paths"
"$build/bench/dravik-bench-core" --benchmark_min_time=0.5

echo
echo "== Shapes (one core)"
DRAVIK_CORPUS=${DRAVIK_CORPUS:-$root/../shared/corpus} \
  "$build/bench/dravik-bench-shape" --benchmark_min_time=0.5

# Prints "seconds peak_kilobytes": the median time and the largest peak memory.
measure() { "$time_runs" "$runs" "$@"; }
seconds() { echo "$1" | cut -d' ' -f1; }
peak() { echo "$1" | cut -d' ' -f2; }

tree=$work/TRAINSET
"$make_tree" "$tree" "$n"
files=$(find "$tree" -type f | wc -l)
bytes=$(find "$tree" -type f -exec cat {} + | wc -c)
echo
echo "== Tree of $n vehicles: $files files, $bytes bytes, $cores cores, median of $runs runs"
find "$tree" -type f -exec cat {} + >/dev/null  # warm the cache

cli_all=$(measure "$cli" check --json "$tree")
cli_one=$(measure "$cli" check --json --jobs 1 "$tree")
cat_all=$(measure sh -c 'find "$1" -type f -exec cat {} +' sh "$tree")
grep_all=$(measure grep -r -c Size "$tree")

c=$(seconds "$cat_all")
for row in "dravik-cli check --json (all cores)|$cli_all" \
           "dravik-cli check --json --jobs 1|$cli_one" \
           "cat of every file|$cat_all" \
           "grep -r -c Size|$grep_all"; do
  name=${row%%|*}
  t=$(seconds "${row#*|}")
  awk -v name="$name" -v t="$t" -v c="$c" \
    'BEGIN { printf "  %-38s %8.3f s   %5.2f x cat\n", name, t, t / c }'
done

# Shapes on: a tree of N/20 vehicles with their shape files (four in five compressed
# binary), checked with the shapes and without, against cat of every file the check reads.
shapes=$work/SHAPES
"$make_tree" --shapes "$shapes" $((n / 20))
shape_bytes=$(find "$shapes" -type f -exec cat {} + | wc -c)
echo
echo "== Tree of $((n / 20)) vehicles with shapes: $shape_bytes bytes, $cores cores, median of $runs runs"
find "$shapes" -type f -exec cat {} + >/dev/null
shape_on=$(measure "$cli" check --json "$shapes")
shape_off=$(measure "$cli" check --json --no-shape "$shapes")
shape_cat=$(measure sh -c 'find "$1" -type f -exec cat {} +' sh "$shapes")
c=$(seconds "$shape_cat")
for row in "check --json, shapes on (all cores)|$shape_on" \
           "check --json --no-shape (all cores)|$shape_off" \
           "cat of every file|$shape_cat"; do
  name=${row%%|*}
  t=$(seconds "${row#*|}")
  awk -v name="$name" -v t="$t" -v c="$c" \
    'BEGIN { printf "  %-38s %8.3f s   %5.2f x cat\n", name, t, t / c }'
done
rm -rf "$shapes"

small=$work/SMALL
"$make_tree" "$small" $((n / 10))
mem_small=$(peak "$(measure "$cli" check --json "$small")")
mem_large=$(peak "$(measure "$cli" check --json "$tree")")
echo
echo "== Peak memory of check --json (all cores)"
echo "  $((n / 10)) vehicles: $mem_small KB"
echo "  $n vehicles: $mem_large KB"
awk -v a="$mem_small" -v b="$mem_large" 'BEGIN { printf "  ratio: %.2f\n", b / a }'

echo
# The small files take a few milliseconds, as long as the start-up that is subtracted:
# many more runs keep their median steady.
scale_runs=$((runs * 8))
echo "== One engine file growing (check --json --jobs 1, start-up subtracted, median of $scale_runs runs)"
base=$(seconds "$("$time_runs" "$scale_runs" "$cli" check --json --jobs 1 "$work/none.eng")")
min=""
max=""
for lines in 10000 100000 1000000; do
  folder=$work/big$lines
  "$make_tree" --engine "$lines" "$folder"
  real=$(awk 'END { print NR }' "$folder/Big.eng")
  t=$(seconds "$("$time_runs" "$scale_runs" "$cli" check --json --jobs 1 "$folder/Big.eng")")
  per=$(awk -v t="$t" -v b="$base" -v l="$real" 'BEGIN { printf "%.1f", (t - b) * 1e9 / l }')
  echo "  $lines lines: $t s, $per ns per line"
  min=$(awk -v a="${min:-$per}" -v b="$per" 'BEGIN { print (b < a) ? b : a }')
  max=$(awk -v a="${max:-$per}" -v b="$per" 'BEGIN { print (b > a) ? b : a }')
done
awk -v a="$min" -v b="$max" 'BEGIN { printf "  largest / smallest time per line: %.2f\n", b / a }'

echo
echo "== Open Rails reading (the tree above, an OpenRails override for every tenth vehicle)"
i=0
for folder in "$tree"/*/; do
  i=$((i + 1))
  [ $((i % 10)) -eq 1 ] || continue
  for car in "$folder"*.eng "$folder"*.wag; do
    [ -f "$car" ] || continue
    name=$(basename "$car")
    mkdir -p "${folder}OpenRails"
    printf '\r\ninclude ( "../%s" )\r\nWagon (\r\n\tORTSLengthCouplerFace ( 20m )\r\n)\r\n' \
      "$name" >"${folder}OpenRails/$name"
  done
done
cat "$tree"/*/OpenRails/* >/dev/null
with_all=$(seconds "$(measure "$cli" check --json "$tree")")
without_all=$(seconds "$(measure "$cli" check --json --no-openrails "$tree")")
with_one=$(seconds "$(measure "$cli" check --json --jobs 1 "$tree")")
without_one=$(seconds "$(measure "$cli" check --json --jobs 1 --no-openrails "$tree")")
for row in "all cores|$with_all|$without_all" "--jobs 1|$with_one|$without_one"; do
  name=${row%%|*}
  rest=${row#*|}
  awk -v name="$name" -v w="${rest%%|*}" -v wo="${rest#*|}" \
    'BEGIN { printf "  %-10s with %8.3f s   without %8.3f s   %5.2f x\n", name, w, wo, w / wo }'
done
