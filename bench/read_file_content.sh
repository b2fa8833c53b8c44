#!/usr/bin/env bash
# ReadFileContent of a 100 MB mostly-ASCII UTF-8 file and of a 100 MB UTF-16LE file, each read cold,
# against `iconv -f UTF-8 -t UTF-16LE` of the same UTF-8 file, cold too, in one run. Every run is a
# process of its own timed from outside, so both sides pay for start-up, the read and the conversion.
# Runs are interleaved; the median of RUNS is reported. Run by hand: bench/read_file_content.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=build/bench-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLAMOR_BUILD_TESTS=OFF \
    -DVELLAMOR_BUILD_BENCH=ON > /dev/null
cmake --build "$build" --target read_file_content_bench > /dev/null
bench="$build/bench/read_file_content_bench"

work=$(mktemp -d "${TMPDIR:-/tmp}/vellamor-read-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
utf8="$work/mostly-ascii.utf8.txt"
utf16="$work/mostly-ascii.utf16le.txt"
# Lines of ASCII with a non-ASCII character every few hundred bytes (about 1% of the characters):
# accented letters, a euro sign and now and then a character above U+FFFF.
python3 - "$utf8" "$utf16" <<'PY'
import random, sys
random.seed(11)
words = ["Patch", "chunk", "install", "Content", "Paks", "manifest", "version", "launcher", "file"]
extra = ["\u00e9", "\u00fc", "\u20ac", "\u00df", "\U0001F600"]
def text(target_bytes, width):
    parts, size = [], 0
    while size < target_bytes:
        line = " ".join(random.choice(words) + str(random.randint(0, 99999)) for _ in range(12))
        if random.random() < 0.6:
            pos = random.randrange(len(line))
            line = line[:pos] + random.choice(extra) + line[pos:]
        line += "\r\n"
        parts.append(line)
        size += len(line) * width
    return "".join(parts)
target = 100 * 1000 * 1000
open(sys.argv[1], "wb").write(text(target, 1).encode("utf-8"))
open(sys.argv[2], "wb").write(b"\xff\xfe" + text(target, 2).encode("utf-16-le"))
PY

# Cold means the file's pages are not in the page cache. Dropping every cache needs a writable
# /proc/sys/vm; otherwise each file's own pages are dropped with posix_fadvise(DONTNEED), as GNU dd
# does for iflag=nocache with count=0.
if (echo 3 > /proc/sys/vm/drop_caches) 2> /dev/null; then
    eviction="echo 3 > /proc/sys/vm/drop_caches"
    evict() { sync; echo 3 > /proc/sys/vm/drop_caches; }
else
    eviction="posix_fadvise DONTNEED per file (dd iflag=nocache count=0); /proc/sys/vm/drop_caches is not writable"
    evict() { sync "$1"; dd if="$1" iflag=nocache count=0 status=none; }
fi
cached_pages() { (fincore --noheadings --output PAGES "$1" 2> /dev/null || echo "?") | tr -d ' '; }

now() { date +%s%N; }
declare -A times
run() { # name file command...
    local name=$1 file=$2
    shift 2
    evict "$file"
    local cached
    cached=$(cached_pages "$file")
    local start end
    start=$(now)
    "$@" > /dev/null
    end=$(now)
    times[$name]+="$(((end - start) / 1000)) "
    [ "$cached" = "0" ] || [ "$cached" = "?" ] || echo "warning: $cached pages of $file were still cached" >&2
}
median() { tr ' ' '\n' <<< "$1" | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

for _ in $(seq "$runs"); do
    run cat "$utf8" cat "$utf8"
    run iconv "$utf8" iconv -f UTF-8 -t UTF-16LE "$utf8"
    run utf8 "$utf8" "$bench" "$utf8"
    run utf16 "$utf16" "$bench" "$utf16"
done
# The decoding alone, on the bytes in memory (warm), once: into a fresh string and into storage that
# has been touched before, which separates the conversion from the kernel's work for new memory.
decode=$("$bench" --decode "$utf8" "$utf16")

mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN {printf "%.1f", b / 1e6}'; }
rate() { awk -v b="$(stat -c %s "$1")" -v us="$2" 'BEGIN {printf "%.0f", b / us}'; } # bytes/µs = MB/s
cat_us=$(median "${times[cat]}")
iconv_us=$(median "${times[iconv]}")
utf8_us=$(median "${times[utf8]}")
utf16_us=$(median "${times[utf16]}")
echo "eviction: $eviction"
echo "runs: $runs, medians, whole processes, cold files"
printf "cat (the read alone)         %s MB  %8.1f ms  %5s MB/s\n" "$(mb "$utf8")" "$(bc -l <<< "$cat_us/1000")" "$(rate "$utf8" "$cat_us")"
printf "iconv -f UTF-8 -t UTF-16LE   %s MB  %8.1f ms  %5s MB/s\n" "$(mb "$utf8")" "$(bc -l <<< "$iconv_us/1000")" "$(rate "$utf8" "$iconv_us")"
printf "ReadFileContent UTF-8        %s MB  %8.1f ms  %5s MB/s  %.2fx iconv\n" "$(mb "$utf8")" "$(bc -l <<< "$utf8_us/1000")" "$(rate "$utf8" "$utf8_us")" "$(bc -l <<< "$(rate "$utf8" "$utf8_us")/$(rate "$utf8" "$iconv_us")")"
printf "ReadFileContent UTF-16LE     %s MB  %8.1f ms  %5s MB/s  %.2fx iconv\n" "$(mb "$utf16")" "$(bc -l <<< "$utf16_us/1000")" "$(rate "$utf16" "$utf16_us")" "$(bc -l <<< "$(rate "$utf16" "$utf16_us")/$(rate "$utf8" "$iconv_us")")"
echo "decoding alone, warm bytes in memory: into a fresh string (page faults included) | into touched storage"
awk '{for (i = 2; i <= NF; i++) {split($i, kv, "="); v[kv[1]] = kv[2]} printf "  %-26s %6.0f MB/s | %6.0f MB/s\n", $1, v["bytes"] / v["decode_s"] / 1e6, v["bytes"] / v["decode_warm_s"] / 1e6}' <<< "$decode" | sed "s|$work/||"
