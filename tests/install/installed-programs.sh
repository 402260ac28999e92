# Checks of installed programs shared by the install and package checks, which source this file.
# Each check notes its failures with fail() and goes on; finish ends the script with the count.
# The programs run with a home folder of their own in WORK.

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Usage: finish WHAT_WAS_CHECKED SUCCESS_LINE
finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures $1 check(s) failed" >&2
        exit 1
    fi
    echo "$2"
}

# The installed command-line program probes a generated clip with no tool setting at all, so
# with the tools of its own tool/ folder. Usage: check_probe CLI WORK
check_probe() {
    local cli=$1 work=$2 probe
    ffmpeg -v error -f lavfi -i testsrc2=s=160x96:r=25:d=1 -c:v libx264 -y "$work/clip.mkv"
    probe=$(cd / && env -u TUKPRESS_FFMPEG HOME="$work/home" "$cli" probe "$work/clip.mkv" 2>&1) \
        || fail "the installed tukpress-cli cannot probe: $probe"
    grep -q "160" <<<"$probe" || fail "the probe did not show the clip's size: $probe"
}

# The installed window, started as the desktop entry starts it, passes its self-test under
# xvfb-run with the ffmpeg of TOOL_DIR. (The program's exit code is kept apart from xvfb-run's.)
# Usage: check_self_test PROGRAM TOOL_DIR WORK SOURCE_DIR
check_self_test() {
    local program=$1 tool_dir=$2 work=$3 source=$4
    local smoke="$work/smoke" attempt
    for attempt in 1 2 3; do
        rm -f "$work/smoke-exit"
        env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY HOME="$work/home" QT_QPA_PLATFORM=xcb \
            ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0" \
            LSAN_OPTIONS="suppressions=$source/tests/window_process/xcb-lsan.supp" \
            xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
            sh -c '"$0" --smoke-test "$1" >/dev/null 2>&1; echo $? > "$2"' \
            "$program" "$smoke" "$work/smoke-exit" >/dev/null 2>&1 || true
        [ -f "$work/smoke-exit" ] && break
    done
    if [ "$(cat "$work/smoke-exit" 2>/dev/null)" != 0 ]; then
        fail "the installed tukpress failed its self-test: $(cat "$smoke/native-failure.txt" 2>/dev/null)"
    elif ! grep -qxF "FFmpeg: $tool_dir/ffmpeg" "$smoke/bundled-tools.txt"; then
        fail "the installed tukpress did not use its own tool folder: $(cat "$smoke/bundled-tools.txt")"
    fi
}
