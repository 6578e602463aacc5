#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each one over its seed
# corpus (fuzz/corpus/<target>/) for a bounded time.
#   scripts/fuzz.sh              every target for 5 seconds (what scripts/test.sh runs)
#   scripts/fuzz.sh 600          every target for 10 minutes
#   scripts/fuzz.sh 600 fuzz_mdbopen -jobs=2 -workers=2
#                                one target, extra libFuzzer options after its name
# New inputs go to build-fuzz/corpus/<target>/, never into the committed seeds; a crash
# is kept in build-fuzz/artifacts/<target>/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-5}
shift || true
targets=(fuzz_sheetreader fuzz_performance fuzz_mdbopen fuzz_classimport)
if (($#)); then
    targets=("$1")
    shift
fi
extra=("$@")

build=build-fuzz
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_BUILD_TYPE= \
        -DCMAKE_C_FLAGS="-O1 -g $sanitizers -fsanitize=fuzzer-no-link" \
        -DCMAKE_CXX_FLAGS="-O1 -g $sanitizers -fsanitize=fuzzer-no-link" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
        -DMORENDA_FUZZ=ON -DMORENDA_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target "${targets[@]}" >/dev/null

# Leaks count as failures too, but for those of system libraries named in fuzz/lsan.supp.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen
# fuzz_mdbopen writes every input to a file: keep that in memory where possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

status=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    log="$build/$target.log"
    mkdir -p "$corpus" "$artifacts"
    # The outer limit catches a hang that libFuzzer's own -timeout cannot interrupt.
    if timeout --kill-after=10 $((seconds + 60)) "$build/bin/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" ${extra[@]+"${extra[@]}"} \
        "$corpus" "fuzz/corpus/${target#fuzz_}" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: ${runs:-?} inputs in ${seconds}s, no crash"
    else
        status=1
        echo "$target: FAILED (log $log, inputs kept in $artifacts)" >&2
        grep -E 'ERROR:|SUMMARY:|Test unit written|runtime error' "$log" | head -20 >&2 || true
    fi
done
exit $status
