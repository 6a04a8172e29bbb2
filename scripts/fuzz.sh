#!/usr/bin/env bash
# Builds the libFuzzer harnesses (preset "fuzz", clang 14) and runs each for SECONDS (default 60),
# or with "--runs N" for N inputs each, however long that takes (e.g. --runs 10000000).
# Seeds come from fuzz/corpus/<harness>/ and are only read; what the fuzzer finds new goes to a
# scratch folder. A finding stops the run with its input saved in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--runs" ]; then
    limit=(-runs="${2:?--runs needs a number}")
else
    limit=(-max_total_time="${1:-60}")
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="build/fuzz/findings"
mkdir -p "$findings"
# One harness; its verdict line goes to $work/<harness>.verdict, its log beside it.
run_one() {
    local seeds="$1" harness log
    harness="$(basename "$seeds")"
    mkdir -p "$work/$harness"
    log="$work/$harness.log"
    if build/fuzz/fuzz/"fuzz_$harness" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/$harness-" -print_final_stats=1 "$work/$harness" "$seeds" >"$log" 2>&1; then
        runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
        echo "fuzz_$harness: $runs runs, no finding" > "$work/$harness.verdict"
    else
        echo "FINDING" > "$work/$harness.verdict"
    fi
}

# As many harnesses at once as there are cores.
parallel="$(nproc)"
for seeds in fuzz/corpus/*/; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    run_one "$seeds" &
done
wait

status=0
for seeds in fuzz/corpus/*/; do
    harness="$(basename "$seeds")"
    if [ "$(cat "$work/$harness.verdict" 2>/dev/null)" = "FINDING" ] || [ ! -s "$work/$harness.verdict" ]; then
        echo "fuzz_$harness: FINDING (input in $findings/)" >&2
        tail -40 "$work/$harness.log" >&2
        status=1
    else
        cat "$work/$harness.verdict"
    fi
done
exit "$status"
