#!/usr/bin/env bash
# The real brisk program in an environment that does not cooperate: a session bus that accepts
# and never answers, the signals a terminal or a session sends, the display going away under it,
# its window closed from outside or by the window manager with a box open over it, and a flood
# of random input.
# Each scenario has an Xvfb display and a settings directory of its own.
#
# Usage: tests/e2e/hostile_env.sh BRISK ARTIFACT-DIR [SCENARIO...]
# (scenarios: stuck_session_bus end_by_signal_TERM end_by_signal_INT end_by_signal_HUP
# display_lost windowclose_under_chooser wm_close_under_chooser wm_close_under_dialog flood; all
# by default)
#
# Prints one line per check and 'N passed, N failed'; exits non-zero on any failure. A failed
# check keeps the program's output and its settings file under ARTIFACT-DIR/<scenario>/.
#
# The issue's own bounds (a window within 2 s and a menu within 1 s with a stuck bus, the end
# within 1 s of a close) are checked as measured, against the bound times the load factor: a
# plain start on a display of its own is timed first, and when that takes longer than 1 s the
# machine is taken for loaded and every bound grows by that start's length in seconds. The
# check lines give the figures. Everything else waits for its condition with a generous guard.
set -uo pipefail

here=$(dirname "$(realpath "$0")")
# shellcheck source=lib.sh
. "$here/lib.sh"

need_args 2 "BRISK ARTIFACT-DIR" "$@"
brisk=$(realpath "$1")
artifacts=$(realpath -m "$2")
require_tools Xvfb openbox xdotool xprop xwininfo python3
begin_script env

exit_code=""
window=""
load=1000  # per mille: 1000 on an idle machine

on_failure() {  # NAME DETAIL
    keep_artifacts "$work/brisk.log" "$work/config/brisk/zirove.ini"
}

now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# scaled MS: a bound of the issue's, grown by the load factor.
scaled() {
    echo $(($1 * load / 1000))
}

# begin NAME [openbox]: a display of its own (and openbox when asked) and a settings folder.
begin() {
    begin_scenario "$1"
    if ! start_xvfb 1024x768 "$work"; then
        fail "Xvfb starts" "$(tail -n 3 "$work/xvfb.log")"
        return 1
    fi
    if [ "${2:-}" = openbox ] && ! start_openbox "$work"; then
        fail "openbox starts" "$(tail -n 3 "$work/openbox.log")"
        return 1
    fi
}

# launch [ENV...]: the program on this scenario's display and settings; sets game_pid.
launch() {
    launch_brisk PULSE_SERVER=unix:/nonexistent/pulse "$@"
}

# main_window SECONDS: waits for the main window; sets window.
main_window() {
    window=$(timeout "$1" xdotool search --sync --onlyvisible --name '^Brisk!$' 2>/dev/null |
        head -1)
    [ -n "$window" ]
}

# focus_main: gives the main window the keyboard (with or without a window manager).
focus_main() {
    eventually give_keyboard "$window"
}

setting() {  # KEY
    sed -n "s/^$1=//p" "$work/config/brisk/zirove.ini" 2>/dev/null | tr -d '\r'
}

# Times a plain start and its first menu here and now, and sets load from it.
measure_load() {
    begin baseline || return 1
    local start window_ms
    start=$(now_ms)
    launch DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
    if ! main_window 60; then
        fail "a plain start shows its window" "none within 60 s: $(tail -3 "$work/brisk.log")"
        return 1
    fi
    window_ms=$(($(now_ms) - start))
    load=$((window_ms > 1000 ? window_ms : 1000))
    echo "     a plain start shows its window in $window_ms ms: bounds are scaled by $load/1000"
    end_processes "$game_pid"
    game_pid=""
    stop_xvfb
}

