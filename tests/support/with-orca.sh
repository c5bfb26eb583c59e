#!/bin/sh
# Runs a command beside Orca, as a blind user's desktop has it: a private X
# server (Xvfb) with openbox, a session bus and the accessibility bus, speech
# through speech-dispatcher and espeak-ng into libao's null driver, braille
# off, and Orca writing what it says to a debug file, a line as it is said.
# The command finds the file in $ORVO_ORCA_LOG ("SPEECH OUTPUT" lines) and
# the display in $DISPLAY. Everything started here ends with it. Exits 77
# (skipped) where Orca cannot run: not installed, or another Orca of this
# user runs (Orca would not start beside it).
set -eu
command -v orca >/dev/null && command -v speech-dispatcher >/dev/null || { echo "no Orca here"; exit 77; }
# One just ended (the last test's) may take a moment to go.
for _ in $(seq 50); do pgrep -u "$(id -u)" -x orca >/dev/null || break; sleep 0.1; done
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "another Orca of this user runs: its user would hear the tests"
    exit 77
fi

dir=$(mktemp -d /tmp/orvo-orca-XXXXXX)
mkdir -m 700 "$dir/home" "$dir/run" "$dir/orca"
export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/home/.config"
export XDG_DATA_HOME="$dir/home/.local/share" XDG_CACHE_HOME="$dir/home/.cache"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
printf 'default_driver=null\n' >"$HOME/.libao"
# espeak-ng through libao, which the line above sends nowhere.
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
sed -e 's/^#* *AudioOutputMethod .*/AudioOutputMethod "libao"/' -e 's/^#* *DefaultModule .*/DefaultModule espeak-ng/' \
    /etc/speech-dispatcher/speechd.conf >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
grep -q '^AudioOutputMethod' "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" \
    || echo 'AudioOutputMethod "libao"' >>"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
cat >"$dir/orca/user-settings.conf" <<'EOF'
{
    "general": {"enableBraille": false, "enableBrailleMonitor": false, "enableSpeech": true,
                "speechServerFactory": "orca.speechdispatcherfactory", "enableTutorialMessages": false,
                "enableKeyEcho": false, "enableEchoByCharacter": false, "enableEchoByWord": false},
    "pronunciations": {},
    "keybindings": {},
    "profiles": {"default": {"profile": ["Default", "default"], "enableBraille": false, "enableSpeech": true}}
}
EOF
# Orca's debug file is block-buffered: each utterance should be there as it is said.
cat >"$dir/orca/orca-customizations.py" <<'EOF'
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
EOF
export ORVO_ORCA_LOG="$dir/orca.log" ORVO_ORCA_DIR="$dir"

# The last of what it started goes first; Orca's own speech server, which it
# starts in the background, by the pid file it keeps.
cleanup() {
    for pid in $(cat "$dir"/*.pid 2>/dev/null | tac); do
        kill "$pid" 2>/dev/null || true
    done
    sleep 0.2
    for pid in $(cat "$dir"/*.pid "$dir"/run/speech-dispatcher/pid/*.pid 2>/dev/null); do
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -rf "$dir"
}
trap cleanup EXIT

inner='
set -eu
dir=$1
shift
exec 3>"$dir/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp >"$dir/xvfb.out" 2>&1 &
echo $! >"$dir/1-xvfb.pid"
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$dir/display")"
openbox >"$dir/openbox.out" 2>&1 &
echo $! >"$dir/2-openbox.pid"
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
orca --user-prefs "$dir/orca" --debug-file="$ORVO_ORCA_LOG" >"$dir/orca.out" 2>&1 &
echo $! >"$dir/3-orca.pid"
for _ in $(seq 200); do grep -aq "SPEECH OUTPUT" "$ORVO_ORCA_LOG" 2>/dev/null && break; sleep 0.05; done
grep -aq "SPEECH OUTPUT" "$ORVO_ORCA_LOG" || { echo "Orca did not speak:"; tail -20 "$dir/orca.out"; exit 1; }
"$@"
'
status=0
dbus-run-session -- sh -c "$inner" sh "$dir" "$@" || status=$?
exit "$status"
