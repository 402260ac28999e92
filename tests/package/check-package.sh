#!/usr/bin/env bash
# Builds the Debian package of a build tree with CPack and checks it as a user's system would
# see it: lintian finds no error; the control fields name the package, its version and its
# Depends (the shared libraries' packages and ffmpeg); the files land under /usr with root as
# owner; the desktop entry, AppStream data and manual pages are valid; the English manual pages
# are the default ones and the Chinese ones those of Chinese locales, and each manual page of
# tukpress-cli names every command, option and exit code of the help in its language and every
# TUKPRESS_ variable the programs read. The package is then unpacked into a fresh root, where the
# unpacked tukpress-cli probes a generated clip and the unpacked window passes its self-test
# under xvfb-run, both with the tool links the package ships.
# Usage: check-package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$source/tests/install/installed-programs.sh"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || { echo "FAIL: no package version in $build/CPackConfig.cmake" >&2; exit 1; }
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
fi
deb="$work/out/tukpress_${version}_amd64.deb"
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"): $(ls "$work/out")" >&2; exit 1; }

# lintian: errors fail the check, its other findings are shown.
if ! lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1; then
    fail "lintian found errors: $(cat "$work/lintian.txt")"
else
    cat "$work/lintian.txt"
fi

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tukpress ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
for package in ffmpeg libqt6core6 libqt6widgets6 libc6; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
# Owned by root, with no writable-by-others entry.
if dpkg-deb --contents "$deb" | awk '$2 != "root/root" || $1 ~ /^.{8}w/' | grep .; then
    fail "entries not owned by root or writable by others"
fi

root="$work/root"
dpkg-deb --extract "$deb" "$root"
for path in usr/bin/tukpress usr/bin/tukpress-cli usr/libexec/tukpress/tukpress \
    usr/libexec/tukpress/tukpress-cli usr/share/applications/tukpress.desktop \
    usr/share/icons/hicolor/scalable/apps/tukpress.svg \
    usr/share/metainfo/io.github.tukpress.TukPress.metainfo.xml \
    usr/share/man/man1/tukpress.1.gz usr/share/man/man1/tukpress-cli.1.gz \
    usr/share/man/zh_CN/man1/tukpress.1.gz usr/share/man/zh_CN/man1/tukpress-cli.1.gz \
    usr/share/bash-completion/completions/tukpress-cli usr/share/doc/tukpress/copyright \
    usr/share/doc/tukpress/changelog.gz; do
    [ -e "$root/$path" ] || fail "the package lacks /$path"
done
for program in tukpress tukpress-cli; do
    [ "$(readlink -f "$root/usr/bin/$program")" = "$root/usr/libexec/tukpress/$program" ] \
        || fail "/usr/bin/$program does not lead to /usr/libexec/tukpress/$program"
done
desktop-file-validate "$root/usr/share/applications/tukpress.desktop" \
    || fail "desktop-file-validate refused the entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.tukpress.TukPress.metainfo.xml" \
    >"$work/appstream.txt" 2>&1 || fail "the AppStream data is not valid: $(cat "$work/appstream.txt")"
cmp -s "$root/usr/share/bash-completion/completions/tukpress-cli" \
    "$source/dist/linux/tukpress-cli.bash-completion" || fail "the bash completion differs"

# The package's tool links lead to /usr/bin/ffmpeg and /usr/bin/ffprobe, which its Depends
# install; in the fresh root they stand for that installed dependency.
mkdir -p "$root/usr/bin"
for tool in ffmpeg ffprobe; do
    ln -s "$(command -v "$tool")" "$root/usr/bin/$tool"
    link="$root/usr/libexec/tukpress/tool/$tool"
    [ -L "$link" ] || fail "/usr/libexec/tukpress/tool/$tool is not a link"
    case $(readlink "$link") in
        /*) fail "/usr/libexec/tukpress/tool/$tool leads out of the root: $(readlink "$link")" ;;
    esac
done

# The manual pages render without a warning; each tukpress-cli page names everything the help in
# its language names. An exit code in the help follows the heading or a separator of the list.
cli="$root/usr/bin/tukpress-cli"
variables=$(grep -rhoE '(qgetenv|qEnvironmentVariable[A-Za-z]*)\("TUKPRESS_[A-Z_]+"' \
    "$source/src" | grep -oE 'TUKPRESS_[A-Z_]+' | sort -u)
[ -n "$variables" ] || fail "no TUKPRESS_ variable found in the sources"
check_manual() { # LANGUAGE FOLDER EXIT_HEADING EXIT_SEPARATORS
    local language=$1 folder=$2 heading=$3 separators=$4 page help manual option command code codes
    for page in tukpress tukpress-cli; do
        LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 \
            -l "$root/usr/share/man/$folder/$page.1.gz" >"$work/$language-$page.txt" \
            2>"$work/$language-$page.warnings" || fail "man cannot show the $language $page.1"
        [ ! -s "$work/$language-$page.warnings" ] \
            || fail "the $language $page.1 has warnings: $(cat "$work/$language-$page.warnings")"
    done
    help=$(HOME="$work/home" TUKPRESS_LANG=$language "$cli" --help) \
        || fail "the unpacked tukpress-cli --help failed in $language"
    manual=$(cat "$work/$language-tukpress-cli.txt")
    for option in $(grep -o -- '--[a-z0-9][a-z0-9-]*' <<<"$help" | sort -u); do
        grep -qF -- "$option" <<<"$manual" || fail "the $language manual page lacks the option $option"
    done
    for command in $(sed -n 's/^  tukpress-cli \([a-z][a-z-]*\).*/\1/p' <<<"$help" | sort -u); do
        grep -qE -- "^       $command( |$)" <<<"$manual" \
            || fail "the $language manual page lacks the command $command"
    done
    codes=$(sed -n "/^$heading/,/^\$/p" <<<"$help" | grep -oE "(^|$separators)[0-9]+" | tr -dc '0-9\n')
    [ -n "$codes" ] || fail "no exit codes found in the $language help"
    for code in $codes; do
        grep -qE -- "^       $code( |$)" <<<"$manual" \
            || fail "the $language manual page lacks the exit code $code"
    done
    for variable in $variables; do
        grep -qF -- "$variable" <<<"$manual" \
            || fail "the $language manual page lacks the variable $variable"
    done
}
check_manual en man1 'Exit codes' '(: |; )'
check_manual zh zh_CN/man1 '退出码' '[；：]'
# man finds the English pages by default and the Chinese ones for a Chinese locale.
grep -q '^NAME' "$work/en-tukpress-cli.txt" || fail "the default tukpress-cli.1 is not the English one"
grep -q '^名称' "$work/zh-tukpress-cli.txt" || fail "the zh_CN tukpress-cli.1 is not the Chinese one"

# The unpacked programs at work, started through /usr/bin, with the tools of their tool/ folder.
check_probe "$cli" "$work"
check_self_test "$root/usr/bin/tukpress" "$root/usr/libexec/tukpress/tool" "$work" "$source"

finish package "package $(basename "$deb"): lintian, fields, files, manual pages and unpacked programs all good"