# A session bus that accepts and never answers: the window and the menus come as usual.
stuck_session_bus() {
    begin stuck-session-bus || return
    python3 "$here/stuck_socket.py" "$work/bus" >"$work/stuck.log" 2>&1 &
    track_helper $!
    if ! eventually 30 grep -q ready "$work/stuck.log"; then
        fail "the stuck bus listens" "$(cat "$work/stuck.log")"
        return
    fi
    local start window_ms menu_ms bound
    start=$(now_ms)
    # With a desktop's theme and input method named, both of which may speak to the bus.
    launch DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" XDG_CURRENT_DESKTOP=GNOME \
        QT_IM_MODULE=ibus
    if ! main_window 60; then
        fail "the window shows with a stuck session bus" "none within 60 s"
        return
    fi
    window_ms=$(($(now_ms) - start))
    bound=$(scaled 2000)
    check "with a stuck session bus the window shows in $window_ms ms (bound $bound ms)" \
        "$window_ms ms" test "$window_ms" -le "$bound"
    focus_main
    start=$(now_ms)
    xdotool key alt+o
    if ! eventually 60 popup_open; then
        fail "the Options menu opens with a stuck session bus" "none within 60 s"
        return
    fi
    menu_ms=$(($(now_ms) - start))
    bound=$(scaled 1000)
    check "with a stuck session bus the Options menu opens in $menu_ms ms (bound $bound ms)" \
        "$menu_ms ms" test "$menu_ms" -le "$bound"
    # A dialog with an edit takes the keyboard through the input method.
    xdotool key o
    check "with a stuck session bus Opponent Options opens" "not within 60 s" \
        eval 'sync_xdotool search --sync --onlyvisible --name "^Opponent Options\$" >/dev/null'
    kill -TERM "$game_pid"
    ended
}

# resize_then END: two resizes of the main window in quick succession (the second waits to be
# written), then END 50 ms later: a signal's name, or "display" to kill the X server.
resize_then() {
    local end=$1 frame_h
    begin "end-by-$end" || return 1
    launch
    if ! main_window 60; then
        fail "the window shows" "none within 60 s: $(tail -3 "$work/brisk.log")"
        return 1
    fi
    # No window manager: the window is the client area and the menu bar, 300 x 300 at start.
    eventually 30 eval '[ "$(xwininfo -id "$window" | awk "/Height:/ {print \$2}")" -gt 300 ]'
    frame_h=$(($(xwininfo -id "$window" | awk '/Height:/ {print $2}') - 300))
    xdotool windowsize "$window" 480 380
    sleep 0.1
    xdotool windowsize "$window" 500 400
    xdotool windowsize "$window" 520 420
    sleep 0.05
    if [ "$end" = display ]; then
        stop_xvfb
    else
        kill -"$end" "$game_pid"
    fi
    if ! ended; then
        fail "the program ends" "still running 30 s later"
        return 1
    fi
    want_height=$((420 - frame_h))
}

end_by_signal() {  # SIGNAL
    resize_then "$1" || return
    check "SIG$1 ends the program with exit code 0" "exit code $exit_code" \
        test "$exit_code" -eq 0
    check "after SIG$1 the file holds the last size, 520 x $want_height" \
        "it holds $(setting WindowWidth) x $(setting WindowHeight)" \
        test "$(setting WindowWidth)" = 520 -a "$(setting WindowHeight)" = "$want_height"
    check "SIG$1 leaves standard error empty" "$(head -c 300 "$work/brisk.log")" \
        test ! -s "$work/brisk.log"
}

display_lost() {
    resize_then display || return
    check "a lost display ends the program with exit code 1" "exit code $exit_code" \
        test "$exit_code" -eq 1
    check "a lost display says so in one line" "stderr: $(head -c 300 "$work/brisk.log")" \
        test "$(cat "$work/brisk.log")" = "brisk: lost the connection to the display"
    check "a lost display leaves the last size in the file, 520 x $want_height" \
        "it holds $(setting WindowWidth) x $(setting WindowHeight)" \
        test "$(setting WindowWidth)" = 520 -a "$(setting WindowHeight)" = "$want_height"
}

