#!/bin/sh
# Installs a build into PREFIX as `cmake --install` does, leaving the build's
# install_manifest.txt as it was: it lists the user's own install, which
# `xargs rm` takes back.
# Usage: install-to.sh BUILD_DIR PREFIX [more cmake --install options]
set -eu
build=$1
prefix=$2
shift 2
manifest="$build/install_manifest.txt"
saved=$(mktemp)
had=false
[ -e "$manifest" ] && cp -p "$manifest" "$saved" && had=true
status=0
cmake --install "$build" --prefix "$prefix" "$@" >/dev/null || status=$?
if $had; then mv "$saved" "$manifest"; else rm -f "$manifest" "$saved"; fi
exit "$status"
