#!/usr/bin/env bash
# The real program's sound, heard from a sound server of the test's own (tests/e2e/pulse.sh):
# with Sound on, a strike into a wall and then a goal is recorded from the server's null sink and
# the knock, the click and the goal's tune are found in it in that order (tests/helpers/sound_find);
# with Sound off nothing is ever opened on the server. A server that accepts and never answers
# costs the program no time: its window shows and a menu opens as quickly as ever, and --verbose
# says why Sound is greyed, as it does for no server and for a refused connection.
#
# Usage: tests/e2e/sound_test.sh BRISK SOUND-FIND ARTIFACT-DIR
#
# Prints one line per check and 'N passed, N failed'. Exits 77 (a skip) only when the sound
# server cannot start on this machine at all, saying why.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck source=pulse.sh
. "$here/pulse.sh"

need_args 3 "BRISK SOUND-FIND ARTIFACT-DIR" "$@"
brisk=$(realpath "$1")
sound_find=$(realpath "$2")
artifacts=$(realpath -m "$3")
require_tools Xvfb xdotool parec pactl python3
begin_script sound

window=""
seen=""

on_teardown() {
    stop_pulse "$tmp/server"
}

on_failure() {
    keep_artifacts "$work"/*.log "$work"/*.txt
}

# shellcheck disable=SC2154  # set by start_pulse
if ! start_pulse "$tmp/server"; then
    echo "SKIP sound: no sound server can start on this machine: $pulse_why"
    exit 77
fi

# Starts a scenario: its display, its settings (SETTINGS-TEXT as zirove.ini) and the program with
# ARGS; sets window once it shows.
start_game() {  # NAME SETTINGS-TEXT [ARG...]
    begin_scenario "$1" "$2"
    shift 2
    if ! start_xvfb 1280x1024 "$work"; then
        fail "Xvfb starts" "no display number after 30 s"
        return 1
    fi
    launched=$(date +%s%N)
    launch_brisk -- "$@"
    await_window
    shown_ms=$((($(date +%s%N) - launched) / 1000000))
    if [ -z "$window" ]; then
        fail "the window \"Brisk!\" appears" "none within 30 s: $(tail -3 "$work/brisk.log")"
        return 1
    fi
}

end_game() {
    stop_processes
}

record() {
    parec -d brisk_null.monitor --rate=44100 --channels=1 --format=s16le --raw \
        --latency-msec=5 >"$work/recording.raw" 2>"$work/parec.log" &
    track_helper $!
    eventually 20 test -s "$work/recording.raw"
}

game_over() {
    sync_xdotool search --sync --onlyvisible --name '^Game Over$' >/dev/null 2>&1
}

sounds_heard() {
    "$sound_find" "$work/recording.raw" >"$work/sounds.txt" 2>&1
}

goal_heard() {
    sounds_heard && grep -q ' PuckGoal ' "$work/sounds.txt"
}

# The first knock, the first click after it and the first goal's tune after that, by the times
# sound_find gives.
in_order() {
    awk '$2 == "PaddleHit" && !k { k = 1; next }
         $2 == "WallHit" && k && !c { c = 1; next }
         $2 == "PuckGoal" && c { g = 1 }
         END { exit !g }' "$work/sounds.txt"
}

heard() {
    start_game heard "$(printf '[Zirove]\nPointsToWin=1\nSound=1\n')" --verbose || return
    if ! record; then
        fail "parec records the null sink" "$(cat "$work/parec.log")"
        return
    fi
    strike_into_a_wall
    check "the strike ends in a goal: the \"Game Over\" box" "none within 60 s" game_over
    local name="the recording holds the goal's tune"
    if eventually 20 goal_heard; then pass "$name"; else fail "$name" "$(tr '\n' ' ' <"$work/sounds.txt")"; fi
    check "the knock, a click and the goal's tune are heard in that order" \
        "heard: $(awk '{ printf "%s %s %s; ", $1, $2, $3 }' "$work/sounds.txt")" in_order
    check "--verbose has nothing to say about sound" "$(grep 'no sound' "$work/brisk.log")" \
        test -z "$(grep 'no sound' "$work/brisk.log")"
    end_game
}

no_sink_input() {
    local inputs
    inputs=$(pactl list short sink-inputs 2>&1)
    [ -z "$inputs" ] || { seen=$inputs; return 1; }
}

silent() {
    start_game silent "$(printf '[Zirove]\nPointsToWin=1\n')" || return
    # Until the match is over, nothing of the program's plays on the server.
    strike_into_a_wall
    local opened=""
    while ! timeout 0.3 xdotool search --onlyvisible --name '^Game Over$' >/dev/null 2>&1; do
        no_sink_input || opened+="$seen "
        kill -0 "$game_pid" 2>/dev/null || break
        [ $(($(date +%s%N) / 1000000000 - launched / 1000000000)) -lt 90 ] || break
    done
    check "Sound off: no sink input on the server all through the match" "$opened" \
        test -z "$opened"
    local clients
    clients=$(pactl list short clients 2>&1 | grep -c brisk)
    check "Sound off: no connection of the program's after its probe" \
        "$clients clients named brisk" test "$clients" -eq 0
    end_game
}

# A socket that accepts every connection and never says a word.
start_stuck_server() {  # PATH
    python3 "$here/stuck_socket.py" "$1" >/dev/null &
    track_helper $!
    eventually 10 test -S "$1"
}

stuck() {
    scenario=stuck
    mkdir -p "$tmp/stuck"
    # The bounds of 2 s to the window and 1 s to a menu hold on a quiet machine; on a loaded one
    # a plain start is slower too, and they grow by its length in seconds (at least 1).
    PULSE_SERVER=unix:$tmp/stuck/none start_game stuck_plain "" || return
    local load=$((shown_ms > 1000 ? shown_ms : 1000))
    echo "     a plain start shows its window in $shown_ms ms: bounds are scaled by $load/1000"
    end_game
    if ! start_stuck_server "$tmp/stuck/socket"; then
        fail "a socket that never answers listens" "none after 10 s"
        return
    fi
    PULSE_SERVER=unix:$tmp/stuck/socket start_game stuck "" --verbose || return
    check "a stuck sound server: the window shows within $((2000 * load / 1000)) ms" \
        "it took $shown_ms ms" test "$shown_ms" -le $((2000 * load / 1000))
    echo "     the window showed $shown_ms ms after the start"
    sync_xdotool windowfocus --sync "$window" 2>/dev/null
    local asked opened_ms
    asked=$(date +%s%N)
    xdotool key alt+g
    eventually 30 popup_open
    opened_ms=$((($(date +%s%N) - asked) / 1000000))
    check "a stuck sound server: the Game menu opens within $load ms" "it took $opened_ms ms" \
        test "$opened_ms" -le "$load"
    echo "     the menu opened $opened_ms ms after the key"
    local name="--verbose says the sound server did not answer"
    if eventually 10 grep -q 'no sound: the sound server did not answer' "$work/brisk.log"; then
        pass "$name"
    else
        fail "$name" "it said: $(tail -3 "$work/brisk.log")"
    fi
    end_game
}

# --verbose names what kept Sound greyed: PULSE_SERVER as set, the words expected.
reason() {  # NAME SERVER WORDS
    PULSE_SERVER=$2 start_game "$1" "" --verbose || return
    local name="$1: --verbose says \"$3\""
    if eventually 10 grep -q "no sound: .*$3" "$work/brisk.log"; then
        pass "$name"
    else
        fail "$name" "it said: $(tail -3 "$work/brisk.log")"
    fi
    end_game
}

refused() {
    mkdir -p "$tmp/refused"
    # Bound and never listened on: a connection is refused.
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
        "$tmp/refused/socket"
    reason refused "unix:$tmp/refused/socket" "refused the connection"
}

no_server() {
    reason no-server "unix:$tmp/nothing-here" "no sound server at $tmp/nothing-here"
}

mkdir -p "$artifacts"
for run in ${BRISK_SOUND_SCENARIOS:-heard silent stuck refused no_server}; do
    "$run"
done

summary
