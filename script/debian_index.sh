#!/bin/bash
# Reads a Debian suite's package index into a folder of its own, with apt running as an unprivileged user: nothing of
# the machine's apt changes, and nothing is done as root that does not need root. Debian's Release files carry a
# Valid-Until date so that an old, validly signed index cannot be replayed to a machine: the check stays on where the
# index is current, and is turned off only when the index at hand has expired (the unstable index reached from some
# package sources is weeks old), with a line naming its dates.
#     debian_index.sh update MIRROR SUITE FOLDER
#         FOLDER (made here, owned by the user apt runs as) gets sources.list, lists/, cache/ and apt.conf, the
#         options that read that index (APT_CONFIG=FOLDER/apt.conf apt-get ...), Check-Valid-Until among them; and
#         FOLDER/expired, holding the line, where the index had expired. Prints "current" or "expired" last. The
#         checks are asked for on apt's command line: a machine's apt.conf.d may turn them off for all its sources
#         (Acquire::Check-Date "false" turns Valid-Until off too).
# As root, apt runs as TAVELOR_APT_USER (default _apt, apt's own user for downloads); as anyone else, as that user.
set -euo pipefail

user=${TAVELOR_APT_USER:-_apt}

# Runs a command as the unprivileged user when called as root.
as_user()
{
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups --reset-env -- "$@"
    else
        "$@"
    fi
}

# "DATE|VALID-UNTIL" of the index's InRelease (or Release) file, read from the signed file apt kept.
release_dates()
{
    local file
    file=$(find "$1/lists" -maxdepth 1 \( -name '*_InRelease' -o -name '*_Release' \) | head -n 1)
    [ -n "$file" ] || return 1
    printf '%s|%s\n' "$(sed -n 's/^Date: //p' "$file" | head -n 1)" "$(sed -n 's/^Valid-Until: //p' "$file" | head -n 1)"
}

update()
{
    local mirror=$1 suite=$2 folder=$3
    mkdir -p "$folder/lists/partial" "$folder/cache/archives/partial"
    echo "deb $mirror $suite main" >"$folder/sources.list"
    rm -f "$folder/expired"
    write_config()
    {
        cat >"$folder/apt.conf" <<CONF
Dir::Etc::SourceList "$folder/sources.list";
Dir::Etc::SourceParts "/dev/null";
Dir::State::Lists "$folder/lists";
Dir::State::status "/dev/null";
Dir::Cache "$folder/cache";
APT::Architectures "amd64";
Debug::NoLocking "true";
Acquire::Check-Date "true";
Acquire::Check-Valid-Until "$1";
CONF
    }
    write_config true
    [ "$(id -u)" -ne 0 ] || chown -R "$user:$(id -g "$user")" "$folder"
    echo "debian_index: apt-get update of $suite at $mirror as $(as_user id -un) (uid $(as_user id -u))"
    local apt=(env APT_CONFIG="$folder/apt.conf" apt-get -o Acquire::Check-Date=true)
    # apt-get update ends with status 0 when the package source cannot be reached at all: an index is read only
    # when nothing failed to fetch and its Release file is there.
    read_index()
    {
        as_user "${apt[@]}" -o Acquire::Check-Valid-Until="$1" update >>"$folder/update.log" 2>&1 &&
            ! grep -q '^[EW]: Failed to fetch' "$folder/update.log" && release_dates "$folder" >/dev/null
    }
    : >"$folder/update.log"
    if read_index true; then
        echo current
        return 0
    fi
    if ! grep -q 'is expired' "$folder/update.log"; then
        cat "$folder/update.log" >&2
        return 1
    fi
    # Expired: read again without the check; the file is still verified against Debian's keys.
    write_config false
    : >"$folder/update.log"
    if ! read_index false; then
        cat "$folder/update.log" >&2
        return 1
    fi
    local dates
    dates=$(release_dates "$folder") || dates="unknown|unknown"
    echo "debian_index: the $suite index at $mirror is dated ${dates%%|*} and was valid until ${dates#*|}: expired," \
        "so apt's Valid-Until check is off for this index alone" | tee "$folder/expired" >&2
    echo expired
}

case "${1:-}" in
update)
    [ $# -eq 4 ] || {
        echo "usage: debian_index.sh update MIRROR SUITE FOLDER" >&2
        exit 2
    }
    update "$2" "$3" "$4"
    ;;
*)
    echo "usage: debian_index.sh update MIRROR SUITE FOLDER" >&2
    exit 2
    ;;
esac
