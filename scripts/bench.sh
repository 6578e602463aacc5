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
xvfb_pid=""
cleanup() {
    rm -f "$summary"
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
export MORENDA_BENCH_SUMMARY=$summary

# Start-up is also measured on a real X server through the xcb platform: Xvfb on a free
# display of its own choosing, for this run only.
if command -v Xvfb >/dev/null 2>&1; then
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    if [ -s "$display_file" ]; then
        export MORENDA_BENCH_XCB_DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
        echo "Xvfb runs on display $MORENDA_BENCH_XCB_DISPLAY: start-up is measured with xcb too."
    else
        echo "Xvfb did not start: start-up is measured offscreen only."
    fi
    rm -f "$display_file"
else
    echo "Xvfb is not installed: start-up is measured offscreen only (the xcb figures say NOT MEASURED)."
fi

for bench in morenda_bench_sheetfile morenda_bench_evaluate morenda_bench_database morenda_bench_startup morenda_bench_actions \
    morenda_bench_overview morenda_bench_progress morenda_bench_classgrading morenda_bench_classimport; do
    if [ ! -x "$build/bin/$bench" ]; then
        echo "$bench: not built (a part it measures is missing)" >&2
        continue
    fi
    echo "== $bench"
    # Three repetitions each; their medians make the figures.
    "$build/bin/$bench" --benchmark_color=false --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true "$@" 2>&1 | grep -v -e 'Library was built as DEBUG' -e 'This plugin does not support'
    echo
done

# Each program appends its figures' lines to the summary, the first one the heading too.
echo "== Summary"
cat "$summary"
