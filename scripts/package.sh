#!/usr/bin/env bash
# Builds the Debian package (build-release/orvo97_<version>_<arch>.deb) and
# checks it with lintian. With --check it also installs the package, runs
# the installed program, checks its hardening and purges it again (CI).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
check=false
[ "${1:-}" = --check ] && check=true

# dpkg-shlibdeps and file for CPack's dependency list; lintian; hardening-check.
ORVO_MORE_PACKAGES="dpkg-dev file lintian devscripts" "$top/scripts/setup.sh"

# The time of the last commit for every file in the package: two builds of
# one commit give the same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi

build="$top/build-release"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVO_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/orvo97_*.deb)
# lintian warns when run as root, which CI is.
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "Package: $deb"

if $check; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$deb"
    /usr/bin/orvo97 --version
    # Debian 12's start files carry no control-flow marks, so no program
    # built there passes that one check; all the others must.
    hardening-check --nocfprotection /usr/bin/orvo97
    "${sudo[@]}" apt-get purge -y -qq orvo97
    ! command -v orvo97 >/dev/null
    echo "Installed, ran, checked and purged."
fi
