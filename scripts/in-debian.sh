#!/usr/bin/env bash
# Runs a command in a fresh Debian root of the given release, on a copy of
# this project, as a newcomer on that release would:
#
#   scripts/in-debian.sh trixie bash scripts/test.sh
#   scripts/in-debian.sh bookworm bash -c 'scripts/test.sh && scripts/package.sh --check'
#
# The root is made with mmdebstrap from Debian's archive (the apt variant,
# nothing else installed) and entered with chroot as root. The command runs
# in a PID and mount namespace of its own: /proc, /sys, /dev, a tmpfs /tmp
# and /run and the root bound onto itself are mounted there only, so they go
# with it, and ending it ends everything it started and nothing else, even
# when this script is killed. The project is copied in without its build
# folders. Needs root. ORVO_DEBIAN_ROOT=DIR keeps the root in DIR and reuses
# it next time (with what the command installed): DIR must be empty, missing,
# or a root this script made; one run at a time uses it. Otherwise the root
# is removed at the end. Set-up and tear-down are quiet: their log is shown
# only when they fail.
set -euo pipefail
if (($# < 2)); then
    echo "usage: $0 RELEASE COMMAND..." >&2
    exit 2
fi
release=$1
shift
top=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=ORVO_DEBIAN_ROOT,CI "$0" "$release" "$@"

fail() {
    echo "in-debian: $*" >&2
    exit 1
}

# The log is a file nobody else sees, gone with the script however it ends.
log=$(mktemp /var/tmp/orvo-in-debian-XXXXXX.log)
exec {logged}>"$log"
rm -f "$log"
quiet() {
    if ! "$@" >&"$logged" 2>&1; then
        echo "in-debian: failed: $*" >&2
        tail -n 40 "/proc/$$/fd/$logged" >&2
        return 1
    fi
}

# What this script made a root of says so, and is locked while a run uses it.
mark=.orvo97-debian-root
keep=${ORVO_DEBIAN_ROOT:-}
if [ -n "$keep" ]; then
    mkdir -p -- "$keep"
    root=$(realpath -e -- "$keep")
    [ "$root" != / ] || fail "the machine's own root cannot be the Debian root"
    if [ ! -f "$root/$mark" ] || [ -L "$root/$mark" ]; then
        [ -z "$(ls -A -- "$root")" ] || fail "$root was not made by this script; name an empty folder"
        : >"$root/$mark"
    fi
else
    root=$(mktemp -d /var/tmp/orvo-"$release"-XXXXXX)
    : >"$root/$mark"
fi
exec {lock}<"$root/$mark"
flock -n "$lock" || fail "another run uses $root"

# The mount points at or under the root, deepest first (mountinfo escapes
# blanks, tabs, newlines and backslashes in octal).
mounts() {
    awk -v r="$root" '{
        p = $5
        gsub(/\\040/, " ", p); gsub(/\\011/, "\t", p); gsub(/\\012/, "\n", p); gsub(/\\134/, "\\", p)
        if (p == r || index(p, r "/") == 1) print p
    }' /proc/self/mountinfo | sort -r
}
mounted() { [ -n "$(mounts)" ]; }

# Mounts left under the root here (by a run of an older script killed
# midway) go first: nothing is ever removed through them.
if mounted; then
    while IFS= read -r point; do
        umount -l -- "$point" 2>/dev/null || true
    done < <(mounts)
    ! mounted || fail "$root is still mounted; left as it is"
fi

command=
cleanup() {
    if [ -n "$command" ]; then
        kill -KILL "$command" 2>/dev/null || true # and with it all it started
        wait "$command" 2>/dev/null || true
    fi
    if mounted; then
        echo "in-debian: $root is still mounted; left as it is" >&2
        return
    fi
    [ -n "$keep" ] || rm -rf --one-file-system -- "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

if [ ! -x "$root/usr/bin/apt-get" ]; then
    if ! command -v mmdebstrap >/dev/null; then
        export DEBIAN_FRONTEND=noninteractive
        quiet apt-get update -qq
        quiet apt-get install -y -qq --no-install-recommends mmdebstrap
    fi
    echo "in-debian: making a Debian $release root in $root"
    # mmdebstrap wants the folder empty but for what it is told to keep.
    quiet mmdebstrap --variant=apt --include=ca-certificates,git --skip=check/empty "$release" "$root"
fi

# A folder of the root as the root's own programs see it: a link anywhere
# on the way would lead out of it, so none is taken. Prints the path.
inside() {
    local path=$root part
    local IFS=/
    for part in $1; do
        [ -n "$part" ] || continue
        path=$path/$part
        [ ! -L "$path" ] || fail "/$1 in the root is a link; the root is left as it is"
    done
    printf '%s\n' "$path"
}
for folder in proc sys dev tmp run etc; do
    path=$(inside "$folder")
    [ -d "$path" ] || fail "/$folder in the root is not a folder"
done

# The machine's name service, as a file of the root's own (never through a
# link there, which would name a file of the machine).
resolv=$(inside etc)/resolv.conf
rm -f -- "$resolv"
cp -L /etc/resolv.conf "$resolv" 2>/dev/null || true

# A copy of the project: builds inside never touch the host's build folders.
# A kept root keeps its own build folders, so that a build there goes on.
project=$root/orvo97
if [ -L "$project" ] || { [ -e "$project" ] && [ ! -d "$project" ]; }; then
    rm -f -- "$project"
fi
mkdir -p -- "$project"
find "$project" -mindepth 1 -maxdepth 1 ! -name 'build' ! -name 'build-*' -exec rm -rf -- {} +
tar -C "$top" --exclude='./build' --exclude='./build-*' -cf - . | tar -C "$project" -xf -

# In the namespaces: the root's mounts, then the command, under a shell that
# stays their first process (and so reaps what the command leaves). setpriv
# ends that shell with this script, however it ends, and with it all that
# runs in the namespaces.
enter='
set -e
root=$1
shift
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mkdir -m 1777 "$root/tmp/.X11-unix" "$root/tmp/.ICE-unix" # as the system makes them at boot
mount -t tmpfs -o mode=0755 tmpfs "$root/run"
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
    bash -c "cd /orvo97 && git config --global --add safe.directory /orvo97 2>/dev/null; exec \"\$@\"" sh "$@"
'
status=0
setpriv --pdeathsig KILL \
    unshare --pid --fork --kill-child --mount --propagation private \
    bash -c "$enter" enter "$root" "$@" </dev/null {lock}<&- {logged}>&- &
command=$!
wait "$command" || status=$?
command=
exit "$status"
