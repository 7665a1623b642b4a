#!/usr/bin/env bash
# The real brisk program under a window manager (openbox) that does what a user or a hostile
# desktop may do: resize and maximise the main window while the colour chooser is open over
# it, open a window whose remembered size is larger than the screen, and destroy the native
# window from outside. Each scenario has an Xvfb display, an openbox and a settings directory
# of its own.
#
# Usage: tests/e2e/hostile_wm.sh BRISK ARTIFACT-DIR
#
# Prints one line per check and 'N passed, N failed'; exits non-zero on any failure. A failed
# check keeps a screenshot, the program's output and its settings file under
# ARTIFACT-DIR/<scenario>/. Waiting is done by polling, as in run.sh.
set -uo pipefail

# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"

need_args 2 "BRISK ARTIFACT-DIR" "$@"
brisk=$(realpath "$1")
artifacts=$(realpath -m "$2")
require_tools Xvfb openbox xdotool xprop xwininfo import convert
begin_script hostile

screen_w=1280
screen_h=1024
exit_code=""
window=""
shot=""
seen=""

# A failed check keeps a screenshot of the moment.
on_failure() {  # NAME DETAIL
    mkdir -p "$artifacts/$scenario"
    if [ -n "$xvfb_pid" ] && screenshot; then
        cp "$shot" "$artifacts/$scenario/$(printf '%02d' "$failed").png"
    fi
}

# A display of its own with openbox managing it; on failure seen says what failed.
start_display() {
    if ! start_xvfb "${screen_w}x${screen_h}" "$work"; then
        seen="Xvfb gave no display number: $(tail -n 3 "$work/xvfb.log")"
        return 1
    fi
    if ! start_openbox "$work"; then
        seen="openbox did not take the display $DISPLAY: $(tail -n 3 "$work/openbox.log")"
        return 1
    fi
}

# Starts a scenario: display and window manager, the settings directory (SETTINGS-TEXT as
# zirove.ini when given) and the program; sets window to the program's main window.
start_scenario() {  # NAME [SETTINGS-TEXT]
    begin_scenario "$@"
    if ! start_display; then
        fail "Xvfb and openbox start" "$seen"
        return 1
    fi
    launch_brisk HOME="$work/home"
    if ! await_window; then
        fail "the window \"Brisk!\" appears" "none within $hang_guard s: $(tail -3 "$work/brisk.log")"
        return 1
    fi
}

end_scenario() {
    stop_processes
    if [ "$scenario_failed" -ne 0 ]; then
        keep_artifacts "$work/brisk.log" "$work/config/brisk/zirove.ini"
    fi
}

# X Y W H of a window (its client part, without the window manager's frame), from xwininfo:
# xdotool's geometry of a reframed window counts the frame's offset twice.
geometry() {  # WINDOW
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { if (w == "") exit 1; print x, y, w, h }'
}

# The value of KEY in the settings file (the program writes it in one form).
setting() {  # KEY
    sed -n "s/^$1=//p" "$work/config/brisk/zirove.ini" 2>/dev/null | tr -d '\r'
}

setting_is() {  # KEY VALUE
    [ "$(setting "$1")" = "$2" ]
}

window_open() {  # TITLE
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}

window_closed() {  # TITLE
    [ -z "$(window_open "$1")" ]
}

# pixel_is X Y R,G,B: a screen pixel on a new screenshot.
pixel_is() {
    screenshot || return 1
    seen=$(convert "$shot" -format "%[fx:round(255*p{$1,$2}.r)],%[fx:round(255*p{$1,$2}.g)],%[fx:round(255*p{$1,$2}.b)]" info: 2>/dev/null)
    [ "$seen" = "$3" ]
}

expect_exit_zero() {  # HOW
    if ended; then
        check "$1 ends the program with exit code 0" "exit code $exit_code" test "$exit_code" -eq 0
    else
        fail "$1 ends the program" "still running $hang_guard s later"
    fi
}

exit_through_menu() {
    if menu_command "$window" g x; then
        expect_exit_zero "Game > Exit"
    else
        fail "Game > Exit" "the Game menu did not open"
    fi
}

