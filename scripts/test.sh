#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite, then says how
# many cases were skipped and why. Under CI the build's progress goes to
# build/build.log, and only its warnings, or the end of the log on a
# failure, are shown.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" --tests
if [ -n "${CI:-}" ]; then
    log="$top/build/build.log"
    if ! cmake --build "$top/build" -j"$(nproc)" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        exit 1
    fi
    grep -B1 -A4 -E 'warning: .*\[-W' "$log" >&2 || true # the compiler's, not the protocol scanner's notes
else
    cmake --build "$top/build" -j"$(nproc)"
fi
cd "$top/build"
# Each entry writes what it ran, and what it skipped and why, there.
results="$top/build/test-results"
rm -rf "$results"
mkdir -p "$results"
status=0
ctest --output-on-failure -j"$(nproc)" | tee "$results/ctest.log" || status=$?
"$top/scripts/skipped.sh" "$results"
exit "$status"
