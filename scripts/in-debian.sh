#!/usr/bin/env bash
# Runs a command in a fresh Debian root of the given release, on a copy of
# this project, as a newcomer on that release would:
#
#   scripts/in-debian.sh trixie bash scripts/test.sh
#   scripts/in-debian.sh bookworm bash -c 'scripts/test.sh && scripts/package.sh --check'
#
# The root is made with mmdebstrap from Debian's archive (the apt variant,
# nothing else installed), entered with chroot as root, with /proc, /sys,
# /dev and a tmpfs /tmp mounted and the root bound onto itself. The project
# is copied in without its build folders. Needs root. ORVO_DEBIAN_ROOT=DIR
# keeps the root in DIR and reuses it next time (with what the command
# installed); otherwise it is removed at the end. Set-up and tear-down are
# quiet: their log is shown only when they fail.
set -euo pipefail
if (($# < 2)); then
    echo "usage: $0 RELEASE COMMAND..." >&2
    exit 2
fi
release=$1
shift
top=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=ORVO_DEBIAN_ROOT,CI "$0" "$release" "$@"

log=$(mktemp /var/tmp/orvo-in-debian-XXXXXX.log)
quiet() {
    if ! "$@" >>"$log" 2>&1; then
        echo "in-debian: failed: $*" >&2
        tail -n 40 "$log" >&2
        return 1
    fi
}

if ! command -v mmdebstrap >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    quiet apt-get update -qq
    quiet apt-get install -y -qq --no-install-recommends mmdebstrap
fi

keep=${ORVO_DEBIAN_ROOT:-}
if [ -n "$keep" ]; then
    mkdir -p "$keep"
    root=$(cd "$keep" && pwd)
else
    root=$(mktemp -d /var/tmp/orvo-"$release"-XXXXXX)
fi

mounted() { awk -v r="$root" '$5 == r || index($5, r "/") == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo; }

cleanup() {
    # Whatever the command left running in the root (a session bus, a
    # compositor) holds its mounts.
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -9 "${p#/proc/}" 2>/dev/null
    done
    sleep 0.2
    umount -R "$root" 2>/dev/null || umount -R -l "$root" 2>/dev/null || true
    if mounted; then
        echo "in-debian: $root is still mounted; left as it is" >&2
        return
    fi
    [ -n "$keep" ] || rm -rf --one-file-system "$root"
    rm -f "$log"
}
trap cleanup EXIT

if [ ! -x "$root/usr/bin/apt-get" ]; then
    echo "in-debian: making a Debian $release root in $root"
    quiet mmdebstrap --variant=apt --include=ca-certificates,git "$release" "$root"
fi

# The root's own mount point, so that / is a mount there as on a machine.
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mkdir -m 1777 "$root/tmp/.X11-unix" "$root/tmp/.ICE-unix" # as the system makes them at boot
mount -t tmpfs -o mode=0755 tmpfs "$root/run"
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# A copy of the project: builds inside never touch the host's build folders.
# A kept root keeps its own build folders, so that a build there goes on.
mkdir -p "$root/orvo97"
find "$root/orvo97" -mindepth 1 -maxdepth 1 ! -name 'build' ! -name 'build-*' -exec rm -rf {} +
tar -C "$top" --exclude='./build' --exclude='./build-*' -cf - . | tar -C "$root/orvo97" -xf -

status=0
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
    bash -c 'cd /orvo97 && git config --global --add safe.directory /orvo97 2>/dev/null; exec "$@"' sh "$@" \
    </dev/null || status=$?
exit "$status"
