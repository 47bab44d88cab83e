# Shared by scripts/run and scripts/test: where things are, and installing missing Debian packages.

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# ensure_packages pkg... : installs with apt-get whatever of the packages is not installed yet.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Packages every build needs (RtMidi for the ALSA sequencer, which brings ALSA's development files;
# libjack for the jack driver; FLTK 1.3 and a sans-serif font make the desktop window).
build_packages=(cmake g++ make pkg-config librtmidi-dev libjack-jackd2-dev libfltk1.3-dev fonts-dejavu-core)
# jackd2: the JACK server whose dummy driver carries the tests' MIDI between processes, and
# PipeWire with its JACK library and session manager for the same tests a second time; a virtual
# X server, X input and screenshots for the tests of the real window.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev jackd2 pipewire pipewire-jack wireplumber dbus-daemon
               xvfb xdotool imagemagick)

# How many jobs the builds and CTest run at once: QS_JOBS from the environment, else one per core.
jobs=${QS_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "QS_JOBS must be a whole number of jobs above 0, not '$jobs'" >&2
    exit 1
fi

# configure_and_build dir [cmake args...] [-- build targets...]
configure_and_build() {
    local dir=$1
    shift
    local configure=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        configure+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift # the "--": what follows are the targets (all of them when none)
    # Explicit returns: callers run this inside "|| status=1", where errexit does not apply.
    cmake -S "$repo_root" -B "$dir" "${configure[@]}" >/dev/null || return 1
    cmake --build "$dir" -j"$jobs" ${1+--target "$@"} || return 1
}
