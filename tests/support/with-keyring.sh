#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked keyring, so the encrypted
# store is the real one.
set -euo pipefail
if [ -z "${KESTROVA_IN_KEYRING_SESSION:-}" ]; then
    export KESTROVA_IN_KEYRING_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export HOME="${KESTROVA_KEYRING_HOME:-$(mktemp -d)}"
eval "$(printf 'kestrova-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)"
exec "$@"
