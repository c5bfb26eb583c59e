#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the headless run need,
# and configures the build tree. Safe to run again: it installs only what is
# missing. ORVO_MORE_PACKAGES names more to install (the packaging tools).
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev libgl-dev libxcb1-dev libwayland-dev plasma-wayland-protocols qt6-wayland
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils imagemagick openbox wmctrl xdotool
    fonts-dejavu-core fonts-liberation
    appstream desktop-file-utils trash-cli
    dbus at-spi2-core man-db
    sway xwayland foot wtype grim weston kwin-wayland x11-apps
)

read -r -a more <<<"${ORVO_MORE_PACKAGES:-}"
packages+=("${more[@]}")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
