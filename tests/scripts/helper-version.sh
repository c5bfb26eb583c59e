#!/usr/bin/env bash
# The GNOME helper is made for the GNOME Shell major the build names, and
# declares that one alone: an ES module from 45 on, a script before.
# Usage: helper-version.sh PROJECT_DIR
set -euo pipefail
project=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$*" >&2; exit 1; }
for major in 43 46; do
    cmake -S "$project" -B "$dir/$major" -DORVO_GNOME_SHELL=$major -DORVO_BUILD_TESTS=OFF >/dev/null 2>&1
    helper=$(echo "$dir/$major"/share/gnome-shell/extensions/*)
    declared=$(grep -o '"shell-version": \[[^]]*\]' "$helper/metadata.json")
    [ "$declared" = "\"shell-version\": [\"$major\"]" ] || fail "made for $major, it declares $declared"
    if [ "$major" -ge 45 ]; then
        grep -q '^export default' "$helper/extension.js" || fail "for $major, not an ES module"
    else
        ! grep -q '^export ' "$helper/extension.js" || fail "for $major, an ES module"
    fi
done
echo "The helper declares the GNOME Shell it is made for"
