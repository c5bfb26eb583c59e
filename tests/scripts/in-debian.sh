#!/usr/bin/env bash
# scripts/in-debian.sh on a small root of its own, made here of the machine's
# own bash: it refuses what it did not make, writes nothing through a link
# inside the root, ends what it started and nothing else, also when it is
# killed, and clears the mounts a killed older run left. Needs root.
set -uo pipefail
top=$1
script=$top/scripts/in-debian.sh
[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
unshare --pid --fork --mount true 2>/dev/null || { echo "no namespaces here"; exit 77; }

work=$(mktemp -d /var/tmp/orvo-in-debian-test-XXXXXX)
others=()
cleanup() {
    for pid in "${others[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    wait 2>/dev/null
    awk -v w="$work" 'index($5, w "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r | xargs -r -n1 umount -l
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

failures=0
check() { # what, then the test
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# A root as the script leaves one, with what its command needs: bash, env, sleep, true.
make_root() {
    local root=$1 binary library
    mkdir -p "$root"/{usr/bin,usr/lib,usr/lib64,proc,sys,dev,tmp,run,etc,root}
    ln -s usr/bin "$root/bin"
    ln -s usr/lib "$root/lib"
    ln -s usr/lib64 "$root/lib64"
    for binary in bash env sleep true; do
        cp "$(type -P "$binary")" "$root/usr/bin/"
        for library in $(ldd "$(type -P "$binary")" | grep -o '/[^ ]*'); do
            mkdir -p "$root$(dirname "$library")"
            cp -L "$library" "$root$library"
        done
    done
    printf '#!/bin/sh\n' >"$root/usr/bin/apt-get"
    chmod +x "$root/usr/bin/apt-get"
    : >"$root/.orvo97-debian-root"
}

in_root() { # root, command...
    local root=$1
    shift
    ORVO_DEBIAN_ROOT=$root bash "$script" test "$@" >"$work/out" 2>&1
}

processes_in() { # the PIDs whose root is the folder
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$1" ] && echo "${p#/proc/}"
    done
}

mounts_under() { awk -v r="$1" '$5 == r || index($5, r "/") == 1' /proc/self/mountinfo; }

# What it did not make.
in_root / true
check "the machine's own root is refused" grep -q "cannot be the Debian root" "$work/out"
mkdir -p "$work/users"
echo precious >"$work/users/notes"
in_root "$work/users" true
check "a folder it did not make is refused" grep -q "was not made by this script" "$work/out"
check "and left as it was" test "$(ls -A "$work/users")" = notes

# Links inside the root lead nowhere outside it.
root=$work/root
make_root "$root"
mkdir -p "$work/victim"
echo "the user's" >"$work/victim/README.md"
echo "the machine's" >"$work/resolv.conf"
ln -s "$work/victim" "$root/orvo97"
ln -s "$work/resolv.conf" "$root/etc/resolv.conf"
in_root "$root" bash -c 'test -f /orvo97/README.md && test -f /proc/self/status'
check "a command runs with the project and /proc" test $? -eq 0
check "the project is not unpacked through a link" test "$(cat "$work/victim/README.md")" = "the user's"
check "the project is in the root" test -d "$root/orvo97" -a ! -L "$root/orvo97" -a -f "$root/orvo97/README.md"
check "resolv.conf is not written through a link" test "$(cat "$work/resolv.conf")" = "the machine's"
check "the root has a resolv.conf of its own" test -f "$root/etc/resolv.conf" -a ! -L "$root/etc/resolv.conf"
in_root "$root" bash -c 'exit 3'
check "the command's status is the script's" test $? -eq 3
mv "$root/tmp" "$work/tmp-aside"
ln -s "$work/victim" "$root/tmp"
in_root "$root" true
check "a link on the way to a mount is refused" grep -q "/tmp in the root is a link" "$work/out"
check "and nothing is mounted" test -z "$(mounts_under "$work/victim")"
rm "$root/tmp"
mv "$work/tmp-aside" "$root/tmp"

# It ends only what it started.
chroot "$root" /usr/bin/sleep 60 &
others+=($!)
in_root "$root" bash -c 'sleep 60 & sleep 0.5'
check "a process of the same root that it did not start lives on" kill -0 "${others[0]}"
check "what the command left running has ended" test "$(processes_in "$root")" = "${others[0]}"
check "its mounts went with it" test -z "$(mounts_under "$root")"

# One run at a time.
ORVO_DEBIAN_ROOT=$root bash "$script" test sleep 60 >/dev/null 2>&1 &
first=$!
others+=($first)
for _ in $(seq 50); do [ "$(processes_in "$root" | wc -l)" -ge 2 ] && break; sleep 0.1; done
in_root "$root" true
check "a second run on a root in use is refused" grep -q "another run uses" "$work/out"
check "and the first goes on" kill -0 "$first"

# Killed, it leaves nothing running and nothing mounted.
kill -KILL "$first"
wait "$first" 2>/dev/null
for _ in $(seq 50); do [ "$(processes_in "$root")" = "${others[0]}" ] && break; sleep 0.1; done
check "killed, what it started ends with it" test "$(processes_in "$root")" = "${others[0]}"
check "killed, it leaves no mount" test -z "$(mounts_under "$root")"

# Mounts a killed older run left are cleared before anything else.
mkdir -p "$work/bound"
echo kept >"$work/bound/file"
mount --bind "$work/bound" "$root/tmp"
mount -t proc proc "$root/proc"
in_root "$root" true
check "a run after a killed older one starts" test $? -eq 0
check "the mounts it left are gone" test -z "$(mounts_under "$root")"
check "what was bound there is untouched" test "$(cat "$work/bound/file")" = kept

check "it leaves no log behind" test -z "$(find /var/tmp -maxdepth 1 -name 'orvo-in-debian-*.log' -newer "$work/users/notes")"

echo "$failures failed"
[ "$failures" -eq 0 ]
