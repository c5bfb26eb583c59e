#!/usr/bin/env bash
# The distribution's hardening flags win: a build configured with its own
# _FORTIFY_SOURCE, stack protector and RELRO gets none of ours on top, and
# one without gets ours. Read from the compile and link commands CMake
# writes. Usage: flags.sh PROJECT_DIR
set -euo pipefail
project=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
configure() { # build-dir, then the environment's flags
    env "${@:2}" cmake -S "$project" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_BUILD_TESTS=OFF >/dev/null 2>&1
}
configure "$dir/theirs" CXXFLAGS="-O2 -fstack-protector -D_FORTIFY_SOURCE=3" LDFLAGS="-Wl,-z,relro"
configure "$dir/ours"
commands() { cat "$1/compile_commands.json" "$1/src/CMakeFiles/orvo97.dir/link.txt"; }
fail() { echo "$*" >&2; exit 1; }
theirs=$(commands "$dir/theirs")
ours=$(commands "$dir/ours")
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong; do
    ! grep -qF -- "$flag" <<<"$theirs" || fail "$flag added over the distribution's own"
    grep -qF -- "$flag" <<<"$ours" || fail "$flag missing where the environment sets none"
done
link=$(cat "$dir/theirs/src/CMakeFiles/orvo97.dir/link.txt")
[ "$(grep -o -- "-z,relro" <<<"$link" | wc -l)" -eq 1 ] || fail "relro asked twice: $link"
grep -qF -- "-z,relro" <<<"$ours" || fail "-z,relro missing where the environment sets none"
grep -qF -- "-z,now" <<<"$theirs" || fail "-z,now missing where the distribution asks only for relro"
echo "The distribution's hardening flags win, and ours stand in where it sets none"
