#include "midi/MIDIExceptions.h"

#include "winmm/midi_api.h"
#include "testing/virtual_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

TEST(MidiFailureTexts, AreTheFixedOnes)
{
    EXPECT_STREQ(midi::CMIDIInEventFailure().what(), "Unable to create a signalling event for CMIDIInDevice object.");
    EXPECT_STREQ(midi::CMIDIOutEventFailure().what(), "Unable to create a signalling event for CMIDIOutDevice object.");
    EXPECT_STREQ(midi::CMIDIInMemFailure().what(), "Memory allocation within a CMIDIInDevice object failed.");
    EXPECT_STREQ(midi::CMIDIOutMemFailure().what(), "Memory allocation within a CMIDIOutDevice object failed.");
}

TEST(MidiResultException, CarriesTheSystemTextOfItsResult)
{
    char inText[128];
    char outText[128];
    ASSERT_EQ(midiInGetErrorTextA(MMSYSERR_BADDEVICEID, inText, sizeof inText), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutGetErrorTextA(MIDIERR_NOTREADY, outText, sizeof outText), MMSYSERR_NOERROR);
    EXPECT_STREQ(midi::CMIDIInException(MMSYSERR_BADDEVICEID).what(), inText);
    EXPECT_STREQ(midi::CMIDIOutException(MIDIERR_NOTREADY).what(), outText);
}

TEST(MidiResultException, CopyKeepsItsOwnTextAfterTheOriginalIsGone)
{
    // The original is destroyed before the copy is read, so a copy that merely pointed at the
    // original's text would be left dangling.
    auto original = std::make_unique<midi::CMIDIInException>(MMSYSERR_INVALHANDLE);
    const std::string text = original->what();
    const midi::CMIDIInException copy(*original);
    original.reset();
    EXPECT_EQ(copy.what(), text);
    // Without this, two empty texts would compare equal and the test would prove nothing.
    EXPECT_FALSE(text.empty());
}

TEST(MidiResultException, CutsALongSystemTextAfter127Characters)
{
    winmm::VirtualPorts ports; // undoes the text override
    const std::string longText(127, 'x');
    // The system text is 131 characters long. A 128-byte buffer holds the 127 x's and the
    // terminator, so the cut falls just before the T.
    winmm::OverrideErrorText(MMSYSERR_ERROR, longText + "TAIL");
    EXPECT_EQ(std::string(midi::CMIDIInException(MMSYSERR_ERROR).what()), longText);
    EXPECT_EQ(std::string(midi::CMIDIOutException(MMSYSERR_ERROR).what()), longText);
}

TEST(MidiResultException, HasATextOfItsOwnWhenTheSystemHasNone)
{
    EXPECT_STREQ(midi::CMIDIInException(1234).what(), "MIDI input error 1234.");
    winmm::VirtualPorts ports;
    // MMSYSERR_NOMEM has a system text, but here the query for it fails. The fallback then shows
    // the result in decimal, 7.
    ports.Fail(winmm::MidiCall::OutGetErrorText, MMSYSERR_ERROR);
    EXPECT_STREQ(midi::CMIDIOutException(MMSYSERR_NOMEM).what(), "MIDI output error 7.");
}

// Which handlers catch which failure: each row throws one class and says what must catch it.
struct CatchRow {
    const char* name;
    std::function<void()> raise;
    bool isBadAlloc;
    bool isInException;
    bool isOutException;
};

// False means either that another type was thrown or that nothing was. The second catch swallows
// the other types, so one row cannot end the whole test.
template <class Handled>
bool Catches(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (const Handled&) {
        return true;
    } catch (...) {
    }
    return false;
}

TEST(MidiExceptionKinds, AreCaughtOnlyByTheirOwnHandlers)
{
    const CatchRow rows[] = {
        {"CMIDIInException", [] { throw midi::CMIDIInException(MMSYSERR_ERROR); }, false, true, false},
        {"CMIDIOutException", [] { throw midi::CMIDIOutException(MMSYSERR_ERROR); }, false, false, true},
        {"CMIDIInEventFailure", [] { throw midi::CMIDIInEventFailure(); }, false, false, false},
        {"CMIDIOutEventFailure", [] { throw midi::CMIDIOutEventFailure(); }, false, false, false},
        {"CMIDIInMemFailure", [] { throw midi::CMIDIInMemFailure(); }, true, false, false},
        {"CMIDIOutMemFailure", [] { throw midi::CMIDIOutMemFailure(); }, true, false, false},
    };
    for (const CatchRow& row : rows) {
        SCOPED_TRACE(row.name);
        // This shows that the row really throws, so a false from the narrower handlers below means
        // a different type and not a missing exception.
        EXPECT_TRUE(Catches<std::exception>(row.raise));
        // The two memory failures are also std::bad_alloc, so a general out-of-memory handler
        // catches them. The event failures match none of the three narrower handlers.
        EXPECT_EQ(Catches<std::bad_alloc>(row.raise), row.isBadAlloc);
        EXPECT_EQ(Catches<midi::CMIDIInException>(row.raise), row.isInException);
        EXPECT_EQ(Catches<midi::CMIDIOutException>(row.raise), row.isOutException);
    }
}

} // namespace
