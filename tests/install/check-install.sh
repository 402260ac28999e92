#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for a user, and checks
# what a Linux desktop needs: both programs in libexec/tukpress/ with working tool/ links and
# reached through bin/, a valid desktop entry that names the program, its icon and the media
# types of every extension the file adder takes, and the icon in the hicolor theme; the
# installed window then passes its own self-test under xvfb-run with those tools.
# Usage: check-install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
source "$source/tests/install/installed-programs.sh"

cmake --install "$build" --prefix "$prefix" >/dev/null

programs="$prefix/libexec/tukpress"
for program in tukpress tukpress-cli; do
    [ -x "$programs/$program" ] || fail "libexec/tukpress/$program is missing or not executable"
    [ "$(readlink -f "$prefix/bin/$program")" = "$programs/$program" ] \
        || fail "bin/$program does not lead to libexec/tukpress/$program"
done
[ ! -e "$prefix/bin/tool" ] || fail "bin/ holds a tool folder"
for tool in ffmpeg ffprobe; do
    link="$programs/tool/$tool"
    [ -L "$link" ] || fail "libexec/tukpress/tool/$tool is not a link"
    "$link" -hide_banner -version >/dev/null 2>&1 || fail "libexec/tukpress/tool/$tool does not run"
done

# The installed command-line program finds the tools through its own tool/ folder.
check_probe "$prefix/bin/tukpress-cli" "$prefix"

entry="$prefix/share/applications/tukpress.desktop"
if [ ! -f "$entry" ]; then
    fail "share/applications/tukpress.desktop is missing"
else
    desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
    for line in 'Name=TukPress' 'Name[zh_CN]=Tuk快转码' 'Exec=tukpress %F' 'Icon=tukpress' \
        'Type=Application'; do
        grep -qxF "$line" "$entry" || fail "the entry lacks '$line'"
    done
    categories=$(sed -n 's/^Categories=//p' "$entry")
    for category in AudioVideo Video; do
        grep -q "\\b$category;" <<<"$categories" || fail "the entry lacks the category $category"
    done
    mime=$(sed -n 's/^MimeType=//p' "$entry")
    for type in video/mp4 video/quicktime video/x-matroska application/mxf audio/mpeg audio/flac \
        audio/x-wav video/3gpp video/x-m4v video/mp2t audio/ogg audio/opus; do
        grep -qF ";$type;" <<<";$mime" || fail "the entry does not open $type"
    done
    # Every extension the adder takes for a folder opens through the entry: at least one media
    # type the shared MIME database gives its name is listed (".ts" is also Qt Linguist's).
    extensions=$(sed -n '/MediaExtensions()/,/return extensions/p' \
        "$source/src/app/SourceCollector.cpp" | grep -o 'QStringLiteral("[a-z0-9]*")' \
        | sed 's/QStringLiteral("\(.*\)")/\1/' | sort -u)
    [ "$(wc -l <<<"$extensions")" -gt 30 ] || fail "the adder's extensions were not found"
    for extension in $extensions; do
        types=$(grep -iE "^[0-9]+:[^:]+:\*\.$extension(:|\$)" /usr/share/mime/globs2 \
            | cut -d: -f2 | grep -v '^text/' | sort -u || true)
        [ -n "$types" ] || continue
        grep -qFf <(sed 's/.*/;&;/' <<<"$types") <<<";$mime" \
            || fail "the entry opens no type of .$extension ($(tr '\n' ' ' <<<"$types"))"
    done
    # The program the entry starts is the one installed.
    [ -x "$prefix/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")" ] \
        || fail "the entry's Exec is not the installed program"
fi

icon="$prefix/share/icons/hicolor/scalable/apps/tukpress.svg"
if [ ! -f "$icon" ]; then
    fail "the hicolor icon tukpress.svg is missing"
else
    grep -q '<svg' "$icon" || fail "the icon is not an SVG"
fi

check_self_test "$prefix/bin/tukpress" "$programs/tool" "$prefix" "$source"

finish install "installed tree, tool links, desktop entry and icon: all good"
