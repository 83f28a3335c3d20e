#!/bin/sh
# Runs a test program with an accessibility bus of its own, as a desktop session has one, so that Qt's
# accessibility is on and every control reaches the bus with its role and name. Run it inside a D-Bus
# session (dbus-run-session) on an X display.
#
#   sh with_accessibility_bus.sh <program> [arguments...]
set -eu

/usr/libexec/at-spi-bus-launcher --launch-immediately &
bus=$!
trap 'kill "$bus" 2>/dev/null || true' EXIT INT TERM
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
