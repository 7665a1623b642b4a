#!/usr/bin/env bash
# End-to-end scenarios of the real brisk program. Each scenario starts an Xvfb display of its own
# and the program with an empty settings directory of its own (or one holding a prepared file),
# drives it as a person would with xdotool (menus through their mnemonics, clicks, mouse moves,
# a resize), and checks screenshots, the pointer and the settings file.
#
# Usage: tests/e2e/run.sh BRISK ARTIFACT-DIR [BRISK-SNAPSHOT]
#
# Prints one line per check and 'N passed, N failed'; exits non-zero on any failure. A failed
# check keeps a screenshot of the display at that moment, the program's output and its settings
# file under ARTIFACT-DIR/<scenario>/, beside a few screenshots of what each scenario checked.
# With BRISK-SNAPSHOT (tools/snapshot) the whole client area is also compared with the table the
# renderer draws headless for the same size and angle.
#
# Where the client area is. The program's top-level X window is Qt's main window (a window
# manager, where a scenario starts one, only puts a frame around it): its absolute position from
# xwininfo is the screen position of the menu bar's top-left corner, and the client area lies right below the menu bar across the window's whole
# width. The menu bar's height is read from a screenshot: the client's leftmost column is the
# table's black background from the client's top row down to the bottom, so the lowest pixel
# of the window's column 0 that is not black is the menu bar's last row. The mouse-control
# scenario confirms the origin independently: taking control puts the cursor in the middle of
# the client area so found.
#
# Waiting. Everything that depends on the program having acted is polled (xdotool --sync,
# repeated screenshots) until it holds, never a fixed sleep, so a loaded machine only slows it;
# a wait gives up only after lib.sh's hang guard. The only fixed waits are for things that must
# not happen (a file not written, a paddle that must stay put).
#
# The desktop scenarios run under openbox, as players run the game among other programs: the
# focus going to another window, a window moved while the mouse steers, the mouse's reach from
# a window at the screen's top-left corner, and a screen scaled to twice the size.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"

need_args 2 "BRISK ARTIFACT-DIR [BRISK-SNAPSHOT]" "$@"
brisk=$(realpath "$1")
artifacts=$(realpath -m "$2")
snapshot=${3:+$(realpath "$3")}
require_tools Xvfb xdotool import convert compare xwininfo xprop xmessage openbox python3
begin_script e2e

tag=""
with_wm=0          # set to 1 before start_scenario for a scenario under openbox
program_env=()     # VAR=VALUE settings of the program's environment for the next scenario
over_tcp=0         # set to 1 for a scenario whose program reaches its display over TCP
exit_code=""
window=""
shot=""
seen=""
origin_x=0
origin_y=0
client_w=0
client_h=0
menu_h=0

# A failed check keeps a screenshot of the moment.
on_failure() {  # NAME DETAIL
    mkdir -p "$artifacts/$scenario"
    local name
    name=$(printf '%02d-%s' "$failed" "$(echo "$1" | tr -cs 'A-Za-z0-9' '-' | cut -c1-60)")
    if [ -n "$xvfb_pid" ] && screenshot; then
        cp "$shot" "$artifacts/$scenario/$name.png"
    fi
}

# Keeps the latest screenshot as ARTIFACT-DIR/<scenario>/NAME.png, to look at what was checked.
keep() {  # NAME
    mkdir -p "$artifacts/$scenario"
    cp "$shot" "$artifacts/$scenario/$1.png"
}

