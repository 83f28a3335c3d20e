#!/bin/sh
# Runs a Windows test program under wine with its output through a file. Wine's console host can outlive
# the program, holding the program's standard streams; were they ctest's pipes, ctest would wait for it
# for ever.
out=$(mktemp) || exit 1
/usr/lib/wine/wine64 "$@" > "$out" 2>&1 < /dev/null
status=$?
cat "$out"
rm -f "$out"
exit "$status"
