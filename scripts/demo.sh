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

# The update host speaks HTTPS only, as the released one does: a certificate of the demo's own,
# which only this local build trusts, and only for the update host.
tls_dir=build/local/demo-tls
if [ ! -s "$tls_dir/cert.pem" ] || [ ! -s "$tls_dir/key.pem" ]; then
    mkdir -p "$tls_dir"
    openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
        -days 3650 -keyout "$tls_dir/key.pem" -out "$tls_dir/cert.pem" >/dev/null 2>&1
    chmod 600 "$tls_dir/key.pem"
fi

data_dir="$(mktemp -d)"
service_log="$data_dir/service.log"
update_log="$data_dir/update-host.log"
build/local/local-service/kestrova-local-service --port 8787 --data-dir "$data_dir" "$@" \
    > >(tee "$service_log") 2>&1 &
service_pid=$!
# The same options reach the update host, so --update-version and friends shape its feed.
build/local/local-service/kestrova-local-service "$@" --port 8788 --data-dir "$data_dir/update-host" \
    --tls-cert "$tls_dir/cert.pem" --tls-key "$tls_dir/key.pem" > "$update_log" 2>&1 &
update_pid=$!
trap 'kill "$service_pid" "$update_pid" 2>/dev/null || true; wait "$service_pid" "$update_pid" 2>/dev/null || true' EXIT

for log in "$service_log" "$update_log"; do
    for _ in $(seq 1 50); do
        grep -q '^listening on' "$log" 2>/dev/null && break
        if ! kill -0 "$service_pid" 2>/dev/null || ! kill -0 "$update_pid" 2>/dev/null; then
            echo "The local service did not start (are ports 8787 and 8788 free?)." >&2
            exit 1
        fi
        sleep 0.1
    done
done

program="$PWD/build/local/src/kestrova-studio"
# After a self-update the program is started again by its installer script: the stand-in (and the
# demo's keyring) stay up until no copy of the program has run for five seconds.
run_program='"$1"; for _ in 1 2 3 4 5 6 7 8 9 10; do
    if pgrep -xf "$1" >/dev/null; then while pgrep -xf "$1" >/dev/null; do sleep 1; done; else sleep 0.5; fi
done'
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    bash -c "$run_program" _ "$program"
else
    # No desktop session (a bare X server): keep the secrets in a keyring of the demo's own,
    # unlocked in a private D-Bus session, instead of prompting for a new keyring.
    export XDG_DATA_HOME="$PWD/build/local/demo-data"
    mkdir -p "$XDG_DATA_HOME"
    dbus-run-session -- bash -c \
        'eval "$(printf kestrova-demo | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"; '"$run_program" \
        _ "$program"
fi
