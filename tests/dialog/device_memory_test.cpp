// Memory that runs out on the UI thread while a device makes a buffer record: whichever of its own
// allocations fails, the device reports its memory failure (CMIDIInMemFailure, CMIDIOutMemFailure),
// never a plain std::bad_alloc, and goes on working.
#include "dialog_fixture.h"
#include "failing_allocation.h"

#include "midi/MIDIExceptions.h"

#include <functional>

namespace {

using namespace dialog_test;

// Makes allocation 1, 2, ... of `call` fail in turn until the call needs no more. Returns how many
// refusals came out as the device's memory failure; any plain std::bad_alloc fails the test.
template <typename MemFailure>
int MemFailuresOf(const std::function<void()>& call)
{
    int memFailures = 0;
    for (std::size_t number = 1; number < 64; ++number) {
        FailingAllocation failing(number);
        try {
            call();
        } catch (const MemFailure&) {
            ++memFailures;
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "allocation " << number << " came out as a plain std::bad_alloc";
        } catch (const std::exception& other) {
            // A refusal inside the driver, reported as its result code.
            EXPECT_TRUE(failing.Happened()) << "allocation " << number << ": " << other.what();
        }
        if (!failing.Happened())
            break;
    }
    return memFailures;
}

class DeviceMemory : public DialogFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenWithPorts()); }
};

TEST_F(DeviceMemory, AnInputBufferRecordThatCannotBeMadeIsReportedAsCMIDIInMemFailure)
{
    // Buffers that the port may hold until the dialog closes it.
    static std::array<std::array<char, SysExBufferSize>, 64> spare;
    std::size_t next = 0;
    EXPECT_GE(MemFailuresOf<midi::CMIDIInMemFailure>([&] { dialog->m_midiIn.SupplyBuffer(spare.at(next++).data()); }), 2);
}

TEST_F(DeviceMemory, AnOutputRecordThatCannotBeMadeIsReportedAsCMIDIOutMemFailure)
{
    const korvane::Message request = korvane::Message{0xF0, 0x00, 0x03, 0x4E, 0x01, 0x10, 0x00, 0xF7};
    const auto* bytes = reinterpret_cast<const char*>(request.data());
    EXPECT_GE(MemFailuresOf<midi::CMIDIOutMemFailure>(
                  [&] { dialog->m_midiOut.SendLongMessage(bytes, static_cast<DWORD>(request.size())); }),
              2);
    // Still working: a message handed over afterwards goes out.
    TakeSentMessages();
    dialog->m_midiOut.SendLongMessage(bytes, static_cast<DWORD>(request.size()));
    EXPECT_EQ(TakeSentMessages(), std::vector<winmm::MidiBytes>{winmm::MidiBytes(request.begin(), request.end())});
}

} // namespace
