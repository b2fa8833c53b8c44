#!/usr/bin/env bash
# Builds the Release launcher and its benchmarks, then prints side by side, in one run, what the
# launcher's own work costs against what the system does for the same job:
#   - a --call resolved by class and function name against ProcessEvent on a function found once,
#     with 10 and with 100,000 live objects;
#   - 200 RunExeFile starts of /bin/true against a C loop of posix_spawn + waitpid built here;
#   - UTF-8 decoding against a plain widening loop and glibc's iconv, on warm 1 MB buffers and on a
#     100 MB file.
# Run by hand on an otherwise quiet machine (never in CI); the figures are medians of interleaved runs.
# Usage: bench/compare-with-system.sh [ROUNDS]   (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
build=build/bench
scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLAMOR_BUILD_TESTS=OFF \
    -DVELLAMOR_BUILD_BENCH=ON > /dev/null
cmake --build "$build" --target Vellamor core_bench lookup_bench > /dev/null
launcher=$build/stage/Vellamor/Binaries/Linux/Vellamor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ns() { date +%s%N; }

# Google Benchmark medians as "name value" lines: real time in ns, or bytes per second when counted.
bench_medians() {
    "$@" --benchmark_repetitions="$rounds" --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2> /dev/null |
        awk -F, '/_median"/ { gsub(/"/, "", $1); sub(/_median$/, "", $1);
                              print $1, ($6 != "" ? $6 : $3 * ($5 == "ms" ? 1e6 : ($5 == "us" ? 1e3 : 1))) }'
}
value() { awk -v n="$1" '$1 == n { print $2 }' "$2"; }

echo "== Name lookup (ns per call, medians of $rounds runs)"
bench_medians "$build/bench/lookup_bench" \
    --benchmark_filter='BM_ProcessEvent(OnCachedFunction|ResolvedByName)/(10|100000)$' > "$work/lookup"
for objects in 10 100000; do
    cached=$(value "BM_ProcessEventOnCachedFunction/$objects" "$work/lookup")
    [ -n "$cached" ] || cached=$(value "BM_ProcessEventOnCachedFunction/10" "$work/lookup")
    named=$(value "BM_ProcessEventResolvedByName/$objects" "$work/lookup")
    awk -v o="$objects" -v c="$cached" -v n="$named" 'BEGIN {
        printf "  %6d objects: resolved by name %8.1f ns, ProcessEvent on a cached function %6.1f ns: "\
               "%.1f ns more (goal: at most 1000), ratio %.0fx\n", o, n, c, n - c, n / c }'
done

echo "== Program start (ms per start of /bin/true, medians of $rounds interleaved runs)"
cat > "$work/spawnloop.c" << 'EOF'
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
extern char** environ;
int main(int argc, char** argv)
{
    int count = argc > 1 ? atoi(argv[1]) : 200;
    char* args[] = {"/bin/true", NULL};
    for (int i = 0; i < count; ++i)
    {
        pid_t pid;
        int status;
        if (posix_spawn(&pid, "/bin/true", NULL, NULL, args, environ) != 0 || waitpid(pid, &status, 0) < 0)
        {
            perror("spawn");
            return 1;
        }
    }
    return 0;
}
EOF
cc -O2 -o "$work/spawnloop" "$work/spawnloop.c"
starts=200
calls=()
for ((i = 0; i < starts; ++i)); do
    calls+=(--call 'CairnboxBPLibrary.RunExeFile FilePath=/bin/true')
done
: > "$work/loop"
: > "$work/launcher"
for ((round = 0; round < rounds; ++round)); do
    t0=$(now_ns)
    "$work/spawnloop" "$starts"
    t1=$(now_ns)
    "$launcher" --call 'CairnboxBPLibrary.RunExeFile FilePath=/bin/true' > /dev/null
    t2=$(now_ns)
    "$launcher" "${calls[@]}" > /dev/null
    t3=$(now_ns)
    echo "$(((t1 - t0) / starts))" >> "$work/loop"
    # One start against many: the difference is what the further starts cost, without start-up.
    echo "$((((t3 - t2) - (t2 - t1)) / (starts - 1)))" >> "$work/launcher"
done
loop=$(median < "$work/loop")
launch=$(median < "$work/launcher")
awk -v l="$loop" -v r="$launch" 'BEGIN {
    printf "  RunExeFile %.3f ms, posix_spawn + waitpid loop %.3f ms: ratio %.2fx (goal: at most 1.3x)\n",
           r / 1e6, l / 1e6, r / l }'

echo "== Text decoding (GB/s, medians of $rounds runs)"
bench_medians "$build/bench/core_bench" \
    --benchmark_filter='BM_(FromUtf8|FromNativePath|ToUtf8|WideningLoop|Iconv|LoadFileToString100MB|IconvFile100MB)' \
    > "$work/decode"
gbs() { awk -v v="$(value "$1" "$work/decode")" 'BEGIN { printf "%.2f", v / 1e9 }'; }
ratio() { awk -v a="$(value "$1" "$work/decode")" -v b="$(value "$2" "$work/decode")" 'BEGIN { printf "%.1f", a / b }'; }
echo "  FromUtf8, ASCII:          $(gbs BM_FromUtf8/multibyte:0) GB/s (goal: at least 4)," \
    "$(ratio BM_FromUtf8/multibyte:0 BM_Iconv/multibyte:0)x iconv (goal: 10x)," \
    "$(ratio BM_FromUtf8/multibyte:0 BM_WideningLoop)x the widening loop"
echo "  FromUtf8, multibyte:      $(gbs BM_FromUtf8/multibyte:1) GB/s (goal: at least 1)," \
    "$(ratio BM_FromUtf8/multibyte:1 BM_Iconv/multibyte:1)x iconv"
echo "  FromNativePath, ASCII:    $(gbs BM_FromNativePath/multibyte:0) GB/s; multibyte" \
    "$(gbs BM_FromNativePath/multibyte:1) GB/s"
echo "  ToUtf8, ASCII:            $(gbs BM_ToUtf8/multibyte:0) GB/s; multibyte $(gbs BM_ToUtf8/multibyte:1) GB/s"
echo "  Widening loop:            $(gbs BM_WideningLoop) GB/s; iconv ASCII $(gbs BM_Iconv/multibyte:0) GB/s," \
    "multibyte $(gbs BM_Iconv/multibyte:1) GB/s"
echo "  100 MB file, ASCII:       $(gbs BM_LoadFileToString100MB/multibyte:0) GB/s," \
    "$(ratio BM_LoadFileToString100MB/multibyte:0 BM_IconvFile100MB/multibyte:0)x read + iconv" \
    "($(gbs BM_IconvFile100MB/multibyte:0) GB/s)"
echo "  100 MB file, multibyte:   $(gbs BM_LoadFileToString100MB/multibyte:1) GB/s," \
    "$(ratio BM_LoadFileToString100MB/multibyte:1 BM_IconvFile100MB/multibyte:1)x read + iconv" \
    "($(gbs BM_IconvFile100MB/multibyte:1) GB/s)"
