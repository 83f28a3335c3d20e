#!/bin/sh
# Runs a test program in a desktop session of its own whose keyring has never been set up: a private
# D-Bus session (gnome-keyring is started on demand by it) and a fresh, empty HOME. A keyring call then
# meets the keyring's "choose a password for the new keyring" prompt, which nobody answers.
#
#   sh fresh_keyring_session.sh <program> [arguments...]
#
# The program finds MARVU_FRESH_KEYRING_SESSION=1 in its environment. Where no such session can be
# made (no dbus-run-session or gnome-keyring-daemon), it runs without one and finds the reason in
# MARVU_FRESH_KEYRING_UNAVAILABLE, so its tests skip.
set -eu

for tool in /usr/bin/dbus-run-session /usr/bin/gnome-keyring-daemon; do
    if [ ! -x "$tool" ]; then
        MARVU_FRESH_KEYRING_UNAVAILABLE="$tool is not installed" exec "$@"
    fi
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 0700 "$home/run"
status=0
env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" MARVU_FRESH_KEYRING_SESSION=1 \
    /usr/bin/dbus-run-session -- "$@" || status=$?
exit "$status"
