#!/usr/bin/env bash
# Every speed goal in one run, side by side: start-up offscreen and under X (an Xvfb of its own when
# no DISPLAY is given), the workbench poll, the installer download. Each bench's full output goes to
# OUT_DIR; the goal lines are gathered at the end with "met" or "missed".
# Usage: bench/speed_goals.sh [BUILD_DIR=build/rel] [STARTUP_RUNS=21] [DOWNLOAD_CALLS=3]
#   (a Release build, benches on: cmake -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release
#    -DKESTROVA_BUILD_TESTS=OFF && cmake --build build/rel)
set -uo pipefail
build="${1:-build/rel}"
runs="${2:-21}"
calls="${3:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
out="${OUT_DIR:-$(mktemp -d)}"
mkdir -p "$out"
for tool in kestrova_startup_probe minimal_startup_probe workbench_poll_bench update_download_bench; do
    [ -x "$build/bench/$tool" ] || { echo "missing $build/bench/$tool: build the bench targets first" >&2; exit 1; }
done

xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT
display="${DISPLAY:-}"
if [ -z "$display" ] && command -v Xvfb >/dev/null; then
    for n in $(seq 90 99); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
        display=":$n"
        break
    done
fi

echo "== start-up, offscreen ($runs runs)"
env -u DISPLAY QT_QPA_PLATFORM=offscreen bash "$here/startup.sh" "$build" "$runs" | tee "$out/startup-offscreen.txt"
if [ -n "$display" ]; then
    echo "== start-up, X on $display ($runs runs)"
    env -u QT_QPA_PLATFORM DISPLAY="$display" bash "$here/startup.sh" "$build" "$runs" | tee "$out/startup-x.txt"
else
    echo "no X display and no Xvfb: the start-up lines under X are skipped" | tee "$out/startup-x.txt"
fi
echo "== workbench poll"
env -u DISPLAY "$build/bench/workbench_poll_bench" >"$out/poll.txt" 2>/dev/null
tail -n 11 "$out/poll.txt"
for i in $(seq 1 "$calls"); do
    echo "== installer download, call $i of $calls"
    "$build/bench/update_download_bench" --mib 256 --runs 3 >"$out/download-$i.txt" 2>/dev/null
    grep -E "ratio|growth" "$out/download-$i.txt"
done

echo
echo "== goals ($(nproc) cores; outputs in $out)"
verdict() { sed -e 's/MISSED/missed/'; }
sed -n 's/^\(start → .*\)$/offscreen: \1/p; s/^\(peak memory .*\)$/offscreen: \1/p' "$out/startup-offscreen.txt" | verdict
sed -n 's/^\(start → .*\)$/X:         \1/p; s/^\(peak memory .*\)$/X:         \1/p' "$out/startup-x.txt" | verdict
grep -E "^(median GUI CPU per|GUI CPU per second|picture bytes on later ticks|pictures fetched|polls after the job)" "$out/poll.txt" | sed 's/^/poll:      /' | verdict
# The download's lines: the median call's ratio and the largest growth.
ratios=$(for f in "$out"/download-*.txt; do sed -n 's/^  ratio program \/ curl *\([0-9.]*\).*/\1/p' "$f"; done | sort -g)
growths=$(for f in "$out"/download-*.txt; do sed -n 's/^  growth (MiB) *\([0-9.]*\).*/\1/p' "$f"; done | sort -g)
if [ -n "$ratios" ]; then
    median=$(awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}' <<<"$ratios")
    low=$(head -n 1 <<<"$ratios"); high=$(tail -n 1 <<<"$ratios"); worst=$(tail -n 1 <<<"$growths")
    printf 'download:  program / curl, median of %s calls %5.2f× (%s–%s)  goal ≥ 0.90×  %s\n' "$calls" "$median" "$low" "$high" \
        "$([ "$(echo "$median >= 0.9" | bc -l)" = 1 ] && echo met || echo missed)"
    printf 'download:  memory growth, largest of the calls %6.2f MiB         goal ≤ 32 MiB  %s\n' "$worst" \
        "$([ "$(echo "$worst <= 32" | bc -l)" = 1 ] && echo met || echo missed)"
fi