# Right-click the table, and while the colour chooser is open, resize the main window and
# maximise it by double-clicking its title bar; then type a colour into the chooser and OK.
resize_under_chooser() {
    start_scenario resize-under-chooser || return
    local x y w h name chooser
    read -r x y w h <<<"$(geometry "$window")"
    # A quarter in from the left on the centre row is the playing surface, below the menu bar.
    xdotool mousemove $((x + w / 4)) $((y + h / 2)) click 3
    name="a right click on the surface opens the chooser \"TableSurfaceColor\""
    if chooser=$(sync_xdotool search --sync --onlyvisible --name '^TableSurfaceColor$' \
        2>/dev/null | head -1) && [ -n "$chooser" ]; then
        pass "$name"
    else
        fail "$name" "no such window"
        return
    fi
    # The frame's title bar lies just above the client window: a double click there maximises.
    xdotool mousemove $((x + w / 2)) $((y - 8)) click --repeat 2 --delay 80 1
    sleep 0.5
    xdotool windowsize "$window" 700 600
    sleep 1
    local now
    now=$(geometry "$window")
    check "the main window keeps its size while the chooser is open" "it is $now, not $x $y $w $h" \
        test "${now#* * }" = "$w $h"
    # The chooser's "HTML:" field takes the colour as text.
    sync_xdotool windowactivate --sync "$chooser" 2>/dev/null
    xdotool key alt+h ctrl+a
    xdotool type '#ff0000'
    xdotool key Return
    name="OK closes the chooser"
    if eventually window_closed TableSurfaceColor; then
        pass "$name"
    else
        fail "$name" "it is still open"
        return
    fi
    read -r x y w h <<<"$(geometry "$window")"
    name="the surface shows the new colour (255,0,0)"
    if eventually pixel_is $((x + w * 3 / 10)) $((y + h * 6 / 10)) 255,0,0; then
        pass "$name"
    else
        fail "$name" "it shows $seen"
    fi
    name="the file holds TableSurfaceColor=255 0 0"
    if eventually setting_is TableSurfaceColor "255 0 0"; then
        pass "$name"
    else
        fail "$name" "it holds '$(setting TableSurfaceColor)'"
    fi
    exit_through_menu
    check "the chooser left no QtProject.conf in the configuration folder" \
        "found: $(find "$work/config" -name 'QtProject*' | tr '\n' ' ')" \
        test -z "$(find "$work/config" -name 'QtProject*')"
}

# The main window lies on the screen, its title bar too.
within_screen() {
    local x y w h
    read -r x y w h <<<"$(geometry "$window")"
    seen="the client window is at ($x,$y), $w x $h"
    [ -n "$h" ] && [ "$x" -ge 0 ] && [ "$y" -gt 0 ] && [ $((x + w)) -le "$screen_w" ] &&
        [ $((y + h)) -le "$screen_h" ]
}

# A size the game saved on a larger screen reopens within this one, its title bar on it.
oversized_window() {
    start_scenario oversized-window "$(printf '[Zirove]\nMaximize=0\nWindowWidth=5000\nWindowHeight=5000\n')" ||
        return
    local name="a saved 5000 x 5000 window opens within the ${screen_w} x ${screen_h} screen"
    if eventually within_screen; then pass "$name"; else fail "$name" "$seen"; fi
    exit_through_menu
}

# The native window destroyed from outside ends the program as closing it would.
window_destroyed() {
    start_scenario window-destroyed || return
    local x y w h
    read -r x y w h <<<"$(geometry "$window")"
    xdotool windowsize "$window" 480 $((h + 60))
    eventually setting_is WindowWidth 480
    xdotool windowclose "$window" 2>/dev/null
    expect_exit_zero "xdotool windowclose"
    check "the settings are written as usual: WindowWidth=480" \
        "the file holds WindowWidth=$(setting WindowWidth)" test "$(setting WindowWidth)" = 480
}

mkdir -p "$artifacts"
for run in resize_under_chooser oversized_window window_destroyed; do
    "$run"
    end_scenario
done

summary
