#!/bin/sh
# Runs a test as the program runs on a desktop with a screen reader: on an X display of
# its own (Xvfb, through the toolkit's X11 platform) and in a D-Bus session of its own,
# through which the accessibility bus starts on demand. Exits with 77 (skipped) when one
# of them cannot be started.
set -u

skip() {
    echo "SKIP: $*"
    exit 77
}

command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (package xvfb)"
command -v dbus-run-session >/dev/null 2>&1 || skip "dbus-run-session is not installed (package dbus-daemon)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the accessibility bus is not installed (package at-spi2-core)"

runtime=$(mktemp -d) || skip "no temporary folder for the session"
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
# The bus launcher puts its socket under the runtime folder: one of its own per run.
export XDG_RUNTIME_DIR="$runtime"

# Xvfb picks a free display and writes its number once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x1000x24 -nolisten tcp 3>"$runtime/display" 2>"$runtime/xvfb.log" &
xvfb=$!
tries=0
while [ ! -s "$runtime/display" ]; do
    kill -0 "$xvfb" 2>/dev/null || skip "Xvfb does not start: $(tail -n 3 "$runtime/xvfb.log")"
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || skip "Xvfb gave no display within 10 s"
    sleep 0.1
done
# The display is the test's alone: the bus launcher, left without one, does not hold a
# connection to it past the end of the session.
dbus-run-session -- env DISPLAY=":$(head -n 1 "$runtime/display")" QT_QPA_PLATFORM=xcb "$@"
