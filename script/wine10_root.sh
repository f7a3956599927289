#!/bin/bash
# The Wine 10 bench: a Debian unstable root whose Wine is built in Wine's WoW64 mode, where a 32-bit Windows program
# runs inside one 64-bit Linux process as it does on 64-bit Windows (no i386 loader, no wine32:i386). Made once per
# machine outside any clone, so every clone and every CI run on the machine reuses it; nothing outside it changes.
# Its key, .tavelor-key inside it, records what it was made from: the package source and suite, and the package list.
#     wine10_root.sh ensure        makes the root when it is missing, broken, or made from another package source or
#                                  suite (about 1 to 4 minutes, 2.2 GB), adds packages the list below gained since;
#                                  prints its Wine version last. Only this needs root (it asks sudo for it, handing
#                                  it the two settings below and nothing else of the environment), and only when
#                                  there is something to make: two clones making it at once take turns (a lock
#                                  beside the root). apt's Valid-Until check stays on unless unstable's index at
#                                  hand has expired; a line then names the index's dates (script/debian_index.sh)
#     wine10_root.sh version       prints the root's Wine version ("wine-10.0 (Debian 10.0~repack-12+b1)"), status 1
#                                  when there is no working root
#     wine10_root.sh run [--bind FROM TO]... [--tmpfs DIR KILOBYTES]... [--] COMMAND...
#                                  runs COMMAND inside the root as the invoking user, with no rights of root's
#                                  (bubblewrap: a user, mount, IPC and network namespace of its own), in the current
#                                  folder. It sees only what the tests use: the clone (read-write), the socket of
#                                  $DISPLAY's X server (and $XAUTHORITY's file, when set), a private /tmp
#                                  (the clone's build/wine10-tmp, kept between commands so that a warm wineserver's
#                                  socket is found again), a private /dev/shm, /proc, and /sys read-only; each FROM
#                                  at TO, and each DIR holding an empty tmpfs of that size (the full-disk tests'
#                                  small disk). No network: the program opens no connection and no test needs one.
#                                  The environment is a clean one: HOME, PATH, TERM, DISPLAY, XAUTHORITY, LANG,
#                                  LC_ALL, LOCPATH and the WINE* and TAVELOR_* settings pass, nothing else. The
#                                  command dies with the caller (--die-with-parent). Files it makes are the user's;
#                                  the mounts live in the command's own namespace and end with it. TAVELOR_WINE10_SHOW=1
#                                  prints bubblewrap's command line first
#     wine10_root.sh remove        deletes the root
#     wine10_root.sh path          prints where the root is
# Settings: TAVELOR_WINE10_ROOT (default /var/cache/tavelor/wine10-root), TAVELOR_DEBIAN_MIRROR (default
# http://deb.debian.org/debian).
set -euo pipefail

WINE10_ROOT=${TAVELOR_WINE10_ROOT:-/var/cache/tavelor/wine10-root}
WINE10_MIRROR=${TAVELOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
here=$(cd "$(dirname "$0")" && pwd)
clone=$(cd "$here/.." && pwd)
# Inside the root: Wine, the X clients' libraries, the fonts the windows ask for and Marlett, compiled locales, and
# what the tests run besides Wine (ctest, python3, the signing of the shipped program's test copies, a tmpfs mount).
packages=(wine wine64 xauth fonts-wine fonts-monapo fonts-noto-cjk locales cmake python3 procps mount
    osslsigncode openssl)
# apt's date checks, asked for on its command line (a machine's apt.conf.d may turn them off); Valid-Until is turned
# off by index_options only where the index at hand has expired.
apt_options=(-o Acquire::Check-Date=true -o Acquire::Check-Valid-Until=true)
suite=sid
# The bench calls Wine by the paths Debian 12's packages give it; the root answers them with its own Wine.
wine_dir=/usr/lib/x86_64-linux-gnu/wine

# sudo hands the root's making the two settings it reads, and nothing else of the caller's environment.
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo env TAVELOR_WINE10_ROOT="$WINE10_ROOT" TAVELOR_DEBIAN_MIRROR="$WINE10_MIRROR")
lock="$WINE10_ROOT.lock"

# What the root is made from; the package list is kept apart (.tavelor-packages), since packages are added to a root.
root_key()
{
    printf 'mirror %s
suite %s
' "$WINE10_MIRROR" "$suite"
}

root_version()
{
    [ -x "$WINE10_ROOT$wine_dir/wine" ] && [ -f "$WINE10_ROOT/.tavelor-packages" ] || return 1
    enter_root -- "$wine_dir/wine" --version 2>/dev/null
}

# Whether the root was made from this package source and suite. A root made before the key was kept (only the
# package list there) is taken as made from the source set now, and the key is written at the next making.
root_key_matches()
{
    [ -f "$WINE10_ROOT/.tavelor-key" ] || return 0
    [ "$(cat "$WINE10_ROOT/.tavelor-key")" = "$(root_key)" ]
}

