#!/usr/bin/env bash
# Builds the Debian package (build/orvo97_<version>_<arch>.deb) from the
# build folder that setup.sh configures (optimized, with debugging symbols
# that the package leaves out, as Debian builds), and checks it with
# lintian. With --check it also installs the package, runs the installed
# program from its desktop entry, checks its hardening and purges it again
# (CI). The package depends on the Qt of the release it is built on.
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

build="$top/build"
cmake --build "$build" -j"$(nproc)" --target orvo97 orvo_docs
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/orvo97_*.deb)
# lintian warns when run as root, which CI is.
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "Package: $deb"

if $check; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
    # As a launcher starts it: the command of the installed desktop entry.
    exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.orvo.orvo97.desktop)
    [ "$exec_line" = "/usr/bin/orvo97 %f" ] || { echo "The desktop entry runs $exec_line" >&2; exit 1; }
    "${exec_line% %f}" --version
    # Ask only what this release's start files and compiler can give:
    # Debian 12's carry no control-flow marks, and arm64's branch
    # protection means nothing on other machines.
    hardening=(--nocfprotection)
    # (hardening-check is a script: its own text says what it knows.)
    if grep -q -- --nobranchprotection "$(command -v hardening-check)" \
        && [ "$(dpkg --print-architecture)" != arm64 ]; then
        hardening+=(--nobranchprotection)
    fi
    hardening-check "${hardening[@]}" /usr/bin/orvo97
    "${sudo[@]}" apt-get purge -y -qq orvo97 >/dev/null
    ! command -v orvo97 >/dev/null
    echo "Installed, ran, checked and purged."
fi
