#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the headless run need,
# and configures the build tree. Safe to run again: it installs only what is
# missing. ORVO_MORE_PACKAGES names more to install (the packaging tools).
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev libgl-dev libfontconfig-dev libxcb1-dev libwayland-dev wayland-protocols plasma-wayland-protocols qt6-wayland
    libgtest-dev libgmock-dev libbenchmark-dev libxcb-damage0-dev
    xvfb xauth x11-utils imagemagick openbox wmctrl xdotool
    fonts-dejavu-core fonts-liberation
    appstream desktop-file-utils trash-cli
    dbus at-spi2-core man-db libdbus-1-dev libfuse3-dev fuse3
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
    sway xwayland foot wtype grim weston kwin-wayland x11-apps gnome-shell
)

# Where the release has them: labwc (Debian 13 and later) for the Wayland tests.
optional=(labwc)

read -r -a more <<<"${ORVO_MORE_PACKAGES:-}"
packages+=("${more[@]}")

installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = 'install ok installed' ]; }
offered() { apt-cache policy "$1" 2>/dev/null | grep 'Candidate: [^(]' >/dev/null; } # all read: no SIGPIPE under pipefail

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# apt's and dpkg's many lines are shown only when they fail.
apt_log=$(mktemp)
trap 'rm -f "$apt_log"' EXIT
apt_quiet() {
    "${sudo[@]}" apt-get "$@" >>"$apt_log" 2>&1 || { tail -n 30 "$apt_log" >&2; return 1; }
}
if ((${#missing[@]})); then
    apt_quiet update
fi
for p in "${optional[@]}"; do
    installed "$p" || ! offered "$p" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt_quiet install -y --no-install-recommends "${missing[@]}"
fi

top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
