// The executable on a machine where no MIDI system answers (no ALSA sequencer here, no JACK server
// of that name): one line on stderr says what it tried and what to start, and the window opens.
#include "desktop_fixture.h"

#include "child_process.h"

#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class NoMidiSystemOnTheDesktop : public desktop::DesktopTest {};

TEST_F(NoMidiSystemOnTheDesktop, OneLineOnStandardErrorAndTheWindowOpens)
{
    const std::string nobody = "quellin-nobody-" + std::to_string(getpid());
    const char* before = std::getenv("JACK_DEFAULT_SERVER");
    const std::string previous = before != nullptr ? before : "";
    setenv("JACK_DEFAULT_SERVER", nobody.c_str(), 1);
    ChildProcess tool(QUELLIN_STUDIO_PROGRAM, {}, ChildProcess::Reads::StandardError);
    if (previous.empty())
        unsetenv("JACK_DEFAULT_SERVER");
    else
        setenv("JACK_DEFAULT_SERVER", previous.c_str(), 1);

    // The child runs with QS_RTMIDI_API=jack, so JACK is what it tried.
    EXPECT_EQ(tool.ReadUntil("\n", 10s), "QuellinStudio: no MIDI ports: no JACK server answers (QS_RTMIDI_API=jack); "
                                         "start a JACK server (jackd, or PipeWire with pipewire-jack).");
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!desktop::FindXWindow("Quellin Studio") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(desktop::FindXWindow("Quellin Studio")) << "the window did not open";
    // Nothing else: libjack's own lines would have come with the first listing, before the window.
    tool.Kill();
    EXPECT_EQ(tool.ReadToEnd(2s), "");
}

} // namespace
