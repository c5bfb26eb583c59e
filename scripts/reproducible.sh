#!/usr/bin/env bash
# Builds the program's package twice, from copies of the sources at two
# different paths, each in a build tree of its own, and compares them: the
# same sources must give the same bytes wherever they are built. On a
# difference it names the files that differ.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
ORVO_MORE_PACKAGES="dpkg-dev file" "$top/scripts/setup.sh"

if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
built=()
for where in "$work/one/orvo97" "$work/another place/deeper/orvo97"; do
    mkdir -p "$where"
    git -C "$top" ls-files -z | (cd "$top" && tar --null -T - -cf -) | tar -xf - -C "$where"
    cmake -S "$where" -B "$where/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_BUILD_TESTS=OFF >/dev/null 2>&1
    echo "Building the package in $where"
    cmake --build "$where/build" -j"$(nproc)" --target orvo97 orvo_docs >"$work/build.log" 2>&1 \
        || { tail -n 40 "$work/build.log" >&2; exit 1; }
    (cd "$where/build" && cpack -G DEB >/dev/null)
    built+=("$(ls "$where"/build/orvo97_*.deb)")
done
if cmp -s "${built[0]}" "${built[1]}"; then
    echo "The same bytes at both paths: $(sha256sum <"${built[0]}" | cut -d' ' -f1)"
    exit 0
fi
echo "The packages differ:" >&2
for i in 0 1; do
    mkdir "$work/x$i"
    dpkg-deb -R "${built[$i]}" "$work/x$i"
done
diff -rq "$work/x0" "$work/x1" >&2 || true
exit 1
