#!/usr/bin/env bash
# Sets up, builds and starts the program. Without a display it starts the
# program on a virtual one, saves a screenshot of the main window, closes the
# program and prints where the screenshot is.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake --build "$top/build" -j"$(nproc)" --target orvo97
program="$top/build/bin/orvo97"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

shot="$top/build/screenshots/orvo97.png"
mkdir -p "$(dirname "$shot")"
# Xvfb picks a free display and writes its number to descriptor 5.
number_file=$(mktemp)
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$number_file" 2>/dev/null &
xvfb=$!
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$number_file")"
rm -f "$number_file"
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

"$program" &
program_pid=$!
window=
for _ in $(seq 100); do
    # Titles are UTF-8: under the C locale xwininfo prints none of them.
    window=$(LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | awk '/"Orvo 97 v2/ {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "The main window did not appear." >&2
    exit 1
fi
sleep 1
import -window "$window" "$shot"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "Screenshot of the main window: $shot"
