#!/usr/bin/env bash
# Start-up of the program against a minimal Qt Quick Controls window, N alternating runs: time from
# process start to the first rendered frame and to the frame that shows the sign-in page, and peak
# memory with the sign-in page, as medians (min–max beside them) and their ratios to the minimal
# window's first frame and peak memory.
# Goals: sign-in page ≤ 1.25×, first frame ≤ 1.05×, peak memory ≤ 1.3× the minimal window.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]   (a Release build; under $DISPLAY when set, else offscreen)
# Where the time goes: BUILD_DIR/bench/kestrova_startup_probe --trace
set -euo pipefail
build="${1:-build/dev}"
runs="${2:-15}"
program="$build/bench/kestrova_startup_probe"
minimal="$build/bench/minimal_startup_probe"
[ -x "$program" ] && [ -x "$minimal" ] || { echo "build the bench targets first" >&2; exit 1; }
# How much of the start-up layout list the link still matched (scripts/make-startup-order.sh renews it).
order="$(dirname "$0")/../cmake/startup-order.txt"
if [ -s "$order" ] && command -v nm >/dev/null; then
    listed=$(grep -vc '^#' "$order" || true)
    found=$(grep -v '^#' "$order" | grep -Fxc -f <(nm --defined-only "$program" | awk '{print $3}') || true)
    echo "start-up layout: $found of $listed listed names are in the probe"
fi

if [ -z "${DISPLAY:-}" ]; then export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"; fi
# Preferences, the local database, the logs and the one-program socket go to a throw-away folder,
# not the user's (and a running copy of the program is not asked to come forward).
scratch="$(mktemp -d)"
export XDG_CONFIG_HOME="$scratch" XDG_DATA_HOME="$scratch" XDG_CACHE_HOME="$scratch" XDG_RUNTIME_DIR="$scratch"
chmod 700 "$scratch"
bus_pid=""
trap '[ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
# Under X without a session bus, the keyring read would have D-Bus start one of its own tied to
# the display, which outlives the bench; the runs share a bus of the bench's own instead.
if [ -n "${DISPLAY:-}" ] && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-daemon >/dev/null; then
    read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -s -d ' ')
    export DBUS_SESSION_BUS_ADDRESS="$bus_address"
fi

declare -a p_ms p_kib g_ms g_kib m_ms m_kib g_cpu m_cpu
for _ in $(seq 1 "$runs"); do
    # The launch time to the microsecond (the kernel's own start time is known to 10 ms only).
    out="$(KESTROVA_LAUNCHED_AT=$EPOCHREALTIME "$program" 2>/dev/null)" || true
    read -r a b < <(sed -n 's/^first_frame_ms=\([0-9.]*\) peak_rss_kib=\([0-9]*\)$/\1 \2/p' <<<"$out")
    read -r c d < <(sed -n 's/^page_frame_ms=\([0-9.]*\) page_peak_rss_kib=\([0-9]*\)$/\1 \2/p' <<<"$out")
    [ -n "${a:-}" ] && [ -n "${c:-}" ] || { echo "the program did not report its frames" >&2; exit 1; }
    p_ms+=("$a"); p_kib+=("$b"); g_ms+=("$c"); g_kib+=("$d")
    g_cpu+=("$(sed -n 's/^page_gui_cpu_ms=\([0-9.]*\)$/\1/p' <<<"$out")")
    out="$(KESTROVA_LAUNCHED_AT=$EPOCHREALTIME "$minimal" 2>/dev/null)" || true
    read -r a b < <(sed -n 's/^first_frame_ms=\([0-9.]*\) peak_rss_kib=\([0-9]*\)$/\1 \2/p' <<<"$out")
    m_cpu+=("$(sed -n 's/^gui_cpu_ms=\([0-9.]*\)$/\1/p' <<<"$out")")
    [ -n "${a:-}" ] || { echo "the minimal window did not report its frame" >&2; exit 1; }
    m_ms+=("$a"); m_kib+=("$b")
    unset a b c d
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
lowest() { printf '%s\n' "$@" | sort -g | head -n 1; }
highest() { printf '%s\n' "$@" | sort -g | tail -n 1; }
mib() { echo "$1/1024" | bc -l; }
pm=$(median "${p_ms[@]}"); gm=$(median "${g_ms[@]}"); mm=$(median "${m_ms[@]}")
gk=$(median "${g_kib[@]}"); mk=$(median "${m_kib[@]}"); pk=$(median "${p_kib[@]}")

echo "$runs alternating runs, ${QT_QPA_PLATFORM:-xcb on $DISPLAY}; medians (min–max)"
printf '%-26s %8s %17s %10s %19s\n' "" "ms" "" "peak MiB" ""
row() { printf '%-26s %8.1f   (%6.1f–%6.1f) %10.1f   (%6.1f–%6.1f)\n' "$1" "$2" "$3" "$4" "$(mib "$5")" "$(mib "$6")" "$(mib "$7")"; }
row "Kestrova: first frame" "$pm" "$(lowest "${p_ms[@]}")" "$(highest "${p_ms[@]}")" "$pk" "$(lowest "${p_kib[@]}")" "$(highest "${p_kib[@]}")"
row "Kestrova: sign-in page" "$gm" "$(lowest "${g_ms[@]}")" "$(highest "${g_ms[@]}")" "$gk" "$(lowest "${g_kib[@]}")" "$(highest "${g_kib[@]}")"
row "minimal Qt Quick window" "$mm" "$(lowest "${m_ms[@]}")" "$(highest "${m_ms[@]}")" "$mk" "$(lowest "${m_kib[@]}")" "$(highest "${m_kib[@]}")"

# The GUI thread's own CPU time: what a busy machine's other work and the thread's waits add to
# the wall clock leaves it out, so it moves less from hour to hour. Shown beside the goals.
gc=$(median "${g_cpu[@]}"); mc=$(median "${m_cpu[@]}")
printf '%-26s %8.1f   (%6.1f–%6.1f)\n' "GUI CPU: sign-in page" "$gc" "$(lowest "${g_cpu[@]}")" "$(highest "${g_cpu[@]}")"
printf '%-26s %8.1f   (%6.1f–%6.1f)\n' "GUI CPU: minimal window" "$mc" "$(lowest "${m_cpu[@]}")" "$(highest "${m_cpu[@]}")"

# One line per goal: the ratio of the medians, the goal, met or missed.
goal() {
    local ratio verdict
    ratio=$(echo "$2/$3" | bc -l)
    verdict=$(echo "$ratio <= $4" | bc -l)
    printf '%-44s %5.2f×  goal ≤ %4.2f×  %s\n' "$1" "$ratio" "$4" "$([ "$verdict" = 1 ] && echo met || echo missed)"
}
goal "start → sign-in page shown, against minimal" "$gm" "$mm" 1.25
goal "start → first frame, against minimal" "$pm" "$mm" 1.05
goal "peak memory with the sign-in page" "$gk" "$mk" 1.30
printf '%-44s %5.2f×  (beside the goals, not one)\n' "GUI CPU to the sign-in page, against minimal" "$(echo "$gc/$mc" | bc -l)"
