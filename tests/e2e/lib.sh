# shellcheck shell=bash
# Sourced by the end-to-end scripts: counting checks, polling, and openbox on the display that
# scripts/xvfb.sh started. Each check prints one line, "ok   LABEL: NAME" or
# "FAIL LABEL: NAME (DETAIL)", where LABEL is the script's $scenario; summary prints
# 'N passed, N failed'.
# shellcheck source=../../scripts/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

passed=0
failed=0
scenario=""
wm_pid=""

pass() {  # NAME
    echo "ok   $scenario: $1"
    passed=$((passed + 1))
}

# A script that keeps evidence of a failure defines on_failure, called with the same arguments.
fail() {  # NAME DETAIL
    echo "FAIL $scenario: $1 ($2)"
    failed=$((failed + 1))
    if declare -F on_failure >/dev/null; then on_failure "$@"; fi
}

# check NAME DETAIL COMMAND...: the command's success is the check.
check() {
    local name=$1 detail=$2
    shift 2
    if "$@"; then pass "$name"; else fail "$name" "$detail"; fi
}

# summary: the closing count; its status is the script's result.
summary() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# require_tools TOOL...: ends the script as one failed check when a tool is missing.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "FAIL setup: $tool is not installed (scripts/deps.sh installs it)"
            echo "0 passed, 1 failed"
            exit 1
        fi
    done
}

# How long, in seconds, a wait for something that must happen may take before it counts as a
# hang. Far beyond what a loaded machine needs; a slow machine only makes the scripts slower.
hang_guard=${BRISK_E2E_HANG_GUARD:-60}

# eventually COMMAND...: runs the command until it succeeds, or fails after $hang_guard
# seconds. A leading number (a time limit, in scripts written before the guard) is ignored.
eventually() {
    local deadline=$((SECONDS + hang_guard))
    if [[ "${1:-}" =~ ^[0-9]+$ ]]; then shift; fi
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# sync_xdotool ARGS...: an xdotool command with --sync, which waits for its effect, given up
# after $hang_guard seconds.
sync_xdotool() {
    timeout "$hang_guard" xdotool "$@"
}

# screenshot: the whole display into $work/shot.png, named by $shot.
screenshot() {
    shot=$work/shot.png
    import -silent -window root "$shot" 2>/dev/null
}

wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# start_openbox DIR: openbox on $DISPLAY with its own defaults (Alt+Tab switches windows) rather
# than any configuration of the caller's, its output in DIR/openbox.log; sets wm_pid. On a busy
# machine a start has been seen to hang without ever taking the display: after $hang_guard
# seconds it is ended and started once more. Returns 1 when neither took the display.
start_openbox() {
    local attempt
    mkdir -p "$1/wm"
    for attempt in 1 2; do
        HOME="$1/wm" XDG_CONFIG_HOME="$1/wm/config" openbox --sm-disable \
            >>"$1/openbox.log" 2>&1 &
        wm_pid=$!
        eventually wm_running && return 0
        echo "openbox start $attempt took no display within $hang_guard s" >>"$1/openbox.log"
        stop_openbox
    done
    return 1
}

# stop_openbox: ends the openbox start_openbox started, if any.
stop_openbox() {
    end_processes "$wm_pid"
    wm_pid=""
}

# menu_command WINDOW POPUP-KEY ITEM-KEY: gives the program's window the keyboard (activated
# where a window manager runs, focused where none does), opens a popup of its menu bar with Alt
# and the popup's mnemonic, and once the popup shows picks the item by its mnemonic.
menu_command() {
    eventually give_keyboard "$1" || return 1
    xdotool key "alt+$2"
    eventually popup_open || return 1
    xdotool key "$3"
}

give_keyboard() {  # WINDOW
    sync_xdotool windowactivate --sync "$1" 2>/dev/null ||
        sync_xdotool windowfocus --sync "$1" 2>/dev/null
}

# A popup menu is a window of its own, of the program's class, beside the main window.
popup_open() {
    [ "$(xdotool search --onlyvisible --class '^brisk$' 2>/dev/null | wc -l)" -ge 2 ]
}

# ended: waits for the program $game_pid to end by itself; sets exit_code and clears game_pid.
# Returns 1 when it still runs after $hang_guard seconds.
ended() {
    local deadline=$((SECONDS + hang_guard))
    while kill -0 "$game_pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
    wait "$game_pid"
    # shellcheck disable=SC2034  # read by the scripts
    exit_code=$?
    game_pid=""
}

# end_processes PID...: ends each process of this shell given (empty ones are skipped).
end_processes() {
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}

# window_geometry WINDOW: sets win_x, win_y (screen) and win_w, win_h of the window.
window_geometry() {
    local X Y W H
    read -r X Y W H <<<"$(xwininfo -id "$1" 2>/dev/null | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }')"
    [ -n "$H" ] || return 1
    win_x=$X win_y=$Y win_w=$W win_h=$H
}

# grab_window WINDOW FILE: what the screen shows of the window, cropped from the whole display.
grab_window() {
    window_geometry "$1" || return 1
    import -silent -window root -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$2" \
        2>/dev/null
}

# count_colour FILE R,G,B [WxH+X+Y]: how many pixels of the image (or of that part) are exactly
# that colour.
count_colour() {
    local crop=()
    [ $# -ge 3 ] && crop=(-crop "$3" +repage)
    convert "$1" "${crop[@]}" -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" \
        -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}

# same_image A B: the two pictures are identical, pixel for pixel.
same_image() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]
}

# window_title WINDOW: its title now.
window_title() {
    xdotool getwindowname "$1" 2>/dev/null
}
