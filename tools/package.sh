#!/usr/bin/env bash
# Builds what a school's machines and a web host take: the Debian package
# build-package/vapora_VERSION_amd64.deb, checked with lintian, and the browser page as
# build-package/vapora-web_VERSION.tar.gz (vapora.html, vapora.js and vapora.wasm in one folder).
# Installs what is missing first (Debian packages, when run as root).
#   tools/package.sh [--deb-only]
# The package is built like Debian's own: prefix /usr, the compiler and linker flags of
# dpkg-buildflags (hardened), stripped programs, dependencies from dpkg-shlibdeps.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root" # dpkg-buildflags maps this folder out of the debug paths
out="$root/build-package"
web=1
while [ $# -gt 0 ]; do
    case "$1" in
    --deb-only) web=0 ;;
    *)
        echo "usage: tools/package.sh [--deb-only]" >&2
        exit 2
        ;;
    esac
    shift
done

source "$root/tools/lib/packages.sh"
ensure_packages cmake g++ make libsdl2-dev libstb-dev libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev \
    dpkg-dev lintian

# Debian's build flags, hardening included; CMake takes the preprocessor flags with the
# compiler's.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

build="$out/build"
mkdir -p "$out"
# Only what is installed is built; the tests and benchmarks stay in build/.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target vapora-installed

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
released=$(sed -n 's/.*<release version="[^"]*" date="\([^"]*\)".*/\1/p' "$build/vapora.metainfo.xml")
deb="$out/vapora_${version}_amd64.deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") \
    || { cat "$out/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
[ -f "$deb" ] || { echo "package.sh: cpack made no $deb" >&2; exit 1; }
echo "package.sh: $deb"
dpkg-deb -f "$deb" Package Version Architecture Depends Installed-Size | sed 's/^/    /'

# Errors fail the build; warnings and notes are shown.
echo "package.sh: lintian:"
lintian --fail-on error --display-info --tag-display-limit 0 "$deb" 2>&1 | sed 's/^/    /'
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || { echo "package.sh: lintian found errors" >&2; exit 1; }

[ "$web" = 1 ] || exit 0
bash "$root/tools/web.sh" --build-only --build-dir "$out/web"
site="vapora-web-$version"
tarball="$out/vapora-web_$version.tar.gz"
rm -rf "${out:?}/$site"
mkdir "$out/$site"
cp "$out/web/site/vapora.html" "$out/web/site/vapora.js" "$out/web/site/vapora.wasm" "$out/$site/"
chmod 0644 "$out/$site"/* # a web host serves them; none is run
# The same files give the same archive: fixed order, owner, the version's date, no name or time
# in the gzip header.
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="$released 00:00:00 UTC" -C "$out" -cf - "$site" \
    | gzip -9 -n >"$tarball"
rm -rf "${out:?}/$site"
echo "package.sh: $tarball"
tar -tzvf "$tarball" | sed 's/^/    /'
