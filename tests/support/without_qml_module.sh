#!/bin/sh
# Runs a test program as root in a mount namespace of its own where one of the system's QML modules is
# hidden behind an empty folder, as on a machine where its package is not installed.
#
#   sh without_qml_module.sh <QML import folder> <module folder below it> <program> [arguments...]
#
# The program finds MARVU_HIDDEN_QML_MODULE=<module folder> in its environment. Where the module cannot
# be hidden (not root, unshare refused), it runs as it is and finds the reason in
# MARVU_HIDDEN_QML_MODULE_UNAVAILABLE, so its tests skip.
set -eu

if [ "${1:-}" = "--inside" ]; then
    shift
    qml_folder=$1 module=$2
    shift 2
    empty=$(mktemp -d)
    mount --bind "$empty" "$qml_folder/$module"
    MARVU_HIDDEN_QML_MODULE="$module" exec "$@"
fi

qml_folder=$1 module=$2
shift 2
if [ "$(id -u)" -ne 0 ]; then
    MARVU_HIDDEN_QML_MODULE_UNAVAILABLE="not running as root" exec "$@"
fi
if [ ! -d "$qml_folder/$module" ]; then
    MARVU_HIDDEN_QML_MODULE_UNAVAILABLE="$module is not installed at all" exec "$@"
fi
if ! unshare -m --propagation private true 2>/dev/null; then
    MARVU_HIDDEN_QML_MODULE_UNAVAILABLE="no mount namespace can be made" exec "$@"
fi
exec unshare -m --propagation private /bin/sh "$0" --inside "$qml_folder" "$module" "$@"
