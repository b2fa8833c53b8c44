#!/usr/bin/env bash
# Builds the launcher (Shipping configuration), stages its installation under build/release/stage and
# runs it. Arguments are passed on to the launcher, e.g. scripts/run.sh --list
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLAMOR_BUILD_TESTS=OFF > /dev/null
cmake --build build/release --target Vellamor
exec build/release/stage/Vellamor/Binaries/Linux/Vellamor "$@"
