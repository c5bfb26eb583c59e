#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need
# (with --tests, those the tests need too), and configures the build tree.
# Safe to run again: it installs only what is missing. ORVO_MORE_PACKAGES
# names more to install (the packaging tools). Other arguments go to CMake.
set -euo pipefail

tests=false
if [ "${1:-}" = --tests ]; then
    tests=true
    shift
fi

# Building, and running without a display (a virtual one, and a screenshot).
packages=(
    build-essential cmake pkg-config
    qt6-base-dev libgl-dev libfontconfig-dev libxcb1-dev libwayland-dev wayland-protocols plasma-wayland-protocols qt6-wayland
    xvfb xauth x11-utils imagemagick fonts-dejavu-core
)
# The tests: real X and Wayland desktops, the accessibility bus, a screen
# reader, and the desktop's own checkers.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev libxcb-damage0-dev
    openbox wmctrl xdotool fonts-liberation
    appstream desktop-file-utils libglib2.0-bin trash-cli
    dbus at-spi2-core man-db libdbus-1-dev libfuse3-dev fuse3
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
    sway xwayland foot wtype grim weston kwin-wayland x11-apps gnome-shell
)
# Where the release has them: labwc (Debian 13 and later) for the Wayland tests.
optional=()
if $tests; then
    packages+=("${test_packages[@]}")
    optional+=(labwc)
fi

read -r -a more <<<"${ORVO_MORE_PACKAGES:-}"
packages+=("${more[@]}")

installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = 'install ok installed' ]; }
offered() { apt-cache policy "$1" 2>/dev/null | grep 'Candidate: [^(]' >/dev/null; } # all read: no SIGPIPE under pipefail

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done

# sudo resets the environment: apt gets its non-interactive front end on its
# command line, and keeps a changed configuration file as it was.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold)
[ "$(id -u)" -eq 0 ] || apt=(sudo "${apt[@]}")
# apt's and dpkg's many lines are shown only when they fail.
apt_log=$(mktemp)
trap 'rm -f "$apt_log"' EXIT
apt_quiet() {
    "${apt[@]}" "$@" </dev/null >>"$apt_log" 2>&1 || { tail -n 30 "$apt_log" >&2; return 1; }
}
# One line of what comes and why, before sudo asks for a password.
why="to build and run Orvo 97"
$tests && why="to build Orvo 97 and run its tests"
said=false
say() {
    $said && return
    said=true
    local how=""
    [ "$(id -u)" -eq 0 ] || how=", with sudo (it may ask for your password)"
    echo "Installing Debian packages $why$how: $*"
}
if ((${#missing[@]})); then
    say "${missing[@]}"
    apt_quiet update
fi
for p in "${optional[@]}"; do
    installed "$p" || ! offered "$p" || missing+=("$p")
done
if ((${#missing[@]})); then
    say "${missing[@]}"
    apt_quiet install -y --no-install-recommends "${missing[@]}"
fi

top=$(cd "$(dirname "$0")/.." && pwd)
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
# The tests are built once their packages are here; a tree that has them keeps them.
if $tests; then
    options+=(-DORVO_BUILD_TESTS=ON)
elif [ ! -f "$top/build/CMakeCache.txt" ]; then
    options+=(-DORVO_BUILD_TESTS=OFF)
fi
cmake -S "$top" -B "$top/build" "${options[@]}" "$@" >/dev/null
