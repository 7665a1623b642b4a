# Sourced by the end-to-end tests and the benchmarks that run the real program: an Xvfb display
# of their own, started and stopped. start_xvfb sets xvfb_pid and exports DISPLAY.

# start_xvfb WIDTHxHEIGHT DIR [ARG...]: Xvfb picks a free display itself and writes its number
# (into DIR/display, its output into DIR/xvfb.log) once it accepts connections. Returns 1 when
# no number came within $BRISK_E2E_HANG_GUARD seconds (default 60: a hang, not a slow start).
# ARGs go to Xvfb after its own ("-listen tcp" lets programs reach it over TCP).
start_xvfb() {
    local size=$1 dir=$2 _
    shift 2
    : >"$dir/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" 3>"$dir/display" \
        >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq $((${BRISK_E2E_HANG_GUARD:-60} * 5))); do
        if grep -q '[0-9]' "$dir/display"; then
            DISPLAY=:$(head -1 "$dir/display")
            export DISPLAY
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# stop_xvfb: ends the display start_xvfb started, if any, and forgets it.
stop_xvfb() {
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
    unset DISPLAY
}
