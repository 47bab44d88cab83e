# A private PipeWire session for the tests: a D-Bus session bus, the PipeWire daemon and WirePlumber,
# all in a runtime folder of their own, so that no desktop session the user runs is touched. Without
# sound hardware PipeWire's dummy driver runs the graph; its JACK library (pw-jack) then carries the
# tests' MIDI between processes as libjack does on a JACK server. Used by scripts/test.

pipewire_pids=()
pipewire_saved_environment=()

# start_pipewire_session folder : starts the three, logging into the folder, and waits until a JACK
# client reaches PipeWire through pw-jack. Exports XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS.
start_pipewire_session() {
    local folder=$1
    rm -rf "$folder"
    mkdir -p "$folder/runtime"
    chmod 700 "$folder/runtime"
    pipewire_saved_environment=("XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR-}" "DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS-}")
    export XDG_RUNTIME_DIR="$folder/runtime"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$folder/runtime/bus"
    dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$folder/dbus.log" 2>&1 &
    pipewire_pids+=($!)
    pipewire >"$folder/pipewire.log" 2>&1 &
    pipewire_pids+=($!)
    wireplumber >"$folder/wireplumber.log" 2>&1 &
    pipewire_pids+=($!)
    local waited=0
    until env -u JACK_DEFAULT_SERVER pw-jack jack_wait --check 2>/dev/null | grep -qx running; do
        if [ $waited -ge 100 ]; then
            echo "The PipeWire session did not answer through pw-jack; its logs are in $folder:" >&2
            tail -n 5 "$folder"/*.log >&2
            stop_pipewire_session
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# stop_pipewire_session : ends what start_pipewire_session started, newest first, and gives the
# two variables back their values; safe to call twice.
stop_pipewire_session() {
    local index setting
    for ((index = ${#pipewire_pids[@]} - 1; index >= 0; index--)); do
        kill "${pipewire_pids[index]}" 2>/dev/null || true
        wait "${pipewire_pids[index]}" 2>/dev/null || true
    done
    pipewire_pids=()
    for setting in "${pipewire_saved_environment[@]}"; do
        if [ -n "${setting#*=}" ]; then export "$setting"; else unset "${setting%%=*}"; fi
    done
    pipewire_saved_environment=()
}
