#!/usr/bin/env bash
# What a player expects of the real program under openbox: a match left for the help window or
# another program stands still until the player clicks the table; the pause shows a notice over
# the table in a window and in full screen; the window cannot be made smaller than 160 x 120;
# "Game Over" cannot be dismissed by Escape or its close; the mouse speed scales the paddle.
#
# Usage: tests/e2e/player_test.sh BRISK ARTIFACT-DIR
#
# Prints one line per check and 'N passed, N failed'. Screenshots of what was checked are kept
# under ARTIFACT-DIR/<scenario>/. "The table is unchanged over 1 s" is the check of a match that
# stands still (one that moves changes pixels within a frame); everything else waits for its
# condition.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"

need_args 2 "BRISK ARTIFACT-DIR" "$@"
brisk=$(realpath "$1")
artifacts=$(realpath -m "$2")
require_tools Xvfb xdotool import convert compare xwininfo xmessage openbox
begin_script player

window=""
seen=""

on_failure() {  # NAME DETAIL
    mkdir -p "$artifacts/$scenario"
    [ -n "$xvfb_pid" ] && import -silent -window root "$artifacts/$scenario/failed-$failed.png" \
        2>/dev/null
    keep_artifacts "$work/brisk.log"
}

keep() {  # FILE NAME: keeps a picture to look at
    mkdir -p "$artifacts/$scenario"
    cp "$1" "$artifacts/$scenario/$2.png"
}

# start NAME [SETTINGS-TEXT]: a display with openbox, and the program with that settings file.
start() {
    begin_scenario "$@"
    start_xvfb 1280x1024 "$work" || { fail "Xvfb starts" "$(tail -3 "$work/xvfb.log")"; return 1; }
    start_openbox "$work" || { fail "openbox starts" "$(tail -3 "$work/openbox.log")"; return 1; }
    launch
}

# launch: the program on the scenario's display; sets window.
launch() {
    launch_brisk
    await_window '^Brisk!' || { fail "the window appears" "$(tail -3 "$work/brisk.log")"; return 1; }
    sync_xdotool windowmove --sync "$window" 0 0 2>/dev/null
    sync_xdotool windowactivate --sync "$window" 2>/dev/null
    eventually 10 window_geometry "$window"
}

finish() {
    stop_processes
    unset DISPLAY
}

title_is() {  # TITLE
    seen=$(window_title "$window")
    [ "$seen" = "$1" ]
}

# Clicks the middle of the window's table; the program takes mouse control.
click_table() {
    window_geometry "$window" || return 1
    xdotool mousemove $((win_x + win_w / 2)) $((win_y + win_h * 2 / 3)) click 1
}

# Takes control and drives the paddle up through the puck on its serve spot: the puck moves.
strike() {
    click_table || return 1
    sleep 0.3
    local i
    for i in $(seq 12); do
        xdotool mousemove_relative -- 0 -40
        sleep 0.03
    done
    eventually 10 table_moves
}

# The window's picture changes within half a second.
table_moves() {
    grab_window "$window" "$work/a.png" && sleep 0.5 && grab_window "$window" "$work/b.png" &&
        ! same_image "$work/a.png" "$work/b.png"
}

# The window's picture is the same at the start and the end of one second.
table_still() {
    grab_window "$window" "$work/a.png" && sleep 1 && grab_window "$window" "$work/b.png" &&
        same_image "$work/a.png" "$work/b.png"
}

# Pixels of the score colour (the default scheme's white) across the middle of the window, where
# the notice is drawn; nothing of the table is white there.
notice_pixels() {
    grab_window "$window" "$work/notice.png" || return 1
    count_colour "$work/notice.png" 255,255,255 "${win_w}x$((win_h / 3))+0+$((win_h / 3))"
}

notice_shown() {
    seen="$(notice_pixels) white pixels across the middle"
    [ "${seen%% *}" -gt 40 ]
}

notice_gone() {
    seen="$(notice_pixels) white pixels across the middle"
    [ "${seen%% *}" -eq 0 ]
}

running() {
    kill -0 "$game_pid" 2>/dev/null
}

setting() {  # KEY: its value in the settings file
    sed -n "s/^$1=//p" "$work/config/brisk/zirove.ini" 2>/dev/null | tail -1
}

