#!/bin/sh
# Installs the build into an empty temporary prefix and takes it back with
# the uninstall target: nothing may stay, not even an empty folder. The
# build's own install_manifest.txt (the user's install) is left as it was.
# Usage: uninstall.sh BUILD_DIR
set -eu
build=$1
dir=$(mktemp -d)
manifest="$build/install_manifest.txt"
saved="$dir/manifest"
had=false
[ -e "$manifest" ] && cp -p "$manifest" "$saved" && had=true
restore() {
    if $had; then mv "$saved" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$dir"
}
trap restore EXIT
mkdir "$dir/prefix"
cmake --install "$build" --prefix "$dir/prefix" >/dev/null
cmake --build "$build" --target uninstall >/dev/null
left=$(find "$dir/prefix" -mindepth 1)
if [ -n "$left" ]; then
    echo "Left after the uninstall:" >&2
    echo "$left" >&2
    exit 1
fi
echo "The uninstall took everything back"
