#!/usr/bin/env bash
# The installed program, one case a run:
#   install_test.sh CASE SOURCE_DIR BUILD_DIR WORK_DIR PREFIX VERSION PROGRAM=FILE...
# installed_data  `cmake --install` into a DESTDIR; the installed vapora-replay, run from an empty
#                 directory, finds its data files in the installed data directory (it starts,
#                 which needs the digit images, draws the agent menu and the help text's first
#                 page), and without them it cannot start
# installed_files every file a desktop expects is in its place; the menu entry and the AppStream
#                 description pass desktop-file-validate and appstreamcli validate, and every
#                 manual page formats without a warning
# options         --help, -h, --version (also into a full disk) and a bad argument, for every
#                 program (PROGRAM=FILE)
# package         the Debian package made by CPack from this build: its dependencies and files,
#                 and lintian finds no error
set -u

case_name=$1
source_dir=$2
build_dir=$3
work=$4
prefix=$5
version=$6
shift 6
programs=("$@")

# shellcheck source=../support/cases.sh
source "$(dirname "$(realpath "$0")")/../support/cases.sh"

rm -rf "$work"
mkdir -p "$work"
root="$work/root"
installed="$root$prefix"

install_into_root() {
    DESTDIR="$root" cmake --install "$build_dir" >"$work/install.log" 2>&1 \
        || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
}

# Runs the installed replay on SCRIPT from an empty directory; output in $work/out.N.
run_installed_replay() {
    local script=$1 name=$2
    rm -rf "$work/empty"
    mkdir "$work/empty"
    (cd "$work/empty" && timeout 120 "$installed/bin/vapora-replay" "$script" \
        >"$work/$name.out" 2>"$work/$name.err")
    status=$?
    [ -z "$(ls -A "$work/empty")" ] || fail "the run left files in its directory"
}

case $case_name in
installed_data)
    install_into_root
    run_installed_replay "$source_dir/tests/install/installed_data.script" found
    [ "$status" = 0 ] || fail "the installed vapora-replay ended with status $status: $(cat "$work/found.err")"
    # Start-up itself reads the digit images (a missing test.tst ends it with 254).
    grep -q 'Select up to 3 agents' "$work/found.out" || fail "no agent menu drawn"
    first_help_line=$(head -n 1 "$source_dir/data/vapora.txt" | tr -d '\r' | sed 's/ *$//')
    grep -qF "$first_help_line" "$work/found.out" \
        || fail "the first help page (\"$first_help_line\") was not drawn"
    # A shipped lesson by its name alone, with the installed help text to check its quotes.
    (cd "$work/empty" && timeout 120 "$installed/bin/vapora-replay" --lesson 08-modern-agents \
        >"$work/lesson.out" 2>"$work/lesson.err")
    status=$?
    [ "$status" = 0 ] || fail "the installed lesson 08-modern-agents ended with status $status: $(cat "$work/lesson.err")"
    grep -q 'claims hold' "$work/lesson.out" || fail "the installed lesson did not report its claims"
    # A body lesson quotes the body model's help text, which is looked for as vapora.txt is.
    (cd "$work/empty" && timeout 120 "$installed/bin/vapora-replay" --lesson 09-body-low-flow \
        >"$work/body.out" 2>"$work/body.err")
    status=$?
    [ "$status" = 0 ] || fail "the installed lesson 09-body-low-flow ended with status $status: $(cat "$work/body.err")"
    # Without the installed data directory nothing stands in for it (unless a system-wide
    # install under the same prefix does): the missing digit file ends the start with 254.
    if [ ! -e "$prefix/share/vapora/test.tst" ]; then
        mv "$installed/share/vapora" "$installed/share/vapora.away"
        run_installed_replay "$source_dir/tests/install/installed_data.script" missing
        [ "$status" = 254 ] || fail "without the data directory the status is $status, not 254"
    fi
    ;;