help_pauses() {
    start help-pauses || return
    strike || { fail "a strike sets the puck moving" "nothing moved"; return; }
    xdotool key F1
    local help
    help=$(sync_xdotool search --sync --onlyvisible --name '^Brisk! Help$' 2>/dev/null |
        head -1)
    check "F1 opens the help window" "none" test -n "$help"
    [ -n "$help" ] && sync_xdotool windowmove --sync "$help" 560 420 2>/dev/null
    check "the title says the match is paused" "it is '$(window_title "$window")'" \
        eventually 5 title_is "Brisk! (paused)"
    check "the table is unchanged over 1 s with the help window open" "it changed" table_still
    keep "$work/b.png" paused-by-help
    [ -n "$help" ] || return
    sync_xdotool windowactivate --sync "$help" 2>/dev/null
    xdotool key Escape
    check "Escape closes the help window" "it is still there" \
        eventually 10 eval '! xdotool search --onlyvisible --name "^Brisk! Help$" >/dev/null'
    check "the match still waits for the player" "the table changed" table_still
    xdotool key F1
    help=$(sync_xdotool search --sync --onlyvisible --name '^Brisk! Help$' 2>/dev/null |
        head -1)
    sync_xdotool windowactivate --sync "$help" 2>/dev/null
    xdotool key ctrl+w
    check "Ctrl+W closes it too" "it is still there" \
        eventually 10 eval '! xdotool search --onlyvisible --name "^Brisk! Help$" >/dev/null'
}

alt_tab_pauses() {
    start alt-tab-pauses || return
    xmessage -geometry +800+600 "another program" >/dev/null 2>&1 &
    track_helper $!
    sync_xdotool search --sync --onlyvisible --name '^xmessage$' >/dev/null 2>&1
    sync_xdotool windowactivate --sync "$window" 2>/dev/null
    strike || { fail "a strike sets the puck moving" "nothing moved"; return; }
    xdotool key alt+Tab
    check "Alt+Tab away pauses: the title reads \"Brisk! (paused)\"" "it is '$seen'" \
        eventually 10 title_is "Brisk! (paused)"
    sync_xdotool windowactivate --sync "$window" 2>/dev/null
    sleep 0.5
    check "back again, the title still says paused" "it is '$(window_title "$window")'" \
        title_is "Brisk! (paused)"
    check "back again, the table is unchanged over 1 s" "it changed" table_still
    keep "$work/b.png" back-and-still-paused
    check "the notice is over the table" "$seen" notice_shown
    click_table
    check "a click resumes: the title reads \"Brisk!\"" "it is '$seen'" \
        eventually 10 title_is "Brisk!"
    check "the notice is gone" "$seen" eventually 10 notice_gone
    check "the puck moves again" "nothing moved" eventually 10 table_moves
}

paused_notice() {
    start paused-notice || return
    check "a fresh start is not paused" "$seen" notice_gone
    xdotool key p
    check "P shows the notice over a 300 x 300 table" "$seen" eventually 10 notice_shown
    keep "$work/notice.png" notice-300x300
    click_table
    check "a click takes the notice away" "$seen" eventually 10 notice_gone
    keep "$work/notice.png" resumed-300x300
    xdotool key Escape F11
    check "F11 fills the screen" "the window is ${win_w}x$win_h" \
        eventually 10 eval 'window_geometry "$window" && [ "$win_w" -eq 1280 ]'
    xdotool key p
    check "P shows the notice in full screen" "$seen" eventually 10 notice_shown
    keep "$work/notice.png" notice-full-screen
    click_table
    check "a click takes it away in full screen" "$seen" eventually 10 notice_gone
    xdotool key Escape
    sleep 0.3
    xdotool key Escape
    check "Escape out of control, then Escape again, leaves full screen" \
        "the window is ${win_w}x$win_h" \
        eventually 10 eval 'window_geometry "$window" && [ "$win_w" -lt 1280 ]'
}

smallest_window() {
    start smallest-window || return
    sync_xdotool windowsize --sync "$window" 400 400 2>/dev/null
    eventually 10 eval '[ "$(setting WindowWidth)" = 400 ]'
    xdotool windowsize "$window" 2 60
    sleep 1
    window_geometry "$window"
    check "windowsize 2 60 leaves a window of at least 160 x 120 (${win_w}x$win_h)" "too small" \
        test "$win_w" -ge 160 -a "$win_h" -ge 120
    local w h
    w=$(setting WindowWidth)
    h=$(setting WindowHeight)
    check "the stored size is at least 160 x 120 (WindowWidth=$w WindowHeight=$h)" "too small" \
        test "${w:-0}" -ge 160 -a "${h:-0}" -ge 120
    end_processes "$game_pid"
    printf '[Zirove]\nWindowWidth=2\nWindowHeight=41\n' >"$work/config/brisk/zirove.ini"
    launch || return
    sleep 0.5
    window_geometry "$window"
    check "a stored 2 x 41 opens at least 160 x 120" "it is ${win_w}x$win_h" \
        test "$win_w" -ge 160 -a "$win_h" -ge 120
    grab_window "$window" "$work/small.png" && keep "$work/small.png" smallest
}

