#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test: the normal suite, the same
# suite under AddressSanitizer and UBSan, then a short fuzz run. Non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# Room for both builds' objects, so a second run compiles only what changed.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-15G}"
jobs="$(nproc)"
started=$SECONDS

cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
# Tests open windows offscreen and talk to the stand-in on loopback only.
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
ctest --preset dev -j "$jobs" --timeout 600
echo "normal suite done after $((SECONDS - started)) s"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --timeout 900
echo "sanitizer suite done after $((SECONDS - started)) s"

# Every reader of outside data under the fuzzer for a short while (longer runs: scripts/fuzz.sh 600).
bash scripts/fuzz.sh 10
echo "all done after $((SECONDS - started)) s"
