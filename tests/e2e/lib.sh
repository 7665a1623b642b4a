# shellcheck shell=bash
# Sourced by the end-to-end scripts and the benchmarks that run the program: their usage check,
# temporary folder, teardown and per-scenario folders, the program's start, counting checks,
# polling, and openbox on the display that scripts/xvfb.sh started. Each check prints one line,
# "ok   LABEL: NAME" or "FAIL LABEL: NAME (DETAIL)", where LABEL is the script's $scenario;
# summary prints 'N passed, N failed'.
# shellcheck source=../../scripts/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

passed=0
failed=0
scenario=""
scenario_failed=0
wm_pid=""
game_pid=""
xvfb_pid=""
tmp=""
work=""
helper_pids=()

# need_args COUNT USAGE ARG...: ends the script with its usage line (exit 2) when it was given
# fewer than COUNT arguments.
need_args() {
    local count=$1 usage=$2
    shift 2
    if [ $# -lt "$count" ]; then
        echo "usage: $0 $usage" >&2
        exit 2
    fi
}

# begin_script NAME: the script's temporary folder $tmp (/tmp/brisk-NAME-XXXXXX) and its
# teardown at exit: stop_processes, then on_teardown when the script defines one, then $tmp
# removed.
begin_script() {
    tmp=$(mktemp -d "/tmp/brisk-$1-XXXXXX")
    trap teardown EXIT
}

teardown() {
    stop_processes
    if declare -F on_teardown >/dev/null; then on_teardown; fi
    rm -rf "$tmp"
}

# track_helper PID: a process of the script's own (another program, a stuck server, a
# recorder) that stop_processes ends with the program.
track_helper() {
    helper_pids+=("$1")
}

# stop_processes: ends the program ($game_pid), the tracked helpers, openbox and Xvfb, and
# forgets them; between scenarios and at exit.
stop_processes() {
    end_processes "$game_pid" "${helper_pids[@]}"
    game_pid=""
    helper_pids=()
    stop_openbox
    stop_xvfb
}

# begin_scenario NAME [SETTINGS-TEXT]: scenario, and work ($tmp/NAME) with a home ($work/home)
# and a configuration folder ($work/config) of its own; with SETTINGS-TEXT, the program's folder
# in it holds that as zirove.ini, and otherwise it is left to the program to make. What an
# earlier run kept of the scenario under $artifacts goes.
begin_scenario() {
    scenario=$1
    scenario_failed=0
    work=$tmp/$scenario
    [ -z "${artifacts:-}" ] || rm -rf "${artifacts:?}/$scenario"
    mkdir -p "$work/config" "$work/home"
    if [ $# -ge 2 ]; then
        mkdir -p "$work/config/brisk"
        printf '%s' "$2" >"$work/config/brisk/zirove.ini"
    fi
}

# keep_artifacts FILE...: copies those of the files that exist into the scenario's folder under
# $artifacts.
keep_artifacts() {
    mkdir -p "$artifacts/$scenario"
    cp "$@" "$artifacts/$scenario/" 2>/dev/null
}

# launch_brisk [VAR=VALUE...] [-- ARG...]: the program ($brisk) on $DISPLAY with the scenario's
# configuration folder, the environment's VAR=VALUE settings and the arguments, its output added
# to $work/brisk.log; sets game_pid. A Qt platform or Wayland session of the caller's must not
# take it off the display.
# shellcheck disable=SC2120  # both lists are optional
launch_brisk() {
    local assignments=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        assignments+=("$1")
        shift
    done
    [ $# -eq 0 ] || shift
    # shellcheck disable=SC2154  # the script sets brisk
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" "${assignments[@]}" \
        "$brisk" "$@" >>"$work/brisk.log" 2>&1 &
    game_pid=$!
}

# await_window [TITLE-PATTERN]: waits for the program's main window (the title '^Brisk!$'
# unless told otherwise) for up to $hang_guard seconds; sets window, empty when none showed.
# shellcheck disable=SC2120  # the title is optional
await_window() {
    window=$(sync_xdotool search --sync --onlyvisible --name "${1:-^Brisk!\$}" 2>/dev/null |
        head -1)
    [ -n "$window" ]
}

pass() {  # NAME
    echo "ok   $scenario: $1"
    passed=$((passed + 1))
}

# A script that keeps evidence of a failure defines on_failure, called with the same arguments.
fail() {  # NAME DETAIL
    echo "FAIL $scenario: $1 ($2)"
    failed=$((failed + 1))
    # shellcheck disable=SC2034  # read by the scripts
    scenario_failed=1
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

# Takes the paddle, goes round the puck waiting on its serve spot to its upper right, and strikes
# it down and to the left: it glances off the left wall towards the player's end. With
# "PointsToWin"=1 the match ends at the first goal, whoever scores it.
strike_into_a_wall() {  # uses $window
    sync_xdotool windowmove --sync "$window" 400 600 2>/dev/null
    # shellcheck disable=SC2034  # set by the eval, like X and Y
    local X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    local step
    for step in "143 0" "0 -583" "-60 0" "-80 200"; do
        sleep 0.4
        # shellcheck disable=SC2086  # two numbers
        xdotool mousemove_relative -- $step
    done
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
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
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
