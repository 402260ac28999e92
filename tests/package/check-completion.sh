#!/usr/bin/env bash
# Runs the bash completion of tukpress-cli in bash as the shell does (COMP_WORDS, COMP_CWORD,
# then the registered function) and checks what it offers: commands, each command's options,
# the fixed choices of option values, folders and media files, and every option the program's
# own --help names, so the completion cannot fall behind the program.
# Usage: check-completion.sh COMPLETION_FILE TUKPRESS_CLI
set -uo pipefail
completion=$1
cli=$2
source /usr/share/bash-completion/bash_completion
source "$completion"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The words offered for a command line whose cursor is at its end, one per line, sorted.
offered() {
    local line=$1
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    local function
    function=$(complete -p tukpress-cli | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    "$function" tukpress-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [ "${#COMPREPLY[@]}" -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort
}

expect() {
    local line=$1 expected=$2 actual
    actual=$(offered "$line" | tr '\n' ' ')
    [ "$actual" = "$expected" ] || fail "'$line' offered '$actual', expected '$expected'"
}

# expect_offers LINE WORD… / expect_offers --not LINE WORD…
expect_offers() {
    local wanted=yes
    if [ "$1" = --not ]; then
        wanted=no
        shift
    fi
    local line=$1 word actual offers
    shift
    actual=$(offered "$line")
    for word in "$@"; do
        grep -qxF -- "$word" <<<"$actual" && offers=yes || offers=no
        [ "$offers" = "$wanted" ] || fail "'$line' offers $word: $offers"
    done
}

expect "tukpress-cli " "args check-update presets probe recover run search stats "
expect "tukpress-cli ch" "check-update "
expect "tukpress-cli --settings-dir /tmp r" "recover run "
expect "tukpress-cli run --pre" "--preset "
expect "tukpress-cli run --preset share-" "share-large share-small "
expect "tukpress-cli run --preset=share-" "share-large share-small "
expect "tukpress-cli --settings-dir /tmp run --codec " "h264 h265 x264 "
expect "tukpress-cli args --scale 1/" "1/2 1/3 1/4 "
expect "tukpress-cli run --transform c" "ccw cw "
expect "tukpress-cli run --audio mp" "mp3-128 mp3-256 mp3: "
expect "tukpress-cli run --crf " ""
expect_offers --not "tukpress-cli recover --" --preset --recursive
expect_offers --not "tukpress-cli probe --" --preset --replace-source

# Every option of the help text, offered by the commands that take it.
help=$("$cli" --help) || fail "tukpress-cli --help failed"
usage_only=(--encoder --save-preset --restore --guid)
mapfile -t options < <(grep -o -- '--[a-z0-9][a-z0-9-]*' <<<"$help" | sort -u)
[ "${#options[@]}" -gt 20 ] || fail "the help text names too few options: ${options[*]}"
run_options=()
for option in "${options[@]}"; do
    [[ " ${usage_only[*]} " == *" $option "* ]] || run_options+=("$option")
done
expect_offers "tukpress-cli run --" "${run_options[@]}"
expect_offers "tukpress-cli args --" --encoder --preset --json
expect_offers "tukpress-cli presets --" --save-preset --crf
expect_offers "tukpress-cli recover --" --restore --settings-dir
expect_offers "tukpress-cli check-update --" --guid

# File arguments: media files (any case) and folders, nothing else; folders only for a folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/holiday"
touch "$work/clip.mp4" "$work/CAM.MTS" "$work/song.opus" "$work/notes.txt" "$work/cover.jpg"
cd "$work" || exit 1
expect "tukpress-cli run " "CAM.MTS clip.mp4 holiday song.opus "
expect "tukpress-cli probe c" "clip.mp4 "
expect "tukpress-cli --settings-dir " "holiday "
expect "tukpress-cli run --lut1 n" "notes.txt "

if [ "$failures" -gt 0 ]; then
    echo "$failures completion check(s) failed" >&2
    exit 1
fi
echo "completion of commands, options, values and files: all good"
