#!/usr/bin/env bash
# Start-up of the program against a minimal Qt Quick Controls window: time from process start to
# the first rendered frame and peak memory, medians of N alternating runs, side by side.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]   (goal: time ≤ 1.5×, memory ≤ 1.6× the minimal window)
set -euo pipefail
build="${1:-build/dev}"
runs="${2:-15}"
program="$build/bench/kestrova_startup_probe"
minimal="$build/bench/minimal_startup_probe"
[ -x "$program" ] && [ -x "$minimal" ] || { echo "build the bench targets first" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"; fi
# Preferences go to a throw-away folder, not the user's.
export XDG_CONFIG_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

declare -a p_ms p_kib g_ms g_kib m_ms m_kib
for _ in $(seq 1 "$runs"); do
    out="$("$program" 2>/dev/null)"
    read -r a b < <(sed -n 's/first_frame_ms=\([0-9.]*\) peak_rss_kib=\([0-9]*\)/\1 \2/p' <<<"$out")
    p_ms+=("$a"); p_kib+=("$b")
    read -r a b < <(sed -n 's/page_frame_ms=\([0-9.]*\) page_peak_rss_kib=\([0-9]*\)/\1 \2/p' <<<"$out")
    g_ms+=("$a"); g_kib+=("$b")
    read -r a b < <("$minimal" 2>/dev/null | sed -n 's/first_frame_ms=\([0-9.]*\) peak_rss_kib=\([0-9]*\)/\1 \2/p')
    m_ms+=("$a"); m_kib+=("$b")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
pm=$(median "${p_ms[@]}"); pk=$(median "${p_kib[@]}"); mm=$(median "${m_ms[@]}"); mk=$(median "${m_kib[@]}")
gm=$(median "${g_ms[@]}"); gk=$(median "${g_kib[@]}")
printf '%-28s %14s %16s\n' "" "first frame ms" "peak RSS MiB"
printf '%-28s %14.1f %16.1f\n' "Kestrova Studio" "$pm" "$(echo "$pk/1024" | bc -l)"
printf '%-28s %14.1f %16.1f\n' "  … sign-in page shown" "$gm" "$(echo "$gk/1024" | bc -l)"
printf '%-28s %14.1f %16.1f\n' "minimal Qt Quick window" "$mm" "$(echo "$mk/1024" | bc -l)"
printf '%-28s %14.2f %16.2f\n' "ratio, first frame" "$(echo "$pm/$mm" | bc -l)" "$(echo "$pk/$mk" | bc -l)"
printf '%-28s %14.2f %16.2f\n' "ratio, sign-in page (1.5/1.6)" "$(echo "$gm/$mm" | bc -l)" "$(echo "$gk/$mk" | bc -l)"
