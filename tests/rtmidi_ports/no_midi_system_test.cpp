// A machine where no MIDI system answers: the driver stays quiet on stderr (libjack would print
// several lines for every try), says so through Answers, and the executable's line names what was
// tried and what to start.

#include "winmm/midi_api.h"
#include "winmm/rtmidi_api_choice.h"
#include "winmm/rtmidi_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace winmm {
namespace {

// What the process writes to file descriptor 2 (libjack writes there directly) while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() : m_file(std::tmpfile()), m_saved(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StandardErrorCapture()
    {
        Stop();
        std::fclose(m_file);
    }
    std::string Stop()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
        std::string text;
        std::rewind(m_file);
        for (int c; (c = std::fgetc(m_file)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    std::FILE* m_file;
    int m_saved;
};

// A JACK server name that no server has, for the length of the test.
class NoJackServer {
public:
    NoJackServer()
    {
        if (const char* previous = std::getenv("JACK_DEFAULT_SERVER"))
            m_previous = previous;
        setenv("JACK_DEFAULT_SERVER", ("quellin-nobody-" + std::to_string(getpid())).c_str(), 1);
    }
    ~NoJackServer()
    {
        if (m_previous.empty())
            unsetenv("JACK_DEFAULT_SERVER");
        else
            setenv("JACK_DEFAULT_SERVER", m_previous.c_str(), 1);
    }

private:
    std::string m_previous;
};

TEST(NoMidiSystem, TheJackDriverWithoutAServerPrintsNothingAndSaysItDoesNotAnswer)
{
    NoJackServer noServer;
    StandardErrorCapture capture;
    {
        RtMidiDriver driver(RtMidiBackEnd::Jack);
        SetCurrentDriver(&driver);
        EXPECT_FALSE(driver.Answers());
        EXPECT_EQ(midiInGetNumDevs(), 0u);
        EXPECT_EQ(midiOutGetNumDevs(), 0u);
        EXPECT_FALSE(driver.Answers()) << "asked again, still no server";
        SetCurrentDriver(nullptr);
    }
    EXPECT_EQ(capture.Stop(), "");
}

TEST(NoMidiSystem, TheLineNamesWhatWasTriedAndWhatToStart)
{
    struct Case {
        const char* forced;
        bool sequencer;
        bool namesAlsa;
        bool namesJack;
    };
    const Case cases[] = {
        {nullptr, false, true, true},  // the ALSA sequencer is missing, so JACK was tried too
        {"jack", true, false, true},
        {"alsa", false, true, false},
        {nullptr, true, true, false},  // a sequencer that is there but does not answer
    };
    for (const Case& c : cases) {
        const std::string text = NoMidiSystemText(c.forced, c.sequencer);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(text.find("ALSA sequencer") != std::string::npos, c.namesAlsa);
        EXPECT_EQ(text.find("JACK server") != std::string::npos, c.namesJack);
        EXPECT_TRUE(text.find("start") != std::string::npos || text.find("load") != std::string::npos);
    }
}

} // namespace
} // namespace winmm
