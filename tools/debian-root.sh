# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
# Clean Debian roots for checks that must run on a release this machine does not have:
# sourced by tools/newcomer-check and scripts/test-debian. Needs root and debootstrap.

# The Debian mirror apt is configured with here (deb822 or one-line sources), else Debian's own.
debian_mirror() {
    local m
    m=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '/^URIs:/ {u = $2} /^Suites:/ && u ~ /\/debian\/?$/ {print u; exit}') || true
    if [ -z "$m" ]; then
        m=$(grep -hE '^deb +(\[[^]]*\] +)?https?://[^ ]*/debian/? ' /etc/apt/sources.list 2>/dev/null |
            sed -E 's/^deb +(\[[^]]*\] +)?//' | awk '{print $1; exit}') || true
    fi
    echo "${m:-http://deb.debian.org/debian}"
}

# debian_root_make SUITE DIR MIRROR: a minbase root of SUITE in DIR with the suite's updates and
# security sources, its package lists fresh.
debian_root_make() {
    local suite=$1 dir=$2 mirror=${3%/}
    unshare --mount --propagation private debootstrap --variant=minbase "$suite" "$dir" "$mirror"
    cat >"$dir/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb ${mirror%/debian}/debian-security $suite-security main
EOF
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
    inside "$dir" root "apt-get update -qq"
}

# inside ROOT USER COMMAND: COMMAND under bash in ROOT, as USER (root or another), with a
# clean environment and no display. proc and a tmpfs /dev/shm are mounted in a mount
# namespace of its own, so they go away with it; the PID namespace ends every process left.
inside() {
    local root=$1 who=$2 cmd=$3 home=/root path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    local as_user=()
    if [ "$who" != root ]; then
        home=/home/$who path=/usr/local/bin:/usr/bin:/bin
        as_user=(runuser -u "$who" --)
    fi
    unshare --mount --pid --fork --kill-child --propagation private -- bash -c '
        root=$1; shift
        mount -t proc proc "$root/proc" && mount -t tmpfs -o mode=1777 shm "$root/dev/shm" &&
            exec chroot "$@"' _ "$root" "$root" "${as_user[@]}" \
        env -i HOME="$home" USER="$who" LOGNAME="$who" PATH="$path" LANG=C.UTF-8 TERM=dumb \
        bash -c "cd && $cmd"
}
