#!/bin/sh
# Runs a command in a session of its own, as GNOME Shell needs one: a home
# and a runtime folder, a session bus (whose dconf keeps the settings in that
# home), and a bus standing in for the system's, which GNOME Shell asks on a
# machine with systemd's seats.
set -eu
dir=$(mktemp -d /tmp/orvo-gnome-XXXXXX)
trap 'kill "$(cat "$dir/system.pid")" 2>/dev/null || true; rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/home" "$dir/run"
export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME DBUS_SESSION_BUS_ADDRESS
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$dir/system.address" 4>"$dir/system.pid"
DBUS_SYSTEM_BUS_ADDRESS=$(cat "$dir/system.address")
export DBUS_SYSTEM_BUS_ADDRESS
# Another user may connect to the session bus: the helper's check of the
# caller's user is tried.
cat >"$dir/session.conf" <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default">
    <allow user="*"/>
  </policy>
</busconfig>
EOF
status=0
dbus-run-session --config-file="$dir/session.conf" -- "$@" || status=$?
exit "$status"