# close_under BOX HOW: the main window closed from outside while BOX (chooser: the colour
# chooser; dialog: Options > Opponent) is open over it; HOW is windowclose (xdotool destroys the
# native window) or wm (the window manager's close, as its close button gives it).
close_under() {
    local box=$1 how=$2 x y w h title opened start end_ms bound
    begin "$how-under-$box" openbox || return
    launch
    if ! main_window 60; then
        fail "the window shows" "none within 60 s"
        return
    fi
    if [ "$box" = chooser ]; then
        eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "x=" $NF}
            /Absolute upper-left Y/ {print "y=" $NF} /^ *Width:/ {print "w=" $NF}
            /^ *Height:/ {print "h=" $NF}')"
        # A quarter in from the left on the centre row is the playing surface.
        xdotool mousemove $((x + w / 4)) $((y + h / 2)) click 3
        title=TableSurfaceColor
    else
        focus_main
        xdotool key alt+o
        eventually 30 popup_open
        xdotool key o
        title="Opponent Options"
    fi
    opened=$(sync_xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null |
        head -1)
    if [ -z "$opened" ]; then
        fail "\"$title\" opens" "not within 30 s"
        return
    fi
    # Timed from the request: Python alone can take a second to start on a busy machine.
    if [ "$how" = wm ]; then
        python3 "$here/wm_close.py" "$window"
        start=$(now_ms)
    else
        start=$(now_ms)
        xdotool windowclose "$window" 2>/dev/null
    fi
    if ! ended; then
        fail "a $how close of the main window under \"$title\" ends the program" \
            "still running 30 s later"
        return
    fi
    end_ms=$(($(now_ms) - start))
    bound=$(scaled 1000)
    check "a $how close of the main window under \"$title\" ends the program in $end_ms ms (bound $bound ms)" \
        "$end_ms ms" test "$end_ms" -le "$bound"
    check "... with exit code 0" "exit code $exit_code" test "$exit_code" -eq 0
}

windowclose_under_chooser() { close_under chooser windowclose; }
wm_close_under_chooser() { close_under chooser wm; }
wm_close_under_dialog() { close_under dialog wm; }