# Reads unstable's index as an unprivileged user in a scratch folder (script/debian_index.sh) and sets apt_options
# and mmdebstrap's options: the Valid-Until check on, or off with a line naming the index's dates where it expired.
index_options()
{
    local scratch answer
    scratch=$(mktemp -d)
    # apt runs as an unprivileged user there (when this runs as root): it must reach the folder.
    chmod 755 "$scratch"
    answer=$(bash "$here/debian_index.sh" update "$WINE10_MIRROR" "$suite" "$scratch/index" | tail -n 1) || {
        rm -rf "$scratch"
        echo "wine10_root: unstable's index at $WINE10_MIRROR could not be read" >&2
        return 1
    }
    rm -rf "$scratch"
    local valid=true
    [ "$answer" != expired ] || valid=false
    apt_options=(-o Acquire::Check-Date=true -o Acquire::Check-Valid-Until=$valid)
    mmdebstrap_options=(--aptopt="Acquire::Check-Date \"true\"" --aptopt="Acquire::Check-Valid-Until \"$valid\"")
}

# Enters the root as the invoking user (see run above) and runs the command. The root's own folders are seen read-only
# on a tmpfs of the command's own, so that the clone and the binds find their mount points wherever they are; the
# root's empty top-level folders (home, mnt, srv...) are left out for the same reason. The user gets no rights of
# root's, not even over the namespace: a small file system the command needs is mounted by bubblewrap itself, before
# the command starts (--tmpfs).
enter_root()
{
    local binds=()
    while [ $# -gt 0 ]; do
        case "$1" in
        --bind)
            binds+=(--bind "$2" "$3")
            mkdir -p "$2"
            shift 3
            ;;
        --tmpfs)
            binds+=(--size "$(($3 * 1024))" --perms 0777 --tmpfs "$2")
            mkdir -p "$2"
            shift 3
            ;;
        --)
            shift
            break
            ;;
        *) break ;;
        esac
    done
    command -v bwrap >/dev/null || {
        echo "wine10_root: bubblewrap (bwrap) is missing; script/bootstrap installs it" >&2
        return 1
    }
    # A private /tmp, the same for every command of this clone: a warm wineserver's socket is under it.
    local private_tmp="$clone/build/wine10-tmp"
    mkdir -p "$private_tmp" && chmod 700 "$private_tmp"
    local view=(--tmpfs / --dev /dev --tmpfs /dev/shm --proc /proc --ro-bind /sys /sys --bind "$private_tmp" /tmp)
    # The X server's socket of this DISPLAY alone (no other display's): its path, since the sandbox has no network
    # and so none of the abstract socket X clients try first.
    local display=${DISPLAY:-}
    display=${display#unix}
    if [[ $display =~ ^:([0-9]+)(\.[0-9]+)?$ ]] && [ -S "/tmp/.X11-unix/X${BASH_REMATCH[1]}" ]; then
        view+=(--ro-bind "/tmp/.X11-unix/X${BASH_REMATCH[1]}" "/tmp/.X11-unix/X${BASH_REMATCH[1]}")
    fi
    # A clean environment: what Wine, the bench and the tests read, nothing else.
    local environment=(--clearenv --setenv HOME "${HOME:-/tmp}" --setenv PATH /usr/local/bin:/usr/bin:/bin
        --setenv USER "$(id -un)")
    local name
    while IFS= read -r name; do
        case $name in
        DISPLAY | TERM | LANG | LC_ALL | LOCPATH | WINE* | TAVELOR_*) environment+=(--setenv "$name" "${!name}") ;;
        XAUTHORITY)
            environment+=(--setenv XAUTHORITY "$XAUTHORITY")
            [ ! -f "$XAUTHORITY" ] || view+=(--ro-bind "$XAUTHORITY" "$XAUTHORITY")
            ;;
        esac
    done < <(compgen -e)
    local entry
    for entry in "$WINE10_ROOT"/*; do
        name=${entry##*/}
        case $name in dev | proc | sys | tmp) continue ;; esac
        # A folder the clone lies in (a clone in root's home, /root) is left out too: the clone's mount point is made
        # on the tmpfs, which a read-only folder of the root's over it would refuse.
        case "$clone/" in "/$name/"*) continue ;; esac
        if [ -L "$entry" ]; then
            view+=(--symlink "$(readlink "$entry")" "/$name")
        elif [ -d "$entry" ] && [ -n "$(ls -A "$entry" 2>/dev/null)" ]; then
            view+=(--ro-bind "$entry" "/$name")
        fi
    done
    local command=(bwrap --unshare-user --unshare-ipc --unshare-net --die-with-parent --uid "$(id -u)"
        --gid "$(id -g)" "${environment[@]}" "${view[@]}" --bind "$clone" "$clone" "${binds[@]}" --chdir "$PWD" -- "$@")
    [ "${TAVELOR_WINE10_SHOW:-}" != 1 ] || echo "wine10_root: ${command[*]}" >&2
    "${command[@]}"
}