# Sweeps the paddle up the table again and again, each time a little to one side, until a goal
# ends the match: "Game Over" shows (at most 120 s).
play_until_game_over() {
    local deadline=$((SECONDS + 120)) i
    while [ "$SECONDS" -lt "$deadline" ]; do
        xdotool search --onlyvisible --name '^Game Over$' >/dev/null 2>&1 && return 0
        xdotool mousemove_relative -- 0 480
        sleep 0.1
        xdotool mousemove_relative -- $(((RANDOM % 9 - 4) * 30)) 0
        sleep 0.1
        for i in $(seq 12); do
            xdotool mousemove_relative -- 0 -40
            sleep 0.02
        done
        sleep 0.3
    done
    return 1
}

game_over_box() {
    start game-over $'[Zirove]\nPointsToWin=1\nOppQuickness=100\nOppAggression=100\n' || return
    strike || { fail "a strike sets the puck moving" "nothing moved"; return; }
    play_until_game_over
    local box
    box=$(xdotool search --onlyvisible --name '^Game Over$' 2>/dev/null | head -1)
    check "the first goal ends the match with \"Game Over\"" "no box in 120 s" test -n "$box"
    [ -n "$box" ] || return
    sync_xdotool windowactivate --sync "$box" 2>/dev/null
    xdotool key Escape
    sleep 1
    check "Escape leaves the program running and the box open" "running: $(running && echo yes)" \
        eval 'running && xdotool search --onlyvisible --name "^Game Over$" >/dev/null'
    xdotool key alt+F4
    sleep 1
    check "the window manager's close does too" "running: $(running && echo yes)" \
        eval 'running && xdotool search --onlyvisible --name "^Game Over$" >/dev/null'
    import -silent -window root "$work/box.png" 2>/dev/null && keep "$work/box.png" game-over
    xdotool key Return
    check "Yes starts a new match" "the box is still there" \
        eventually 10 eval '! xdotool search --onlyvisible --name "^Game Over$" >/dev/null && running'
}

# Sets paddle_x: the middle of the blue pixels in the lower third of the window, where only the
# player's paddle goes.
paddle_x() {
    grab_window "$window" "$work/paddle.png" || return 1
    local box w h x y
    box=$(convert "$work/paddle.png" -crop "${win_w}x$((win_h / 3))+0+$((win_h * 2 / 3))" \
        +repage -fill black +opaque 'rgb(0,0,255)' -bordercolor black -border 1 \
        -format '%@' info: 2>/dev/null)
    IFS='x+' read -r w h x y <<<"$box"
    [ "${w:-0}" -gt 0 ] || return 1
    paddle_x=$((x - 1 + w / 2))
}

# The paddle's sideways movement in screen pixels for 60 pointer pixels to the right.
paddle_travel() {  # SPEED
    start "mouse-speed-$1" "[Zirove]"$'\n'"MouseSpeed=$1"$'\n' || return 1
    click_table
    sleep 0.5
    eventually 10 paddle_x || return 1
    local before=$paddle_x i last=-1
    for i in $(seq 6); do
        xdotool mousemove_relative -- 10 0
        sleep 0.03
    done
    # Settled: the same place on two looks.
    eventually 10 eval 'paddle_x && [ "$paddle_x" -eq "$last" ] || { last=$paddle_x; false; }'
    travel=$((paddle_x - before))
    finish
}

mouse_speed() {
    local at100 at200
    paddle_travel 100 && at100=$travel
    paddle_travel 200 && at200=$travel
    scenario=mouse-speed
    check "MouseSpeed=200 moves the paddle twice as far as 100 (${at200:-?} and ${at100:-?} pixels)" \
        "100: ${at100:-?} pixels, 200: ${at200:-?} pixels" \
        test -n "${at100:-}" -a -n "${at200:-}" -a "${at100:-0}" -gt 5 -a \
        "$((2 * ${at100:-0} - ${at200:-0}))" -le 2 -a "$((${at200:-0} - 2 * ${at100:-0}))" -le 2
}

mkdir -p "$artifacts"
for run in ${BRISK_E2E_SCENARIOS:-help_pauses alt_tab_pauses paused_notice smallest_window \
    game_over_box mouse_speed}; do
    "$run"
    finish
done
summary
