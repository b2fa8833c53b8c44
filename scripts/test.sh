#!/usr/bin/env bash
# Builds everything and runs every test three times: a plain gcc build, one under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a clang build under both sanitizers that also holds the libFuzzer
# targets; then each fuzz target replays its seed corpus and fuzzes for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
jobs=$(nproc)
for config in plain asan clang; do
    compiler=(CC=gcc CXX=g++)
    case "$config" in
    plain) options=(-DVELLAMOR_SANITIZE=OFF -DVELLAMOR_BUILD_BENCH=ON) ;;
    asan) options=(-DVELLAMOR_SANITIZE=ON -DVELLAMOR_BUILD_BENCH=OFF) ;;
    clang)
        options=(-DVELLAMOR_FUZZ=ON -DVELLAMOR_BUILD_BENCH=OFF)
        compiler=(CC=clang CXX=clang++)
        ;;
    esac
    echo "== $config build"
    env "${compiler[@]}" cmake -S . -B "build/test-$config" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${options[@]}" > /dev/null
    cmake --build "build/test-$config" -j "$jobs"
    echo "== $config tests"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "build/test-$config" -j "$jobs" --output-on-failure --timeout 300
done
echo "== fuzz"
scripts/fuzz.sh 5
