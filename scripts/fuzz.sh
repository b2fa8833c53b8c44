#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/: each replays its seed corpus, then fuzzes for SECONDS, all of
# them side by side. New inputs go to a scratch corpus, never into fuzz/corpus/; an input that breaks
# a target is kept in build/fuzz-findings/<target>/. Exits non-zero when any target fails.
#   scripts/fuzz.sh SECONDS [TARGET...]      (targets: fuzz_json, fuzz_base64, ...; default all)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$#" -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
    exit 2
fi
seconds=$1
shift
build=build/test-clang
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
    mapfile -t targets < <(ls fuzz/corpus)
fi

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELLAMOR_FUZZ=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for target in "${targets[@]}"; do
    findings="build/fuzz-findings/$target"
    mkdir -p "$scratch/$target/corpus" "$findings"
    (
        cd "$scratch/$target"
        binary="$OLDPWD/$build/fuzz/$target"
        seeds="$OLDPWD/fuzz/corpus/$target"
        prefix="$OLDPWD/$findings/"
        "$binary" -runs=0 -artifact_prefix="$prefix" "$seeds" > replay.log 2>&1 &&
            "$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$prefix" \
                "$scratch/$target/corpus" "$seeds" > fuzz.log 2>&1
    ) &
    pids+=($!)
done

failed=0
for index in "${!targets[@]}"; do
    target=${targets[$index]}
    if wait "${pids[$index]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$target/fuzz.log" | grep -o '[0-9]*$')
        echo "fuzz: $target passed ($runs runs in ${seconds}s)"
    else
        failed=1
        echo "fuzz: $target FAILED; its log:"
        cat "$scratch/$target"/*.log
    fi
done
exit "$failed"