installed_files)
    install_into_root
    expected=(
        bin/vapora-replay bin/vapora-plot bin/vapora-launcher
        share/vapora/vapora.txt share/vapora/vapora-body.txt share/vapora/test.tst
        share/vapora/lessons/01-blood-solubility.lesson share/vapora/lessons/08-modern-agents.lesson
        share/applications/vapora.desktop share/metainfo/vapora.metainfo.xml
        share/man/man1/vapora-replay.1.gz share/man/man1/vapora-plot.1.gz
        share/man/man1/vapora-launcher.1.gz
        share/doc/vapora/copyright share/doc/vapora/changelog.gz share/doc/vapora/README.md
        share/doc/vapora/docs/runs.md share/doc/vapora/docs/behaviour.md
        share/doc/vapora/docs/figures/readme-bar-page.png)
    for entry in "${programs[@]}"; do
        name=${entry%%=*}
        expected+=("bin/$name" "share/man/man1/$name.1.gz")
    done
    for size in 16 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x$size/apps/vapora.png")
    done
    for file in "${expected[@]}"; do
        [ -f "$installed/$file" ] || fail "$file is not installed"
    done
    # Each icon is as large as its folder says: the PNG header's width and height.
    for size in 16 32 48 64 128 256; do
        icon="$installed/share/icons/hicolor/${size}x$size/apps/vapora.png"
        [ -f "$icon" ] || continue
        read -r -a header < <(od -An -tu1 -j16 -N8 "$icon")
        width=$(((header[2] << 8) | header[3]))
        height=$(((header[6] << 8) | header[7]))
        [ "$width" = "$size" ] && [ "$height" = "$size" ] \
            || fail "the ${size}x$size icon is ${width}x$height"
        # With an alpha channel (colour type 6), for the clear background icon_draw gives: the
        # files were once written as RGB, on a black square.
        [ "$(od -An -tu1 -j25 -N1 "$icon" | tr -d ' ')" = 6 ] \
            || fail "the ${size}x$size icon has no alpha channel"
    done
    desktop-file-validate "$installed/share/applications/vapora.desktop" >"$work/desktop.log" 2>&1 \
        || { cat "$work/desktop.log" >&2; fail "desktop-file-validate found errors"; }
    appstreamcli validate --no-net "$installed/share/metainfo/vapora.metainfo.xml" \
        >"$work/appstream.log" 2>&1 \
        || { cat "$work/appstream.log" >&2; fail "appstreamcli validate found errors"; }
    for page in "$installed"/share/man/man1/*.1.gz; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    done
    ;;

options)
    for entry in "${programs[@]}"; do
        name=${entry%%=*}
        file=${entry#*=}
        for help in --help -h; do
            env -u DISPLAY -u WAYLAND_DISPLAY "$file" $help >"$work/out" 2>"$work/err"
            status=$?
            [ "$status" = 0 ] || fail "$name $help: status $status"
            [ -s "$work/err" ] && fail "$name $help wrote on standard error: $(cat "$work/err")"
            head -n 1 "$work/out" | grep -q "^Usage: $name " || fail "$name $help: no usage line"
            grep -q -- '--version' "$work/out" || fail "$name $help does not list --version"
        done
        version_line=$("$file" --version 2>"$work/err")
        status=$?
        [ "$status" = 0 ] && [ "$version_line" = "$name $version" ] && [ ! -s "$work/err" ] \
            || fail "$name --version: status $status, \"$version_line\", not \"$name $version\""
        # An answer that cannot be written says so and fails.
        for answer in --help --version; do
            "$file" $answer >/dev/full 2>"$work/err"
            status=$?
            [ "$status" = 1 ] && grep -q "^$name: cannot write" "$work/err" \
                || fail "$name $answer into a full disk: status $status, $(cat "$work/err")"
        done
        "$file" --help >"$work/usage"
        bad_arguments=(--no-such-option -x)
        # A stray word is a file name to the programs that take files.
        case $name in vapora-replay | vapora-plot) ;; *) bad_arguments+=(stray) ;; esac
        for bad in "${bad_arguments[@]}"; do
            env -u DISPLAY -u WAYLAND_DISPLAY "$file" $bad >"$work/out" 2>"$work/err"
            status=$?
            [ "$status" = 2 ] || fail "$name $bad: status $status, not 2"
            [ -s "$work/out" ] && fail "$name $bad wrote on standard output"
            grep -q "^$name: .*$bad" "$work/err" || fail "$name $bad: no line naming it"
            # The usage follows that line, whole.
            tail -n +2 "$work/err" | cmp -s - "$work/usage" || fail "$name $bad: not the usage"
        done
        # An option of 120 KB holding an escape sequence is quoted short and printable.
        xs=$(head -c 120000 /dev/zero | tr '\0' x)
        env -u DISPLAY -u WAYLAND_DISPLAY "$file" "--"$'\e'"[2J$xs" >"$work/out" 2>"$work/err"
        quoted="$name: unknown option --\\x1b[2J${xs:0:74}... (120006 bytes in all)"
        [ "$(head -n 1 "$work/err")" = "$quoted" ] \
            || fail "$name: a long option is quoted as $(head -c 200 "$work/err" | od -c | head -3)"
    done
    ;;

package)
    (cd "$build_dir" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) \
        || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
    deb="$work/package/vapora_${version}_amd64.deb"
    if [ ! -f "$deb" ]; then
        fail "no $(basename "$deb")"
    else
        depends=$(dpkg-deb -f "$deb" Depends)
        [[ $depends == *libsdl2-2.0-0* ]] || fail "Depends does not name libSDL2: $depends"
        dpkg-deb -c "$deb" >"$work/contents"
        for file in ./usr/bin/vapora ./usr/bin/vapora-launcher ./usr/share/vapora/vapora.txt \
            ./usr/share/vapora/vapora-body.txt \
            ./usr/share/vapora/lessons/08-modern-agents.lesson \
            ./usr/share/applications/vapora.desktop; do
            grep -q " $file\$" "$work/contents" || fail "the package has no $file"
        done
        grep -q ' ./usr/local' "$work/contents" && fail "the package has files under /usr/local"
        dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm' &&
            fail "the package has maintainer scripts"
        lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 \
            || { cat "$work/lintian.log" >&2; fail "lintian found errors"; }
    fi
    ;;

*)
    fail "no such case"
    ;;
esac

end_case