# As root, for making the root only: runs a command inside it with real root's rights (apt installs packages).
as_root_inside()
{
    unshare --mount --propagation private bash -c '
        set -e
        root=$1
        shift
        for folder in proc sys dev; do
            mount --rbind "/$folder" "$root/$folder"
        done
        exec chroot "$root" "$@"
    ' wine10-root "$WINE10_ROOT" "$@"
}

# The paths the bench calls Wine by, answered by the root's Wine. They start it as Debian's wine command does: the
# loader started by a link of another name cannot find itself again ("could not exec the wine loader").
link_wine()
{
    local name
    mkdir -p "$1/usr/lib/wine" "$1/usr/local/bin"
    for name in wine wine64; do
        rm -f "$1/usr/lib/wine/$name"
        printf '#!/bin/sh\nexec /usr/bin/wine "$@"\n' >"$1/usr/lib/wine/$name"
        chmod 755 "$1/usr/lib/wine/$name"
    done
    ln -sfn "$wine_dir/wineserver" "$1/usr/local/bin/wineserver"
}

make_root()
{
    local work started=$SECONDS log
    command -v mmdebstrap >/dev/null || {
        echo "wine10_root: mmdebstrap is missing (script/bootstrap installs it)" >&2
        return 1
    }
    echo "wine10_root: making $WINE10_ROOT from Debian unstable at $WINE10_MIRROR (1 to 4 minutes)"
    # What an interrupted making left (the lock is held: no other making is under way).
    rm -rf "$WINE10_ROOT".new.*
    work=$(mktemp -d "$WINE10_ROOT.new.XXXXXX")
    log="$work.log"
    local list
    list=$(IFS=,; echo "${packages[*]}")
    # mmdebstrap makes the folder itself: it must not be there yet.
    rmdir "$work"
    mmdebstrap --variant=apt "${mmdebstrap_options[@]}" --include="$list" \
        "$suite" "$work" "$WINE10_MIRROR" >"$log" 2>&1 || {
        tail -n 20 "$log" >&2
        echo "wine10_root: mmdebstrap failed (the whole log: $log)" >&2
        rm -rf "$work"
        return 1
    }
    link_wine "$work"
    printf '%s\n' "${packages[@]}" >"$work/.tavelor-packages"
    root_key >"$work/.tavelor-key"
    rm -rf "$WINE10_ROOT"
    mv "$work" "$WINE10_ROOT"
    rm -f "$log"
    echo "wine10_root: made in $((SECONDS - started)) s, $(du -sh "$WINE10_ROOT" | cut -f1)"
}

# The packages the list gained since the root was made.
missing_packages()
{
    local package
    for package in "${packages[@]}"; do
        grep -qx "$package" "$WINE10_ROOT/.tavelor-packages" || echo "$package"
    done
}

add_packages()
{
    local missing
    mapfile -t missing < <(missing_packages)
    [ ${#missing[@]} -ne 0 ] || return 0
    echo "wine10_root: adding ${missing[*]}"
    index_options
    as_root_inside env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" update >/dev/null
    as_root_inside env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y \
        --no-install-recommends "${missing[@]}" >/dev/null
    as_root_inside apt-get clean
    printf '%s\n' "${packages[@]}" >"$WINE10_ROOT/.tavelor-packages"
}

# Whether the root answers and has every package of the list.
root_ready()
{
    root_version >/dev/null && root_key_matches && [ -z "$(missing_packages)" ]
}

case "${1:-}" in
ensure)
    # Nothing to make: no root rights asked for.
    if ! root_ready; then
        "${sudo[@]}" mkdir -p "$(dirname "$WINE10_ROOT")"
        "${sudo[@]}" flock "$lock" bash "$0" make
    fi
    root_version
    ;;
make)
    # As root, holding the lock (ensure takes it): another clone may have made the root while this one waited.
    if ! root_version >/dev/null || ! root_key_matches; then
        if [ -e "$WINE10_ROOT" ] && ! root_version >/dev/null; then
            echo "wine10_root: $WINE10_ROOT does not answer; making it again"
        elif [ -e "$WINE10_ROOT" ]; then
            echo "wine10_root: $WINE10_ROOT was made from $(tr '\n' ' ' <"$WINE10_ROOT/.tavelor-key"), not from" \
                "$(root_key | tr '\n' ' '); making it again"
        fi
        index_options
        make_root
    fi
    add_packages
    [ -f "$WINE10_ROOT/.tavelor-key" ] || root_key >"$WINE10_ROOT/.tavelor-key"
    link_wine "$WINE10_ROOT"
    ;;
version) root_version ;;
run)
    shift
    enter_root "$@"
    ;;
remove) "${sudo[@]}" flock "$lock" rm -rf "$WINE10_ROOT" ;;
path) echo "$WINE10_ROOT" ;;
*)
    echo "usage: wine10_root.sh ensure | version | run [--bind FROM TO]... [--tmpfs DIR KILOBYTES]... [--] COMMAND..." \
        "| remove | path" >&2
    exit 2
    ;;
esac
