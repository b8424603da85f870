#!/usr/bin/env bash
# Builds every libFuzzer target of fuzz/ (clang, in build-fuzz/) and runs them side by side, each from
# its committed seeds in fuzz/corpus/<target>/ for SECONDS (default 10: CI's smoke run; 600 for a
# real run). What a run finds goes to build-fuzz/work/<target>/, a failing input to
# build-fuzz/<target>-crash-*. Prints each target's executions and coverage, then "N passed, N
# failed"; exit status 1 when a target found something or did not run.
#
#   tools/fuzz.sh [SECONDS]
# ACP_JOBS bounds the build's jobs (default: every processor); at most 5 fuzzers run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
jobs=${ACP_JOBS:-$(nproc)}
build=build-fuzz

./dev deps fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DACP_FUZZ=ON -DACP_DESKTOP=OFF -DACP_WERROR=OFF > /dev/null
targets=()
for src in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$src" .cpp)")
done
cmake --build "$build" -j "$jobs" --target "${targets[@]}" > "$build/fuzz-build.log" 2>&1 ||
    { tail -50 "$build/fuzz-build.log"; exit 1; }

rm -f "$build/fuzz-failed"
run_one() {  # target seconds build
    local target=$1 name=${1#fuzz_}
    mkdir -p "$3/work/$name"
    "$3/fuzz/$target" "$3/work/$name" "fuzz/corpus/$name" -max_total_time="$2" -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$3/$target-" > "$3/$target.log" 2>&1
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P 5 -I{} bash -c \
    'run_one "$1" "$2" "$3" || echo "$1" >> "$3/fuzz-failed"' _ {} "$seconds" "$build" || true

passed=0 failed=0
for target in "${targets[@]}"; do
    log="$build/$target.log"
    if grep -qx "$target" "$build/fuzz-failed" 2>/dev/null || ! grep -q '^Done ' "$log"; then
        failed=$((failed + 1))
        echo "== $target FAILED"
        tail -40 "$log"
        continue
    fi
    passed=$((passed + 1))
    # libFuzzer's last status line: executions, coverage (edges), features, corpus size.
    echo "$target: $(grep '^Done ' "$log" | tail -1); $(grep -E '^#[0-9]+' "$log" | tail -1 |
        grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*')"
done
rm -f "$build/fuzz-failed"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
