# What the real executable costs while it waits: its CPU time (every thread) over 30 s as a
# percentage of one core, on an Xvfb desktop and the JACK server that JACK_DEFAULT_SERVER names,
# once with the simulated instrument found and once with no MIDI port at all. Used by scripts/bench.

idle_cpu_target=0.5
idle_cpu_seconds=30

# cpu_ticks pid : user + system clock ticks of the process so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# idle_percent pid : the process's CPU over the measured time, in percent of one core.
idle_percent() {
    local pid=$1 before after
    before=$(cpu_ticks "$pid")
    sleep "$idle_cpu_seconds"
    after=$(cpu_ticks "$pid")
    awk -v ticks=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$idle_cpu_seconds" \
        'BEGIN { printf "%.3f", 100 * ticks / hz / s }'
}

# report_idle name percent
report_idle() {
    local verdict
    verdict=$(awk -v p="$2" -v t="$idle_cpu_target" 'BEGIN { print (p <= t) ? "met" : "NOT MET" }')
    echo "$1: cpu_percent_of_core=$2; cpu_percent_of_core <= $idle_cpu_target: $verdict"
    [ "$verdict" = met ]
}

# measure_idle_cpu build_dir : both figures; fails when a target is not met or a step fails.
measure_idle_cpu() {
    local build=$1 work display status=0 tool sim_pid
    work=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    local xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    display=":$(cat "$work/display")"
    # The simulator's two ports are the only MIDI ports on the bench's server: ids 0 and 0.
    local settings="$work/config/Local AppWizard-Generated Applications"
    mkdir -p "$settings"
    printf '[Midi]\noutPort=0\ninPort=0\n' >"$settings/QuellinStudio.ini"

    mkfifo "$work/sim-in"
    "$build/tools/korvane-sim/korvane-sim" <"$work/sim-in" >"$work/sim-out" 2>&1 &
    sim_pid=$!
    exec 4>"$work/sim-in"
    echo on >&4
    # The tool lists the ports at its start: the simulator's must be there by then.
    for _ in $(seq 100); do grep -q '^> ok' "$work/sim-out" && break; sleep 0.1; done
    DISPLAY=$display XDG_CONFIG_HOME="$work/config" QS_RTMIDI_API=jack "$build/KVFwUpdate/app/QuellinStudio" \
        >"$work/tool.log" 2>&1 &
    tool=$!
    # Found once the tool has asked the instrument who it is: the simulator counts what it received.
    local found=no
    for _ in $(seq 100); do
        echo status >&4
        sleep 0.2
        if grep -Eq 'messages received [1-9]' "$work/sim-out"; then found=yes; break; fi
    done
    if [ $found = yes ]; then
        sleep 2
        report_idle "IdleWhileFound" "$(idle_percent $tool)" || status=1
    else
        echo "IdleWhileFound: the tool did not find the simulator (its log: $work/tool.log)"; status=1
    fi
    kill $tool 2>/dev/null; wait $tool 2>/dev/null || true
    echo quit >&4; exec 4>&-
    wait $sim_pid 2>/dev/null || true

    DISPLAY=$display XDG_CONFIG_HOME="$work/config" QS_RTMIDI_API=jack "$build/KVFwUpdate/app/QuellinStudio" \
        >"$work/tool.log" 2>&1 &
    tool=$!
    sleep 2
    report_idle "IdleWithNoPort" "$(idle_percent $tool)" || status=1
    kill $tool 2>/dev/null; wait $tool 2>/dev/null || true

    kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true
    [ $status -ne 0 ] || rm -rf "$work"
    return $status
}
