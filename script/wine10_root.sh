#!/bin/bash
# The Wine 10 bench: a Debian unstable root whose Wine is built in Wine's WoW64 mode, where a 32-bit Windows program
# runs inside one 64-bit Linux process as it does on 64-bit Windows (no i386 loader, no wine32:i386). Made once per
# machine outside any clone, so every clone and every CI run on the machine reuses it; nothing outside it changes.
#     wine10_root.sh ensure        makes the root when it is missing or broken (about 1 to 4 minutes, 2.2 GB), adds
#                                  packages the list below gained since; prints its Wine version last
#     wine10_root.sh version       prints the root's Wine version ("wine-10.0 (Debian 10.0~repack-12+b1)"), status 1
#                                  when there is no working root
#     wine10_root.sh run [--bind FROM TO]... [--] COMMAND...
#                                  runs COMMAND inside the root, in the current folder, with this environment;
#                                  /proc, /sys, /dev, /tmp (the X server's socket) and the clone are seen at their own
#                                  paths, and each FROM is seen at TO (for that command only: the mounts live in a
#                                  mount namespace of its own and end with it)
#     wine10_root.sh remove        deletes the root
#     wine10_root.sh path          prints where the root is
# Settings: TAVELOR_WINE10_ROOT (default /var/cache/tavelor/wine10-root), TAVELOR_DEBIAN_MIRROR (default
# http://deb.debian.org/debian). Making, entering and removing the root need root rights (or sudo).
set -euo pipefail

WINE10_ROOT=${TAVELOR_WINE10_ROOT:-/var/cache/tavelor/wine10-root}
WINE10_MIRROR=${TAVELOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
here=$(cd "$(dirname "$0")" && pwd)
clone=$(cd "$here/.." && pwd)
# Inside the root: Wine, the X clients' libraries, the fonts the windows ask for and Marlett, compiled locales, and
# what the tests run besides Wine (ctest, python3, the signing of the shipped program's test copies, a tmpfs mount).
packages=(wine wine64 xauth fonts-wine fonts-monapo fonts-noto-cjk locales cmake python3 procps mount
    osslsigncode openssl)
# The Release file of unstable on the package source reached here may be past its Valid-Until date; the check is
# turned off for this root's apt alone.
apt_options=(-o Acquire::Check-Valid-Until=false)
# The bench calls Wine by the paths Debian 12's packages give it; the root answers them with its own Wine.
wine_dir=/usr/lib/x86_64-linux-gnu/wine

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo --preserve-env)

root_version()
{
    [ -x "$WINE10_ROOT$wine_dir/wine" ] && [ -f "$WINE10_ROOT/.tavelor-packages" ] || return 1
    enter_root -- "$wine_dir/wine" --version 2>/dev/null
}

# Enters the root with the mounts (see the usage above) and runs the command.
enter_root()
{
    local binds=()
    while [ $# -gt 0 ]; do
        case "$1" in
        --bind)
            binds+=("$2" "$3")
            shift 3
            ;;
        --)
            shift
            break
            ;;
        *) break ;;
        esac
    done
    "${sudo[@]}" unshare --mount --propagation private bash -c '
        set -e
        root=$1 clone=$2 count=$3
        shift 3
        for folder in proc sys dev dev/pts tmp; do
            mount --rbind "/$folder" "$root/$folder"
        done
        mkdir -p "$root$clone"
        mount --rbind "$clone" "$root$clone"
        while [ "$count" -gt 0 ]; do
            mkdir -p "$1" "$root$2"
            mount --bind "$1" "$root$2"
            shift 2
            count=$((count - 2))
        done
        exec chroot "$root" /bin/sh -c "cd \"\$1\" 2>/dev/null || cd /; shift; exec \"\$@\"" sh "$PWD" "$@"
    ' wine10-root "$WINE10_ROOT" "$clone" "${#binds[@]}" "${binds[@]}" "$@"
}

# The paths the bench calls Wine by, answered by the root's Wine. They start it as Debian's wine command does: the
# loader started by a link of another name cannot find itself again ("could not exec the wine loader").
link_wine()
{
    local name
    "${sudo[@]}" mkdir -p "$1/usr/lib/wine" "$1/usr/local/bin"
    for name in wine wine64; do
        "${sudo[@]}" rm -f "$1/usr/lib/wine/$name"
        printf '#!/bin/sh\nexec /usr/bin/wine "$@"\n' | "${sudo[@]}" tee "$1/usr/lib/wine/$name" >/dev/null
        "${sudo[@]}" chmod 755 "$1/usr/lib/wine/$name"
    done
    "${sudo[@]}" ln -sfn "$wine_dir/wineserver" "$1/usr/local/bin/wineserver"
}

make_root()
{
    local work="$WINE10_ROOT.new" started=$SECONDS
    command -v mmdebstrap >/dev/null || {
        echo "wine10_root: mmdebstrap is missing (script/bootstrap installs it)" >&2
        return 1
    }
    echo "wine10_root: making $WINE10_ROOT from Debian unstable at $WINE10_MIRROR (1 to 4 minutes)"
    "${sudo[@]}" rm -rf "$work"
    "${sudo[@]}" mkdir -p "$(dirname "$WINE10_ROOT")"
    local list
    list=$(IFS=,; echo "${packages[*]}")
    "${sudo[@]}" mmdebstrap --variant=apt --aptopt='Acquire::Check-Valid-Until "false"' --include="$list" \
        sid "$work" "$WINE10_MIRROR" >"$work.log" 2>&1 || {
        tail -n 20 "$work.log" >&2
        echo "wine10_root: mmdebstrap failed (the whole log: $work.log)" >&2
        return 1
    }
    link_wine "$work"
    printf '%s\n' "${packages[@]}" | "${sudo[@]}" tee "$work/.tavelor-packages" >/dev/null
    "${sudo[@]}" rm -rf "$WINE10_ROOT"
    "${sudo[@]}" mv "$work" "$WINE10_ROOT"
    "${sudo[@]}" rm -f "$work.log"
    echo "wine10_root: made in $((SECONDS - started)) s, $(du -sh "$WINE10_ROOT" | cut -f1)"
}

# Packages the list gained since the root was made.
add_packages()
{
    local missing=() package
    for package in "${packages[@]}"; do
        grep -qx "$package" "$WINE10_ROOT/.tavelor-packages" || missing+=("$package")
    done
    [ ${#missing[@]} -ne 0 ] || return 0
    echo "wine10_root: adding ${missing[*]}"
    enter_root -- env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" update >/dev/null
    enter_root -- env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y \
        --no-install-recommends "${missing[@]}" >/dev/null
    enter_root -- apt-get clean
    printf '%s\n' "${packages[@]}" | "${sudo[@]}" tee "$WINE10_ROOT/.tavelor-packages" >/dev/null
}

case "${1:-}" in
ensure)
    if ! root_version >/dev/null; then
        [ -e "$WINE10_ROOT" ] && echo "wine10_root: $WINE10_ROOT does not answer; making it again"
        make_root
    fi
    add_packages
    link_wine "$WINE10_ROOT"
    root_version
    ;;
version) root_version ;;
run)
    shift
    enter_root "$@"
    ;;
remove) "${sudo[@]}" rm -rf "$WINE10_ROOT" "$WINE10_ROOT.new" ;;
path) echo "$WINE10_ROOT" ;;
*)
    echo "usage: wine10_root.sh ensure | version | run [--bind FROM TO]... [--] COMMAND... | remove | path" >&2
    exit 2
    ;;
esac
