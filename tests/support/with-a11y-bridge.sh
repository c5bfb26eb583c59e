#!/bin/sh
# Runs a test program on a real X server, with a session bus, the
# accessibility bus started and Qt's bridge forced on, as under a screen
# reader. Tests that need the bridge fail here instead of skipping.
set -eu
exec dbus-run-session -- sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    ORVO_REQUIRE_BRIDGE=1 QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec xvfb-run -a "$@"
' sh "$@"
