#!/usr/bin/env bash
# How the real program starts and ends as a terminal sees it: the command line with no display,
# the one line and exit code 1 when no display can be opened, a quiet console on a normal
# start, exit code 1 when the start fails, and dialogs a window manager cannot minimise or
# maximise (under openbox).
#
# Usage: tests/e2e/start_test.sh BRISK
# Prints one line per check and 'N passed, N failed'; exits non-zero on any failure.
set -uo pipefail

# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
need_args 1 BRISK "$@"
brisk=$(realpath "$1")
scenario=start
begin_script start

# run_headless ARGS...: runs the program with no display at all and a home of its own; sets rc,
# out and err. A run that hangs is ended after $hang_guard seconds (rc 124). How quickly it
# ends is measured by bench/run_all.sh.
run_headless() {
    rm -rf "${tmp:?}/home"
    mkdir -p "$tmp/home"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$tmp/home" \
        XDG_CONFIG_HOME="$tmp/home/.config" "$@" timeout "$hang_guard" "$brisk" "${args[@]}" \
        >"$tmp/out" 2>"$tmp/err"
    rc=$?
    out=$(cat "$tmp/out")
    err=$(cat "$tmp/err")
}

# --- The command line needs no display ---
usage="usage: brisk [--help] [--version] [--verbose]"
usage_glob=${usage//[/\\[}  # the brackets of the usage line are text, not glob classes
# expect_cli "ARGS" CODE STDOUT-GLOB STDERR-GLOB
expect_cli() {
    read -r -a args <<<"$1"
    # shellcheck disable=SC2034  # read by the eval below
    want_code=$2 want_out=$3 want_err=$4
    run_headless
    # shellcheck disable=SC2053  # the wanted texts are globs
    check "brisk $1: exit $2, the expected output" \
        "exit $rc; stdout: ${out:0:80}; stderr: ${err:0:120}" \
        eval '[ "$rc" -eq "$want_code" ] && [[ "$out" == $want_out ]] &&
              [[ "$err" == $want_err ]]'
}
expect_cli "--help" 0 "$usage_glob"$'\n'"*--version*--verbose*" ""
expect_cli "-h" 0 "$usage_glob"$'\n'"*" ""
expect_cli "--version" 0 "brisk [0-9]*.[0-9]*" ""
expect_cli "--verbose --version" 0 "brisk [0-9]*.[0-9]*" ""
expect_cli "--frobnicate" 2 "" "brisk: unknown option '--frobnicate'"$'\n'"$usage_glob"
expect_cli "--help stray" 2 "" "brisk: unexpected argument 'stray'"$'\n'"$usage_glob"
expect_cli "-display :0" 2 "" "brisk: unknown option '-display'"$'\n'"$usage_glob"

# --- No display: one line, exit code 1 ---
dead=900
while [ -e "/tmp/.X11-unix/X$dead" ]; do dead=$((dead + 1)); done
args=()
for display in "" ":$dead" "garbage"; do
    # The message names the display that was tried.
    no_display="brisk: cannot open display $display"
    if [ -n "$display" ]; then
        run_headless DISPLAY="$display"
    else
        no_display="brisk: cannot connect to a display (is DISPLAY or WAYLAND_DISPLAY set?)"
        run_headless
    fi
    check "DISPLAY='$display': the one line on stderr, exit 1" \
        "exit $rc; stdout: ${out:0:80}; stderr: ${err:0:300}" \
        test "$rc" -eq 1 -a "$err" = "$no_display" -a -z "$out"
done

# --- A display of our own ---
# The screen is wider than the widest bitmap the program can make, so a stored width can still
# ask for a table that cannot be built (a window never grows past the screen).
if ! start_xvfb 16500x768 "$tmp"; then
    check "Xvfb starts" "$(tail -3 "$tmp/xvfb.log")" false
    summary
    exit 1
fi

# start_game [SETTINGS] [ENV...]: the program with a settings folder of its own, no Wayland, no
# sound server and no runtime directory (both make Qt talk on a normal start).
start_game() {
    local settings=$1
    shift
    rm -rf "${tmp:?}/config" "${tmp:?}/home"
    mkdir -p "$tmp/config/brisk" "$tmp/home"
    printf '%s' "$settings" >"$tmp/config/brisk/zirove.ini"
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR HOME="$tmp/home" \
        XDG_CONFIG_HOME="$tmp/config" PULSE_SERVER=unix:/nonexistent/pulse "$@" "$brisk" \
        >"$tmp/out" 2>"$tmp/err" &
    game_pid=$!
}

# end_game: waits for the program's end and sets rc (killed after $hang_guard s: "still
# running").
end_game() {
    if ended; then
        rc=$exit_code
    else
        kill "$game_pid"
        wait "$game_pid"
        rc="still running"
        game_pid=""
    fi
}

main_window() {
    sync_xdotool search --sync --onlyvisible --name '^Brisk!$' 2>/dev/null | head -1
}

# Plays a little, then Game > Exit: standard error must stay empty, while the same start with
# BRISK_DEBUG=1 shows what Qt had to say (so the quiet run did have something to hide).
for mode in quiet debug; do
    if [ "$mode" = quiet ]; then start_game ""; else start_game "" BRISK_DEBUG=1; fi
    window=$(main_window)
    if [ -n "$window" ]; then
        if [ "$mode" = quiet ]; then
            sleep 1  # sound and fonts load after the first frame: give them time to speak
        else
            eventually grep -q XDG_RUNTIME_DIR "$tmp/err"  # the warning the quiet run keeps
        fi
        menu_command "$window" g x
    fi
    end_game
    err=$(cat "$tmp/err")
    if [ "$mode" = quiet ]; then
        check "a normal start and Exit: exit 0 and nothing on stderr" \
            "window '${window}', exit $rc, stderr: ${err:0:300}" test "$rc" -eq 0 -a -z "$err"
    else
        check "BRISK_DEBUG=1 lets Qt's warnings through" "exit $rc, stderr: ${err:0:300}" \
            eval '[ "$rc" -eq 0 ] && [[ "$err" == *XDG_RUNTIME_DIR* ]]'
    fi
done

# A start that fails: a table wider than any bitmap (16,384 pixels) cannot be built, the program says so in a
# message box and on stderr, and ends with exit code 1 once the box is answered.
start_game $'[Zirove]\nWindowWidth=20000\nWindowHeight=200\n'
box=$(main_window)
if [ -n "$box" ]; then
    sync_xdotool windowfocus --sync "$box" key Return 2>/dev/null
fi
end_game
err=$(cat "$tmp/err")
check "a failed start: the message on stderr and exit 1" "box '$box', exit $rc, stderr: ${err:0:300}" \
    test "$rc" -eq 1 -a "$err" = "brisk: Not enough memory to run BRISK!"

# --- Dialogs under a window manager: a close button, fixed size, no maximise ---
# Openbox offers minimise for every dialog whatever the hints say, so the hints themselves are
# read as well: neither minimise nor maximise is asked for.
start_openbox "$tmp"
start_game ""
window=$(main_window)
actions=""
hints=""
find_about() {
    about=$(xdotool search --onlyvisible --name '^Brisk!$' 2>/dev/null | grep -vx "$window" | head -1)
    [ -n "$about" ]
}
# Help > About, again after Escape if a key went astray while openbox took the window on.
open_about() {
    menu_command "$window" h a && eventually find_about && return 0
    xdotool key Escape Escape
    return 1
}
if [ -n "$window" ] && { open_about || open_about || open_about; }; then
    # The window manager's say on what the window may do, once it has taken the window on.
    eventually eval 'xprop -id "$about" _NET_WM_ALLOWED_ACTIONS | grep -q "(ATOM) ="'
    actions=$(xprop -id "$about" _NET_WM_ALLOWED_ACTIONS 2>&1)
    hints=$(xprop -id "$about" _MOTIF_WM_HINTS 2>&1)
    sync_xdotool windowactivate --sync "$about" key Return
fi
if [ -n "$window" ]; then
    eventually eval '! find_about' && about=""
    menu_command "$window" g x
fi
end_game
check "openbox lets the About box (titled Brisk!) be closed, not resized or maximised" \
    "${actions:-no About box}" \
    eval '[[ "$actions" == *_NET_WM_ACTION_CLOSE* && "$actions" != *MAXIMIZE* &&
             "$actions" != *RESIZE* ]]'
# _MOTIF_WM_HINTS = flags, functions, decorations: minimise is 0x08 and 0x20, maximise 0x10
# and 0x40.
# shellcheck disable=SC2034  # read by the eval below
read -r flags functions decorations _ <<<"$(echo "${hints#*= }" | tr ',' ' ')"
check "the About box asks for neither a minimise nor a maximise button" "${hints:-no hints}" \
    eval '[ -n "$decorations" ] && (( (flags & 3) == 3 && (functions & 0x18) == 0 &&
                                       (decorations & 0x60) == 0 ))'

summary
