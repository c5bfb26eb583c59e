#!/bin/sh
# Installs the build into a temporary prefix with a space and a "%" in it, as
# `cmake --install --prefix` does for a user, and checks the installed
# desktop entry as the desktop reads it: it validates, its Exec starts the
# installed program, and launched on a folder, as a file manager's "Open
# With" launches it, it opens Directory Search on that folder.
# Usage: installed-entry.sh BUILD_DIR APP_ID
set -eu
build=$1
id=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefix="$dir/my programs 100%"
"$(dirname "$0")/install-to.sh" "$build" "$prefix"
entry="$prefix/share/applications/$id.desktop"
desktop-file-validate "$entry"

exec_line=$(sed -n 's/^Exec=//p' "$entry")
expected="\"$dir/my programs 100%%/bin/orvo97\" %f"
if [ "$exec_line" != "$expected" ]; then
    echo "Exec=$exec_line, not $expected" >&2
    exit 1
fi
# A literal "%" is written "%%"; the quoting is the shell's double quotes,
# and the value has no backslash.
exec_line=$(printf '%s' "$exec_line" | sed 's/ %f$//; s/%%/%/g')
eval "set -- $exec_line"
[ "$1" = "$prefix/bin/orvo97" ]
"$@" --version >/dev/null
echo "Exec starts $1"

# GLib looks for the program named in Exec before it expands "%%": a prefix
# with "%" in it is one GNOME cannot launch, so this one has none.
plain="$dir/my programs"
"$(dirname "$0")/install-to.sh" "$build" "$plain"
entry="$plain/share/applications/$id.desktop"
folder="$dir/a folder"
mkdir "$folder"
unset WAYLAND_DISPLAY
# An X server of its own, on a display it picks and tells (-displayfd):
# `xvfb-run -a` could pick the one another test is starting.
number_file="$dir/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$number_file" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
DISPLAY=":$(head -n1 "$number_file")"
export DISPLAY
gio launch "$entry" "$folder" >/dev/null 2>&1 &
found=false
for _ in $(seq 150); do
    if LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | grep -qF "\"Directory $folder "; then
        found=true
        break
    fi
    sleep 0.1
done
kill "$xvfb" 2>/dev/null || true
if ! $found; then
    echo "Launched on $folder, the entry opened no Directory Search there" >&2
    exit 1
fi
echo "Launched on a folder, it opens Directory Search there"
