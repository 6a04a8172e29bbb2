#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test: the QML linter over every
# view, the whole suite under AddressSanitizer and UBSan (the benches are built too), then a short
# fuzz run. Non-zero on any
# failure. With --plain, the suite also runs in the plain debug build (preset dev) first.
set -euo pipefail
cd "$(dirname "$0")/.."

plain=false
[ "${1:-}" = "--plain" ] && plain=true

bash scripts/install-deps.sh
# Room for every build's objects, so a second run compiles only what changed.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-15G}"
jobs="$(nproc)"
started=$SECONDS
# Tests open windows offscreen and talk to the stand-in on loopback only.
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software

if $plain; then
    cmake --preset dev >/dev/null
    cmake --build --preset dev -j "$jobs"
    ctest --preset dev -j "$jobs" --timeout 600
    echo "plain suite done after $((SECONDS - started)) s"
fi

# The same debug code as the dev build, instrumented: every test runs under the sanitizers.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
echo "sanitizer build done after $((SECONDS - started)) s"
# Every view passes Qt's QML linter: any warning fails the run. Qt 6.4's linter now and then
# crashes on a sound file (a fault of its type propagation that depends on hash order); a crash
# is tried again, a warning never.
lint_log="$(mktemp)"
for attempt in 1 2 3; do
    if cmake --build --preset asan -j "$jobs" --target all_qmllint 2>&1 | tee "$lint_log"; then
        break
    fi
    if [ "$attempt" = 3 ] || ! grep -q 'Segmentation fault' "$lint_log"; then
        rm -f "$lint_log"
        exit 1
    fi
    echo "the QML linter crashed; linting again"
done
rm -f "$lint_log"
echo "QML lint clean after $((SECONDS - started)) s"
ctest --preset asan -j "$jobs" --timeout 900
echo "sanitizer suite done after $((SECONDS - started)) s"

# Every reader of outside data under the fuzzer for a short while (longer runs: scripts/fuzz.sh 600).
bash scripts/fuzz.sh 10
echo "all done after $((SECONDS - started)) s"
