#!/usr/bin/env bash
# Builds the binary packages of the Debian source package (debian/) as a
# Debian builder does, `dpkg-buildpackage -us -uc -b`, in a copy of the
# sources outside the checkout, running the tests that need no desktop;
# checks them with lintian, pedantic tags included; and leaves the packages
# in build/debian/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# dpkg-buildpackage and debhelper; lintian; the build's own dependencies.
ORVO_MORE_PACKAGES="dpkg-dev debhelper fakeroot lintian" "$top/scripts/setup.sh"

version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
upstream=${version%-*}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source="$work/orvo97-$upstream"
mkdir "$source"
# The checkout's files, not its build tree.
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$top" ls-files -z | (cd "$top" && tar --null -T - -cf -) | tar -xf - -C "$source"
else
    tar -C "$top" --exclude=./build -cf - . | tar -xf - -C "$source"
fi

apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold)
[ "$(id -u)" -eq 0 ] || apt=(sudo "${apt[@]}")
if ! (cd "$source" && dpkg-checkbuilddeps >/dev/null 2>&1); then
    echo "Installing the source package's build dependencies"
    "${apt[@]}" build-dep -y -qq --no-install-recommends "$source/" </dev/null >/dev/null
fi

echo "Building the Debian packages in $source"
log="$work/build.log"
if ! (cd "$source" && dpkg-buildpackage -us -uc -b >"$log" 2>&1); then
    grep -B2 -A12 ': Failure$' "$log" | head -n 120 >&2 || true # a failed test's own words
    tail -n 80 "$log" >&2
    exit 1
fi
grep -E '^[0-9]+% tests passed|tests failed out of' "$log" || true

out="$top/build/debian"
rm -rf "$out"
mkdir -p "$out"
cp "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out/"
# lintian warns when run as root, which CI is.
lintian --pedantic --fail-on error,warning "$out"/*.changes 2> >(grep -v 'running with root privileges' >&2)
echo "Debian packages: $(cd "$out" && ls ./*.deb | tr '\n' ' ')in $out"
