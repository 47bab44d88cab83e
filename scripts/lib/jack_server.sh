# A private JACK server for the tests: the dummy driver needs no sound hardware, and a server name
# of its own keeps the tests away from a JACK or PipeWire session the user may be running.
# Used by scripts/test.

jack_server_pid=""

# start_jack_server log_file : starts jackd, waits until it answers, exports JACK_DEFAULT_SERVER.
start_jack_server() {
    local log=$1
    export JACK_DEFAULT_SERVER="quellin-test-$$"
    # No device reservation over D-Bus: there is no session bus in CI.
    export JACK_NO_AUDIO_RESERVATION=1
    # Real-time scheduling where this user may have it: a server without it drops events between
    # clients that miss their periods on a loaded machine, and the tests count every message.
    local scheduling=--no-realtime
    if [ "$(id -u)" -eq 0 ] || [ "$(ulimit -r)" != 0 ]; then
        scheduling=--realtime
    fi
    jackd "$scheduling" --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$log" 2>&1 &
    jack_server_pid=$!
    local waited=0
    until jack_wait --check 2>/dev/null | grep -qx running; do
        if ! kill -0 "$jack_server_pid" 2>/dev/null || [ $waited -ge 100 ]; then
            echo "The JACK server did not start; its log ($log):" >&2
            cat "$log" >&2
            stop_jack_server
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# stop_jack_server : ends the server started above, if it still runs; safe to call twice.
stop_jack_server() {
    [ -n "$jack_server_pid" ] || return 0
    kill "$jack_server_pid" 2>/dev/null || true
    wait "$jack_server_pid" 2>/dev/null || true
    jack_server_pid=""
}
