#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks (Release, in build-bench) and runs them
# on the offscreen platform. Every figure is printed beside its anchor, measured in the
# same run, and a summary table of all figures closes the output.
#   scripts/bench.sh                                    everything (a few minutes)
#   scripts/bench.sh --benchmark_filter=Save            Google Benchmark options pass through
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${MORENDA_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORENDA_BENCH=ON -DMORENDA_TESTS=OFF >/dev/null
cmake --build "$build" --parallel >/dev/null

export QT_QPA_PLATFORM=offscreen
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
export MORENDA_BENCH_SUMMARY=$summary

for bench in morenda_bench_sheetfile morenda_bench_evaluate morenda_bench_database morenda_bench_startup; do
    if [ ! -x "$build/bin/$bench" ]; then
        echo "$bench: not built (a part it measures is missing)" >&2
        continue
    fi
    echo "== $bench"
    # Three repetitions each; their medians make the figures.
    "$build/bin/$bench" --benchmark_color=false --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true "$@" 2>&1 | grep -v 'Library was built as DEBUG'
    echo
done

echo "== Summary"
printf '%-44s %-14s %-36s %-14s %8s  %-8s %s\n' figure "" anchor "" ratio goal met
cat "$summary"
