#!/bin/sh
# Installs the build into a temporary prefix with a space and a "%" in it, as
# `cmake --install --prefix` does for a user, and checks the installed
# desktop entry as the desktop reads it: it validates, and its Exec starts
# the installed program. Usage: installed-entry.sh BUILD_DIR APP_ID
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
expected="\"$dir/my programs 100%%/bin/orvo97\""
if [ "$exec_line" != "$expected" ]; then
    echo "Exec=$exec_line, not $expected" >&2
    exit 1
fi
# A literal "%" is written "%%"; the quoting is the shell's double quotes,
# and the value has no backslash.
exec_line=$(printf '%s' "$exec_line" | sed 's/%%/%/g')
eval "set -- $exec_line"
[ "$1" = "$prefix/bin/orvo97" ]
"$@" --version >/dev/null
echo "Exec starts $1"