# Starts a scenario: its display, its settings directory (with SETTINGS-TEXT as zirove.ini when
# given) and the program; finds the window and its client area.
start_scenario() {  # NAME [SETTINGS-TEXT]
    begin_scenario "$@"
    tag="brisk-e2e-$$-$scenario"

    local listen=()
    [ "$over_tcp" -eq 0 ] || listen=(-listen tcp)
    if ! start_xvfb 1280x1024 "$work" "${listen[@]}"; then
        fail "Xvfb starts" "no display number after $hang_guard s: $(tail -3 "$work/xvfb.log")"
        return 1
    fi
    [ "$over_tcp" -eq 0 ] || program_env+=(DISPLAY="localhost$DISPLAY")
    if [ "$with_wm" -eq 1 ] && ! start_openbox "$work"; then
        fail "openbox starts" "no window manager after $hang_guard s: $(tail -3 "$work/openbox.log")"
        return 1
    fi

    # The tag lets the end of the scenario find any process the program left behind.
    launch_brisk HOME="$work/home" BRISK_E2E_TAG="$tag" "${program_env[@]}"
    if ! await_window; then
        fail "the window \"Brisk!\" appears" "none within $hang_guard s: $(tail -3 "$work/brisk.log")"
        return 1
    fi
    if ! eventually find_client_area; then
        fail "the window shows a menu bar over the table" "no menu bar found in column 0"
        return 1
    fi
}

# Sets origin_x, origin_y (screen), client_w, client_h and menu_h from the window's geometry
# and the menu bar's height in a screenshot.
find_client_area() {
    local X Y WIDTH HEIGHT
    read -r X Y WIDTH HEIGHT <<<"$(xwininfo -id "$window" 2>/dev/null | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }')"
    [ -n "$HEIGHT" ] || return 1
    screenshot || return 1
    menu_h=$(convert "$shot" -crop "1x${HEIGHT}+${X}+${Y}" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
        awk '$2 + $3 + $4 > 0 { last = $1 } END { print last + 1 }')
    [ "$menu_h" -ge 10 ] && [ "$menu_h" -le 80 ] || return 1
    origin_x=$X
    origin_y=$((Y + menu_h))
    client_w=$WIDTH
    client_h=$((HEIGHT - menu_h))
}

# pixels_are "X Y R,G,B" ... on a new screenshot, in client coordinates; "X Y !R,G,B" wants any
# other colour. On a mismatch seen says what was there.
pixels_are() {
    local format="" probe x y
    screenshot || return 1
    for probe in "$@"; do
        read -r x y _ <<<"$probe"
        x=$((origin_x + x))
        y=$((origin_y + y))
        format+="%[fx:round(255*p{$x,$y}.r)],%[fx:round(255*p{$x,$y}.g)],%[fx:round(255*p{$x,$y}.b)] "
    done
    local colors
    read -r -a colors <<<"$(convert "$shot" -format "$format" info: 2>/dev/null)"
    seen=""
    local i=0 want
    for probe in "$@"; do
        read -r x y want <<<"$probe"
        if [ "${want#!}" != "$want" ]; then
            [ "${colors[i]:-}" != "${want#!}" ] || seen+="($x,$y) is ${colors[i]:-?} "
        else
            [ "${colors[i]:-}" = "$want" ] || seen+="($x,$y) is ${colors[i]:-?}, not $want "
        fi
        i=$((i + 1))
    done
    [ -z "$seen" ]
}

