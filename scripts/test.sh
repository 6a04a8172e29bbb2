#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test. Non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"
# Tests open windows offscreen and talk to the stand-in on loopback only.
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
ctest --preset dev -j "$(nproc)" --timeout 600
# Every reader of outside data under the fuzzer for a short while (longer runs: scripts/fuzz.sh 600).
bash scripts/fuzz.sh 10