# The modal windows over the main window: dialogs whose WM_TRANSIENT_FOR is the main window (a
# box a dialog opens over itself is that dialog's own).
modal_count() {
    local id count=0 props
    for id in $(xdotool search --onlyvisible --class '^brisk$' 2>/dev/null); do
        props=$(xprop -id "$id" WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
        if [[ "$props" == *_NET_WM_WINDOW_TYPE_DIALOG* ]] &&
            [ "$(printf '%d' "$(sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p' <<<"$props")")" = "$window" ]; then
            count=$((count + 1))
        fi
    done
    echo "$count"
}

# The flood: random clicks and moves over the main window, keys and menu accelerators (every
# command but Exit), 20,000 events sent in batches while the windows are counted.
flood() {
    begin flood openbox || return
    # A file of the usual keys, so that the check at the end finds a file whatever the flood
    # happened to change.
    mkdir -p "$work/config/brisk"
    printf '[Zirove]\nOppAggression=50\nOppQuickness=50\nTableAngle=30\n' \
        >"$work/config/brisk/zirove.ini"
    launch
    if ! main_window 60; then
        fail "the window shows" "none within 60 s"
        return
    fi
    local x y w h
    eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "x=" $NF}
        /Absolute upper-left Y/ {print "y=" $NF} /^ *Width:/ {print "w=" $NF}
        /^ *Height:/ {print "h=" $NF}')"
    python3 - "$x" "$y" "$w" "$h" >"$work/events" <<'EOF'
import random, sys
x, y, w, h = map(int, sys.argv[1:])
rnd = random.Random(27)
accels = ["alt+o o", "alt+o v", "alt+o c", "alt+o s", "alt+h h", "alt+h a", "alt+g n"]
keys = ["Escape", "Return", "Tab", "p", "F1", "space", "Up", "Down", "1", "5", "0", "minus",
        "BackSpace", "a", "o", "c", "v", "h"]
n = 0
lines = []
while n < 20000:
    r = rnd.random()
    # Below the menu bar: menus open only by their keys, so no click lands on Exit.
    px, py = x + rnd.randrange(w), y + 30 + rnd.randrange(h - 30)
    if r < 0.35:
        lines.append(f"mousemove {px} {py}"); n += 1
    elif r < 0.55:
        lines.append(f"mousemove {px} {py} click {rnd.choice([1, 1, 3])}"); n += 2
    elif r < 0.85:
        lines.append(f"key --delay 0 {rnd.choice(keys)}"); n += 1
    else:
        lines.append(f"key --delay 0 {rnd.choice(accels)}"); n += 2
print("\n".join(lines))
EOF
    split -l 200 "$work/events" "$work/batch."
    local batch most=0 count start worst="" closes=0 wm_deaths=0
    start=$SECONDS
    for batch in "$work"/batch.*; do
        # A batch that cannot be sent in 120 s means the program or the display is stuck.
        timeout 120 xdotool "$batch" >/dev/null 2>&1
        # The window manager is not under test: openbox has been seen to abort under the flood
        # on a fast machine. Its log is kept and it is started again.
        if ! kill -0 "$wm_pid" 2>/dev/null; then
            wm_deaths=$((wm_deaths + 1))
            mkdir -p "$artifacts/flood"
            cp "$work/openbox.log" "$artifacts/flood/openbox.$wm_deaths.log" 2>/dev/null
            if ! start_openbox "$work"; then
                fail "openbox starts again after it ended under the flood" \
                    "$(tail -n 3 "$work/openbox.log")"
                return
            fi
        fi
        if ! kill -0 "$game_pid" 2>/dev/null; then
            wait "$game_pid"
            exit_code=$?
            game_pid=""
            if [ "$exit_code" -ne 0 ]; then
                break
            fi
            # An orderly end that random keys can reach: a popup opened by its mnemonic, Tab or
            # Up onto Exit, Return; or the window manager's Close. Start again and go on.
            closes=$((closes + 1))
            launch
            if ! main_window 60; then
                fail "the program starts again after an orderly end" "no window within 60 s"
                return
            fi
        fi
        count=$(modal_count)
        if [ "$count" -gt "$most" ]; then
            most=$count
            worst=$(xdotool search --onlyvisible --class '^brisk$' getwindowname %@ 2>/dev/null |
                tr '\n' '|')
        fi
        [ $((SECONDS - start)) -lt 1200 ] || break  # a hang guard only
    done
    check "the flood of 20,000 events was sent (in $((SECONDS - start)) s)" \
        "the guard of 1200 s ended it" test $((SECONDS - start)) -lt 1200
    check "no more than one dialog over the main window during the flood (most seen: $most)" \
        "$most at once: $worst" test "$most" -le 1
    if [ -z "$game_pid" ]; then
        fail "the program survives the flood" "it ended with exit code $exit_code"
        return
    fi
    pass "the program survives the flood ($closes orderly ends by Exit or Close, openbox ended $wm_deaths times)"
    kill -TERM "$game_pid"
    ended
    check "after the flood SIGTERM ends it with exit code 0" "exit code $exit_code" \
        test "$exit_code" -eq 0
    # Whole: the section line, then only key=value lines of the program's keys, none twice.
    check "the settings file is whole" "$(head -c 300 "$work/config/brisk/zirove.ini")" \
        python3 - "$work/config/brisk/zirove.ini" <<'EOF'
import re, sys
lines = open(sys.argv[1], encoding="ascii").read().split("\n")
assert lines[0] == "[Zirove]" and lines[-1] == "", lines[:1]
keys = [l.split("=", 1)[0] for l in lines[1:-1]]
assert all(re.fullmatch(r"[A-Za-z0-9]+=[0-9 ]*", l) for l in lines[1:-1]), lines
assert len(keys) == len(set(keys)), keys
EOF
}

end_by_signal_TERM() { end_by_signal TERM; }
end_by_signal_INT() { end_by_signal INT; }
end_by_signal_HUP() { end_by_signal HUP; }

mkdir -p "$artifacts"
measure_load
scenarios=("${@:3}")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(stuck_session_bus end_by_signal_TERM end_by_signal_INT
    end_by_signal_HUP display_lost windowclose_under_chooser wm_close_under_chooser
    wm_close_under_dialog flood)
for run in "${scenarios[@]}"; do
    "$run"
    stop_processes
done

summary