# The client area equals what the renderer draws headless for WxH at ANGLE with SETTINGS.
matches_snapshot() {  # W H ANGLE [SETTINGS-FILE]
    local settings=()
    [ $# -ge 4 ] && settings=(--settings "$4")
    "$snapshot" --size "$1x$2" --angle "$3" "${settings[@]}" --out "$work/expected.png" \
        >"$work/snapshot.log" 2>&1 || { seen="brisk-snapshot failed: $(cat "$work/snapshot.log")"; return 1; }
    screenshot || return 1
    convert "$shot" -crop "${client_w}x${client_h}+${origin_x}+${origin_y}" +repage \
        "$work/client.png" 2>/dev/null
    local differing
    differing=$(compare -metric AE "$work/client.png" "$work/expected.png" null: 2>&1)
    seen="$differing pixels differ"
    [ "$differing" = "0" ]
}

expect_snapshot() {  # W H ANGLE [SETTINGS-FILE]
    [ -n "$snapshot" ] || return 0
    local name="the whole client area is the renderer's ${1} x ${2} table at $3 degrees"
    [ $# -ge 4 ] && name+=" in the file's colours"
    if eventually matches_snapshot "$@"; then pass "$name"; else fail "$name" "$seen"; fi
}

# The value of KEY in section Zirove of the program's settings file, as the program reads it
# (section and key names without regard to case).
setting() {
    local file=$work/config/brisk/zirove.ini
    [ -f "$file" ] || return 1
    awk -v key="$1" '
        /^[ \t]*\[/ { section = tolower($0); gsub(/[ \t\[\]]/, "", section); next }
        section == "zirove" && index($0, "=") {
            k = substr($0, 1, index($0, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", k)
            if (tolower(k) == tolower(key)) { v = substr($0, index($0, "=") + 1); found = 1 }
        }
        END { if (found) { gsub(/^[ \t]+|[ \t]+$/, "", v); print v } else exit 1 }' "$file"
}

settings_hold() {  # "KEY=VALUE" ...
    local pair value
    seen=""
    for pair in "$@"; do
        value=$(setting "${pair%%=*}") || value="(missing)"
        [ "$value" = "${pair#*=}" ] || seen+="${pair%%=*} is $value "
    done
    [ -z "$seen" ]
}

window_gone() {  # TITLE
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# Waits for a window with this title and focuses it; prints its id.
focus_window() {  # TITLE
    local id
    id=$(sync_xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] || return 1
    sync_xdotool windowfocus --sync "$id" 2>/dev/null || return 1
    echo "$id"
}

cursor_is() {  # shown|hidden
    seen=$(python3 "$here/cursor_image.py" 2>&1)
    [ "${seen%% *}" = "$1" ]
}

pointer_at() {  # X Y-LOW Y-HIGH, in client coordinates
    # shellcheck disable=SC2034  # set by the eval, like X and Y
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell 2>/dev/null)"
    seen="the pointer is at ($((X - origin_x)),$((Y - origin_y)))"
    [ "$X" -eq $((origin_x + $1)) ] && [ "$Y" -ge $((origin_y + $2)) ] && [ "$Y" -le $((origin_y + $3)) ]
}

# Sets paddle_x and paddle_y, client coordinates of the middle of the paddle-coloured pixels
# (the default scheme's blue) below client row TOP, where only the player's paddle goes.
paddle_below() {  # TOP
    screenshot || return 1
    local box
    box=$(convert "$shot" -crop "${client_w}x$((client_h - $1))+${origin_x}+$((origin_y + $1))" \
        +repage -fill black +opaque 'rgb(0,0,255)' -bordercolor black -border 1 \
        -format '%@' info: 2>/dev/null)
    local w h x y
    IFS='x+' read -r w h x y <<<"$box"
    [ "${w:-0}" -gt 0 ] || { seen="no paddle drawn"; return 1; }
    paddle_x=$((x - 1 + w / 2))
    paddle_y=$(($1 + y - 1 + h / 2))
    seen="the paddle is at ($paddle_x,$paddle_y)"
}

paddle_where() {  # TOP CONDITION: polls paddle_below until the arithmetic condition holds
    paddle_below "$1" && (($2))
}

# HOW ended the program: it must end with code 0 and leave no process and no window behind.
expect_clean_exit() {  # HOW
    if ! ended; then
        fail "$1 ends the program" "still running $hang_guard s later"
        return
    fi
    check "$1 ends the program with exit code 0" "exit code $exit_code" test "$exit_code" -eq 0
    local left windows
    left=$(grep -l -s -a -F "BRISK_E2E_TAG=$tag" /proc/[0-9]*/environ | cut -d/ -f3 | tr '\n' ' ')
    windows=$(xwininfo -root -children 2>/dev/null | grep -c '^ *0x')
    check "nothing is left running: no process of the program, no window on the display" \
        "processes: ${left:-none}; windows: $windows" test -z "$left" -a "$windows" -eq 0
}

exit_through_menu() {
    if menu_command "$window" g x; then
        expect_clean_exit "Game > Exit"
    else
        fail "Game > Exit" "the Game menu did not open"
    fi
}

end_scenario() {
    stop_processes
    with_wm=0
    program_env=()
    over_tcp=0
    if [ "$scenario_failed" -ne 0 ]; then
        keep_artifacts "$work/brisk.log" "$work/config/brisk/zirove.ini"
    fi
    unset DISPLAY
}

first_start() {
    start_scenario first-start || return
    check "the client area is 300 x 300" "it is $client_w x $client_h" \
        test "$client_w x $client_h" = "300 x 300"
    local name="the playing surface is (0,128,0) a quarter in from the left on the centre row"
    if eventually pixels_are "75 150 0,128,0"; then pass "$name"; else fail "$name" "$seen"; fi
    keep table-300x300
    name="the background is (0,0,0) in the four corners"
    if eventually pixels_are "1 1 0,0,0" "298 1 0,0,0" "1 298 0,0,0" "298 298 0,0,0"; then
        pass "$name"
    else
        fail "$name" "$seen"
    fi
    expect_snapshot 300 300 30
    # The program has shown itself and reported its size by now; give a wrongly written file
    # a moment more to appear.
    sleep 1
    local files
    files=$(find "$work/config/brisk" -type f 2>/dev/null | tr '\n' ' ')
    check "no settings file is written" "found: $files" test -z "$files"
    exit_through_menu
}

resize() {
    start_scenario resize-640x480 || return
    sync_xdotool windowsize --sync "$window" 640 $((480 + menu_h)) 2>/dev/null
    local name="a resize gives a 640 x 480 client area"
    if eventually find_client_area && [ "$client_w x $client_h" = "640 x 480" ]; then
        pass "$name"
    else
        fail "$name" "it is $client_w x $client_h"
    fi
    name="the file holds Maximize=0, WindowWidth=640, WindowHeight=480"
    if eventually settings_hold Maximize=0 WindowWidth=640 WindowHeight=480; then
        pass "$name"
    else
        fail "$name" "$seen"
    fi
    # The playing surface's far corners project to (162,13) and (478,13): green just inside,
    # wall just outside. The near corners (34,457) and (606,457) lie behind the near wall, so
    # the side edges are checked on row 440, just above it, where they pass x 39 and 601.
    local surface=0,128,0
    name="the far corners of the surface are at (162,13) and (478,13)"
    if eventually pixels_are "165 16 $surface" "159 10 !$surface" "475 16 $surface" \
        "481 10 !$surface"; then
        pass "$name"
    else
        fail "$name" "$seen"
    fi
    name="the side edges run into (34,457) and (606,457), hidden there by the near wall"
    if eventually pixels_are "42 440 $surface" "36 440 !$surface" "598 440 $surface" \
        "604 440 !$surface" "34 457 !$surface" "606 457 !$surface"; then
        pass "$name"
    else
        fail "$name" "$seen"
    fi
    keep table-640x480
    expect_snapshot 640 480 30
    exit_through_menu
}

mouse_control() {
    start_scenario mouse-control || return
    local name
    xdotool mousemove $((origin_x + 150)) $((origin_y + 200))
    name="the cursor shows over the table"
    if eventually cursor_is shown; then pass "$name"; else fail "$name" "$seen"; fi
    if ! eventually paddle_below 150; then
        fail "the player's paddle is drawn in the near half" "$seen"
        return
    fi
    local start_x=$paddle_x start_y=$paddle_y

    xdotool click 1
    name="a left click takes mouse control: the cursor is hidden"
    if eventually cursor_is hidden; then pass "$name"; else fail "$name" "cursor $seen"; fi
    # The clip rectangle's bottom edge runs through the middle row and is itself outside, so
    # the cursor may end up one pixel higher.
    name="the cursor is put in the middle of the client area"
    if eventually pointer_at 150 149 150; then pass "$name"; else fail "$name" "$seen"; fi

    xdotool mousemove_relative -- -50 -40
    name="moving the mouse left and up moves the paddle left and up"
    if eventually paddle_where 150 "paddle_x <= start_x - 10 && paddle_y <= start_y - 5"; then
        pass "$name"
    else
        fail "$name" "from ($start_x,$start_y): $seen"
    fi
    xdotool mousemove_relative -- 100 0
    name="moving the mouse right moves the paddle right"
    if eventually paddle_where 150 "paddle_x >= start_x + 10"; then
        pass "$name"
    else
        fail "$name" "from ($start_x,$start_y): $seen"
    fi
    keep paddle-moved-right
    # Under control the hidden cursor the program follows is held within the player's half,
    # here no lower than the middle row: the paddle, moved far down, stops at the player's end.
    local right_x=$paddle_x
    xdotool mousemove_relative -- 0 180
    name="the paddle cannot leave the player's half (held at the player's end)"
    if eventually paddle_where 150 "paddle_y <= start_y + 1 && paddle_y >= start_y - 1 &&
        paddle_x == right_x"; then
        pass "$name"
    else
        fail "$name" "from ($start_x,$start_y): $seen"
    fi

    xdotool click 1
    name="a second click gives the cursor back"
    if eventually cursor_is shown; then pass "$name"; else fail "$name" "cursor $seen"; fi
    xdotool mousemove $((origin_x + 150)) $((origin_y + 290))
    name="the cursor moves freely again"
    if eventually pointer_at 150 290 290; then pass "$name"; else fail "$name" "$seen"; fi
    paddle_below 150
    local rest_x=$paddle_x rest_y=$paddle_y
    xdotool mousemove_relative -- -80 -60
    sleep 1
    name="mouse moves then leave the paddle where it is"
    if paddle_where 150 "paddle_x == rest_x && paddle_y == rest_y"; then
        pass "$name"
    else
        fail "$name" "it was at ($rest_x,$rest_y), $seen"
    fi
    exit_through_menu
}

monochrome_colors() {
    start_scenario monochrome-colors || return
    local name dialog box
    name="Options > Colors... opens the \"Default Colors\" dialog"
    if menu_command "$window" o c && dialog=$(focus_window "Default Colors"); then
        pass "$name"
        screenshot && keep colors-dialog
    else
        fail "$name" "no such window"
        return
    fi
    xdotool key alt+m
    name="\"Use Default &Monochrome Scheme\" asks \"Use Monochrome Colors\""
    if box=$(focus_window "Use Monochrome Colors"); then
        pass "$name"
        screenshot && keep monochrome-question
    else
        fail "$name" "no such window"
        return
    fi
    xdotool key alt+y
    name="Yes closes the question and Escape the dialog"
    if eventually window_gone "Use Monochrome Colors" &&
        sync_xdotool windowfocus --sync "$dialog" 2>/dev/null &&
        xdotool key Escape && eventually window_gone "Default Colors"; then
        pass "$name"
    else
        fail "$name" "a window stayed open"
    fi
    name="the playing surface turns (68,68,68) on the black background"
    if eventually pixels_are "75 150 68,68,68" "1 1 0,0,0"; then
        pass "$name"
    else
        fail "$name" "$seen"
    fi
    keep monochrome-table
    name="the file holds the eleven monochrome colours"
    if eventually settings_hold "TopWallColor=51 51 51" "InsideLRWallColor=34 34 34" \
        "InsideRearWallColor=187 187 187" "TableSurfaceColor=68 68 68" \
        "TableEdgeColor=136 136 136" "TableLineColor=238 238 238" "FaceColor=119 119 119" \
        "PuckColor=204 204 204" "PaddleColor=187 187 187" "ScoreColor=255 255 255" \
        "BackgroundColor=0 0 0"; then
        pass "$name"
    else
        fail "$name" "$seen"
    fi
    expect_snapshot 300 300 30 "$work/config/brisk/zirove.ini"
    exit_through_menu
}

prepared_settings() {
    local prepared
    prepared=$(printf '[Zirove]\nTableAngle=90\nPointsToWin=1\nTableSurfaceColor=200 30 40\n')
    start_scenario prepared-settings "$prepared" || return
    cp "$work/config/brisk/zirove.ini" "$work/prepared.ini"
    local name surface=200,30,40
    # Seen from straight above the surface is a rectangle from (78,6) to (221,293).
    name="\"TableAngle\"=90: the surface is a rectangle, its far corners as wide apart as the near"
    if eventually pixels_are "81 9 $surface" "218 9 $surface" "81 290 $surface" \
        "218 290 $surface" "75 3 !$surface" "224 3 !$surface" "75 296 !$surface" \
        "224 296 !$surface"; then
        pass "$name"
    else
        fail "$name" "$seen"
    fi
    keep table-90-degrees
    expect_snapshot 300 300 90 "$work/prepared.ini"

    # "PointsToWin"=1: one goal ends the match. The quickest sure goal is an own goal: take
    # the paddle round the puck waiting on the serve spot, above it, and strike it straight
    # down into the player's own goal. Each leg waits until the paddle is drawn at its end,
    # so no leg cuts a corner through the puck. The window goes down the screen first, so the
    # cursor has room to travel the whole player's half.
    sync_xdotool windowmove --sync "$window" 400 600 2>/dev/null
    eventually find_client_area
    xdotool mousemove $((origin_x + 150)) $((origin_y + 150)) click 1
    name="the paddle goes round the puck under mouse control"
    # 143 mouse pixels are 1,001,000 table units, clear of the puck by far more than the
    # puck's and the paddle's radius together; 583 take the paddle from its end up to about
    # y -592,000, above the puck at -1,500,000.
    if eventually cursor_is hidden &&
        xdotool mousemove_relative -- 143 0 && eventually paddle_where 153 "paddle_x >= 175" &&
        xdotool mousemove_relative -- 0 -583 && eventually paddle_where 153 "paddle_y <= 170" &&
        xdotool mousemove_relative -- -143 0 && eventually paddle_where 153 "paddle_x <= 152"; then
        pass "$name"
    else
        fail "$name" "$seen"
    fi
    xdotool mousemove_relative -- 0 100
    name="\"PointsToWin\"=1: the first goal ends the match with the \"Game Over\" box"
    if focus_window "Game Over" >/dev/null; then
        pass "$name"
        screenshot && keep game-over
    else
        fail "$name" "no such window within $hang_guard s"
        return
    fi
    xdotool key alt+n
    expect_clean_exit "answering No to \"Game Over\""
    check "the prepared settings file is left as it was" "it now holds: $(tr '\n' ' ' \
        <"$work/config/brisk/zirove.ini")" cmp -s "$work/prepared.ini" "$work/config/brisk/zirove.ini"
}


title_is() {  # TITLE
    seen="the title is \"$(xdotool getwindowname "$window" 2>/dev/null)\""
    [ "$seen" = "the title is \"$1\"" ]
}

pointer_on_screen_at() {  # X Y, screen coordinates
    # shellcheck disable=SC2034  # set by the eval
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell 2>/dev/null)"
    seen="the pointer is at ($X,$Y) on the screen"
    [ "$X" -eq "$1" ] && [ "$Y" -eq "$2" ]
}

# The bounding box (WxH+X+Y) of the paddle blue in IMAGE's rectangle W x H at (X, Y).
blue_box() {  # IMAGE W H X Y
    convert "$1" -crop "${2}x${3}+${4}+${5}" +repage -fill black +opaque 'rgb(0,0,255)' \
        -bordercolor black -border 1 -format '%@' info: 2>/dev/null
}

# The player's paddle is drawn where the renderer draws it headless at table point X,Y: the
# blue below client row TOP has the same box in the client area as in brisk-snapshot's table.
paddle_drawn_as() {  # X Y TOP
    "$snapshot" --size "${client_w}x$client_h" --angle 30 --player "$1,$2" \
        --out "$work/expected.png" >"$work/snapshot.log" 2>&1 || { seen="brisk-snapshot failed"; return 1; }
    screenshot || return 1
    local want got
    want=$(blue_box "$work/expected.png" "$client_w" $((client_h - $3)) 0 "$3")
    got=$(blue_box "$shot" "$client_w" $((client_h - $3)) "$origin_x" $((origin_y + $3)))
    seen="the paddle's box is $got, the renderer's $want"
    [ -n "$got" ] && [ "$got" = "$want" ]
}

# Takes mouse control with a click in the middle of the client area; false when the cursor
# does not hide.
take_control() {
    xdotool mousemove $((origin_x + client_w / 2)) $((origin_y + client_h / 2)) click 1
    eventually cursor_is hidden
}

# The mouse as a hand moves it: COUNT steps of DX, DY pixels. Each step waits until the real
# pointer has room for it on the screen: under mouse control the program sends the pointer back
# from the screen's edges, and a step made before it has done so would be cut short by the edge,
# however long the machine took.
move_in_steps() {  # COUNT DX DY
    local i
    for ((i = 0; i < $1; i++)); do
        eventually pointer_has_room "$2" "$3"
        xdotool mousemove_relative -- "$2" "$3"
        sleep 0.05
    done
}

pointer_has_room() {  # DX DY
    # shellcheck disable=SC2034  # set by the eval, like X and Y
    local X Y SCREEN WINDOW width height
    eval "$(xdotool getmouselocation --shell 2>/dev/null)"
    read -r width height <<<"$(xdotool getdisplaygeometry 2>/dev/null)"
    [ -n "$height" ] && [ $((X + $1)) -ge 0 ] && [ $((X + $1)) -lt "$width" ] &&
        [ $((Y + $2)) -ge 0 ] && [ $((Y + $2)) -lt "$height" ]
}

# Ends the program from its menu; under a window manager the display keeps the manager's own
# windows, so only the exit code is checked.
exit_under_wm() {
    if ! menu_command "$window" g x; then
        fail "Game > Exit" "the Game menu did not open"
        return
    fi
    if ended; then
        check "Game > Exit ends the program with exit code 0" "exit code $exit_code" \
            test "$exit_code" -eq 0
    else
        fail "Game > Exit ends the program" "still running $hang_guard s later"
    fi
}

# Another program's window takes the focus while the mouse steers the paddle.
desktop_focus() {
    with_wm=1
    start_scenario desktop-focus || return
    xmessage -geometry +800+600 "another program" >/dev/null 2>&1 &
    track_helper $!
    sync_xdotool search --sync --onlyvisible --name '^xmessage$' >/dev/null 2>&1
    sync_xdotool windowactivate --sync "$window" 2>/dev/null
    local name="a click takes mouse control: the cursor is hidden"
    if take_control; then pass "$name"; else fail "$name" "cursor $seen"; fi

    xdotool key alt+Tab
    name="Alt+Tab to another program pauses the match: the title reads \"Brisk! (paused)\""
    if eventually title_is "Brisk! (paused)"; then pass "$name"; else fail "$name" "$seen"; fi
    name="the normal cursor shows again"
    if eventually cursor_is shown; then pass "$name"; else fail "$name" "cursor $seen"; fi
    screenshot && keep after-alt-tab
    xdotool mousemove 1100 900
    name="the pointer reaches a point outside the game's window"
    if eventually pointer_on_screen_at 1100 900; then pass "$name"; else fail "$name" "$seen"; fi

    sync_xdotool windowactivate --sync "$window" 2>/dev/null
    sleep 0.5
    name="activating the game again leaves the match waiting for the player: the title reads \"Brisk! (paused)\""
    if title_is "Brisk! (paused)"; then pass "$name"; else fail "$name" "$seen"; fi
    xdotool mousemove $((origin_x + 150)) $((origin_y + 290))
    name="control does not come back by itself: the cursor shows and moves over the table"
    if eventually cursor_is shown && eventually pointer_at 150 290 290; then
        pass "$name"
    else
        fail "$name" "$seen"
    fi
    exit_under_wm
}

# The window moved by the window manager while the mouse steers the paddle.
desktop_move() {
    with_wm=1
    start_scenario desktop-move || return
    sync_xdotool windowactivate --sync "$window" 2>/dev/null
    local name="a click takes mouse control: the cursor is hidden"
    if take_control; then pass "$name"; else fail "$name" "cursor $seen"; fi
    sync_xdotool windowmove --sync "$window" 500 400 2>/dev/null
    name="moving the window ends mouse control: the normal cursor shows"
    if eventually cursor_is shown; then pass "$name"; else fail "$name" "cursor $seen"; fi
    xdotool mousemove 50 950
    name="the pointer reaches a point outside the game's window"
    if eventually pointer_on_screen_at 50 950; then pass "$name"; else fail "$name" "$seen"; fi
    exit_under_wm
}

# The mouse's reach with the window at the screen's top-left corner: the screen's top edge
# is far closer than the centre line.
desktop_reach() {
    with_wm=1
    start_scenario desktop-reach || return
    sync_xdotool windowmove --sync "$window" 0 0 2>/dev/null
    eventually find_client_area
    sync_xdotool windowactivate --sync "$window" 2>/dev/null
    local name="a click takes mouse control: the cursor is hidden"
    if take_control; then pass "$name"; else fail "$name" "cursor $seen"; fi
    expect_reach 120
    exit_under_wm
}

# Under mouse control: 143 pixels right take the paddle clear of the puck on its serve spot
# (1,001,000 units), then 600 up take it to the centre-line limit: the clip's top, 440 pixels
# above the middle of a 300-pixel-high client area, stops it at y -550,000 (-545,000 give or
# take a mouse step). Only the player's paddle is blue below client row TOP.
expect_reach() {  # TOP
    move_in_steps 1 143 0
    local name="the paddle goes right, clear of the puck"
    if eventually paddle_where "$1" "paddle_x >= client_w * 7 / 12"; then
        pass "$name"
    else
        fail "$name" "$seen"
    fi
    move_in_steps 15 0 -40
    name="600 pixels up bring the paddle to the centre-line limit (the renderer's paddle at 1001000,-550000)"
    if eventually paddle_drawn_as 1001000 -550000 "$1"; then pass "$name"; else fail "$name" "$seen"; fi
    keep paddle-at-the-limit
}

# The screen scaled to twice the size: the table in the screen's own pixels.
desktop_hidpi() {
    program_env=(QT_SCALE_FACTOR=2)
    start_scenario desktop-hidpi || return
    check "the first start shows a 600 x 600-pixel client area" "it is $client_w x $client_h" \
        test "$client_w x $client_h" = "600 x 600"
    expect_snapshot 600 600 30
    screenshot && keep table-600x600
    local name="a click takes mouse control: the cursor is hidden"
    if take_control; then pass "$name"; else fail "$name" "cursor $seen"; fi
    name="the cursor is put in the middle of the client area, in the screen's pixels"
    if eventually pointer_at 300 299 300; then pass "$name"; else fail "$name" "$seen"; fi
    # A 600-pixel-high client area puts the clip's top 290 pixels above the middle.
    expect_reach 240
    exit_through_menu
}

# A display reached over the network (TCP here), whose server cannot read the program's shared
# memory: the frames go through the connection, and a strike still shows as it does locally.
remote_display() {
    over_tcp=1
    start_scenario remote-display || return
    expect_snapshot 300 300 30
    local name="a click takes mouse control: the cursor is hidden"
    if take_control; then pass "$name"; else fail "$name" "cursor $seen"; fi
    expect_reach 120
    exit_through_menu
}

mkdir -p "$artifacts"
# BRISK_E2E_SCENARIOS may name a few of them to run alone.
for run in ${BRISK_E2E_SCENARIOS:-first_start resize mouse_control monochrome_colors \
    prepared_settings desktop_focus desktop_move desktop_reach desktop_hidpi remote_display}; do
    "$run"
    end_scenario
done

summary
