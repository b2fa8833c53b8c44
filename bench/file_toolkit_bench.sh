#!/usr/bin/env bash
# Builds the file toolkit benchmark (optimised) and runs it: GetFileCount and GetAllFileSizes against
# find, DeleteDirectory against rm -rf, CopyFile against cp and MoveFile against mv, on a tree of
# 200,000 files in 20,000 folders and a 1 GiB file. Needs about 2 GiB free under DIR.
#   bench/file_toolkit_bench.sh [DIR] [ROUNDS] [walks|deletes|copies]   (all three by default)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLAMOR_BUILD_TESTS=OFF \
    -DVELLAMOR_BUILD_BENCH=ON > /dev/null
cmake --build build/bench --target file_toolkit_bench > /dev/null
exec build/bench/bench/file_toolkit_bench "${1:-/tmp/vellamor-file-bench}" "${2:-5}" "${3:-}"
