#!/usr/bin/env bash
# A PulseAudio server of the tests' own: a null sink "brisk_null" as its only output, its runtime
# folder and home under DIR, its socket at DIR/run/pulse/native. A test plays into it and records
# what the server played from "brisk_null.monitor".
#
# Sourced: start_pulse DIR exports PULSE_SERVER (unix:DIR/run/pulse/native) for every client the
# caller starts, and sets pulse_why when it cannot start; stop_pulse DIR ends it.
# Run: pulse.sh start DIR (prints the PULSE_SERVER value), pulse.sh stop DIR.
#
# The null sink is loaded without rewinds: a sink that rewinds mixes a new stream into what it
# has already rendered, and its monitor, which has already handed that out, would record a mix of
# the two versions. Without them the monitor records exactly what was played.

# pulse_up: the server at PULSE_SERVER answers.
pulse_up() {
    pactl info >/dev/null 2>&1
}

start_pulse() {  # DIR
    local dir=$1
    pulse_why=""
    if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
        pulse_why="pulseaudio or pactl is not installed (scripts/deps.sh installs them)"
        return 1
    fi
    mkdir -p "$dir/run" "$dir/home"
    chmod 700 "$dir/run"
    PULSE_SERVER=unix:$dir/run/pulse/native
    export PULSE_SERVER
    # Its own runtime folder and home, no display (it would start a D-Bus session bus for it)
    # and no session bus; root is refused only in the system mode, which this is not. It stays
    # up while idle.
    env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u PULSE_SERVER XDG_RUNTIME_DIR="$dir/run" \
        HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/config" \
        setsid pulseaudio --system=false --daemonize=no --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=brisk_null norewinds=1" \
        --load="module-native-protocol-unix auth-anonymous=1" \
        --log-target=stderr </dev/null >"$dir/pulse.log" 2>&1 &
    echo $! >"$dir/pulse.pid"
    local deadline=$((SECONDS + 30))
    until pulse_up; do
        if ! kill -0 "$(cat "$dir/pulse.pid")" 2>/dev/null; then
            pulse_why="the server ended at once: $(grep -v '^W:' "$dir/pulse.log" | tail -2 | tr '\n' ' ')"
            return 1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            pulse_why="the server did not answer within 30 s: $(tail -2 "$dir/pulse.log" | tr '\n' ' ')"
            stop_pulse "$dir"
            return 1
        fi
        sleep 0.1
    done
}

stop_pulse() {  # DIR
    local pid
    pid=$(cat "$1/pulse.pid" 2>/dev/null) || return 0
    kill "$pid" 2>/dev/null
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    rm -f "$1/pulse.pid"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    case ${1:-} in
        start)
            [ -n "${2:-}" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
            if start_pulse "$2"; then echo "$PULSE_SERVER"; else echo "$pulse_why" >&2; exit 1; fi ;;
        stop)
            [ -n "${2:-}" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
            stop_pulse "$2" ;;
        *)
            echo "usage: $0 start|stop DIR" >&2
            exit 2 ;;
    esac
fi
