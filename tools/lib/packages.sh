# Sourced by the tools: ensure_packages PACKAGE... installs the Debian packages of the list that
# are not installed yet, with one `apt-get update` and one `apt-get install` of just those, when
# run as root on a system with apt-get. With everything installed it runs no apt command and
# prints nothing, so a start on a machine that has all, online or not, is quiet and quick.
# Without root it names what is missing and goes on: the build then says what it lacks.
ensure_packages() {
    local missing=() package installed
    command -v dpkg-query >/dev/null || return 0 # not a Debian system: nothing to ask
    # One query for all: the names of those installed and configured (status "i", whether
    # wanted or held). It fails when one is unknown to dpkg, which only means it is missing.
    installed=" $({ dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "$@" 2>/dev/null || true; } |
        awk 'substr($1, 2, 1) == "i" { printf "%s ", $2 }')"
    for package in "$@"; do
        [[ $installed == *" $package "* ]] || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        apt-get -o DPkg::Lock::Timeout=600 update -q
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
            --no-install-recommends "${missing[@]}"
    else
        echo "$(basename "$0"): these Debian packages are missing: ${missing[*]}" >&2
        echo "$(basename "$0"): install them with: sudo apt-get install ${missing[*]}" >&2
    fi
}
