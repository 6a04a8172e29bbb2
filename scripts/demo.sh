#!/usr/bin/env bash
# Builds the program and runs it against the local stand-in of the service on 127.0.0.1:8787.
# The stand-in prints each sign-in code on this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset local >/dev/null
cmake --build --preset local -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: set DISPLAY (for example start 'Xvfb :99 &' and export DISPLAY=:99)." >&2
    exit 1
fi

data_dir="$(mktemp -d)"
service_log="$data_dir/service.log"
build/local/local-service/kestrova-local-service --port 8787 --data-dir "$data_dir" "$@" \
    > >(tee "$service_log") 2>&1 &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true' EXIT

for _ in $(seq 1 50); do
    grep -q '^listening on' "$service_log" 2>/dev/null && break
    if ! kill -0 "$service_pid" 2>/dev/null; then
        echo "The local service did not start (is port 8787 in use?)." >&2
        exit 1
    fi
    sleep 0.1
done

program=build/local/src/kestrova-studio
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    "$program"
else
    # No desktop session (a bare X server): keep the secrets in a keyring of the demo's own,
    # unlocked in a private D-Bus session, instead of prompting for a new keyring.
    export XDG_DATA_HOME="$PWD/build/local/demo-data"
    mkdir -p "$XDG_DATA_HOME"
    dbus-run-session -- bash -c \
        'eval "$(printf kestrova-demo | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"; "$1"' \
        _ "$program"
fi
