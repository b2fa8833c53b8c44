#!/usr/bin/env bash
# Builds everything and runs every test twice: a plain build, and one under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
jobs=$(nproc)
for config in plain asan; do
    sanitize=OFF
    [ "$config" = asan ] && sanitize=ON
    echo "== $config build"
    bench=OFF
    [ "$config" = plain ] && bench=ON
    cmake -S . -B "build/test-$config" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELLAMOR_SANITIZE=$sanitize \
        -DVELLAMOR_BUILD_BENCH=$bench > /dev/null
    cmake --build "build/test-$config" -j "$jobs"
    echo "== $config tests"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "build/test-$config" -j "$jobs" --output-on-failure --timeout 300
done
