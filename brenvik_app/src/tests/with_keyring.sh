#!/usr/bin/env bash
# Runs a command in a private session bus with its own GNOME keyring daemon, so the Secret Service path
# is exercised without touching the user's real keyring.
set -euo pipefail
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" BRENVIK_KEYRING_TEST=1
exec dbus-run-session -- bash -c '
    gnome-keyring-daemon --start --components=secrets >/dev/null
    # A fresh daemon has only its in-memory "session" collection; make it the default one, as a
    # desktop login keyring would be.
    dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
        org.freedesktop.Secret.Service.SetAlias string:default \
        objpath:/org/freedesktop/secrets/collection/session >/dev/null
    exec "$@"' keyring "$@"
