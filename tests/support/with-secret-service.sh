#!/usr/bin/env bash
# Runs a command with a desktop keyring of its own: a Secret Service (gnome-keyring) on the
# session bus that dbus-run-session gives, its keyrings in a temporary home that goes
# afterwards. Run as: dbus-run-session -- with-secret-service.sh COMMAND [ARGUMENTS...]
set -euo pipefail
home=$(mktemp -d)
keyring_pid=""
cleanup() {
    if [ -n "$keyring_pid" ]; then
        kill "$keyring_pid" 2>/dev/null || true
        wait "$keyring_pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# A new login keyring, unlocked by the password on standard input.
printf 'unlock' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring_pid=$!
for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q 'boolean true'; then
        export QUILLMEND_TEST_SECRET_SERVICE=1
        "$@"
        exit
    fi
    kill -0 "$keyring_pid" 2>/dev/null || break
    sleep 0.1
done
echo "with-secret-service.sh: the keyring did not start" >&2
exit 1
