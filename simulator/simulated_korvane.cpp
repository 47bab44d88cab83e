/*
 * Models the instrument: received bytes go through the parser, and each whole message is recorded
 * before power, boot mode, silence and the Write button decide what becomes of it. It may be kept
 * as firmware, stored in memory or answered through the transmitter. One mutex guards this state;
 * the helpers at the end take no lock and count on their callers holding it. The clock follows
 * from the same state, so a change of power, boot mode or silence has to end in UpdateClock or
 * Halt before the lock is released.
 */
#include "simulator/simulated_korvane.h"

namespace korvane {

SimulatedKorvane::SimulatedKorvane(Output output, std::uint32_t memorySeed)
    : m_memory(memorySeed), m_transmitter(std::move(output))
{
}

SimulatedKorvane::~SimulatedKorvane() = default;

void SimulatedKorvane::Receive(const unsigned char* bytes, std::size_t length)
{
    // Held until the whole piece is handled, so messages from two threads do not mix and a
    // settings change falls between two calls.
    std::lock_guard lock(m_mutex);
    MessageList completed;
    m_parser.Feed(bytes, length, completed);
    for (const Message& message : completed)
        Handle(message);
}

void SimulatedKorvane::Receive(const Message& bytes) { Receive(bytes.data(), bytes.size()); }

void SimulatedKorvane::PowerOn()
{
    std::lock_guard lock(m_mutex);
    if (m_poweredOn)
        return;
    m_poweredOn = true;
    // The button counts at this moment only: pressing it later, with the power on, does not enter
    // boot mode.
    m_bootMode = m_writeHeld;
    // An image must match from its first message, so leftovers of an earlier boot session would
    // spoil the next one.
    if (m_bootMode)
        m_firmware.clear();
    UpdateClock();
}

void SimulatedKorvane::PowerOff()
{
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(m_mutex);
        m_poweredOn = false;
        m_bootMode = false;
        ticket = m_transmitter.Halt();
    }
    // Waits after the lock is released: waiting under it would block the other methods meanwhile,
    // and would deadlock if the output called back into this object.
    m_transmitter.AwaitOutputInProgress(ticket);
}

void SimulatedKorvane::PressWrite()
{
    std::lock_guard lock(m_mutex);
    m_writeHeld = true;
}

void SimulatedKorvane::ReleaseWrite()
{
    std::lock_guard lock(m_mutex);
    m_writeHeld = false;
    if (!m_bootMode)
        return;
    // Leaving boot mode restarts the instrument; an image that did not come whole leaves the
    // firmware it had.
    if (const auto version = InstalledFirmwareVersion(m_firmware))
        m_identity.firmwareVersion = *version;
    // Has to come before UpdateClock, which reads it through Running. m_firmware stays as it is,
    // so FirmwareReceived still answers after the restart.
    m_bootMode = false;
    UpdateClock();
}

bool SimulatedKorvane::IsPoweredOn() const
{
    std::lock_guard lock(m_mutex);
    return m_poweredOn;
}

bool SimulatedKorvane::IsWriteHeld() const
{
    std::lock_guard lock(m_mutex);
    return m_writeHeld;
}

bool SimulatedKorvane::InBootMode() const
{
    std::lock_guard lock(m_mutex);
    return m_bootMode;
}

void SimulatedKorvane::SetIdentity(const Identity& identity)
{
    std::lock_guard lock(m_mutex);
    m_identity = identity;
}

Identity SimulatedKorvane::GetIdentity() const
{
    std::lock_guard lock(m_mutex);
    return m_identity;
}

void SimulatedKorvane::SetClockTiming(std::chrono::milliseconds period, std::chrono::milliseconds jitter)
{
    m_transmitter.SetClockTiming(period, jitter);
}

void SimulatedKorvane::SetSilent(bool silent)
{
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(m_mutex);
        m_silent = silent;
        if (silent)
            ticket = m_transmitter.Halt();
        else
            UpdateClock();
    }
    m_transmitter.AwaitOutputInProgress(ticket);
}

// Read when a dump request is handled, so a dump already handed to the transmitter is not changed.
void SimulatedKorvane::SetDumpFault(DumpFaultSetting setting)
{
    std::lock_guard lock(m_mutex);
    m_dumpFault = setting;
}

void SimulatedKorvane::FillMemory(std::uint32_t seed)
{
    std::lock_guard lock(m_mutex);
    m_memory.Fill(seed);
}

// The whole dump, whatever fault is set, so a test can compare it with what the tool saved.
MessageList SimulatedKorvane::MemoryDump() const
{
    std::lock_guard lock(m_mutex);
    return m_memory.Dump(m_identity.instrumentId);
}

MessageList SimulatedKorvane::ReceivedMessages() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

MessageList SimulatedKorvane::FirmwareReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_firmware;
}

int SimulatedKorvane::MidiStopCount() const
{
    std::lock_guard lock(m_mutex);
    return m_midiStops;
}

// Reads the state without locking, for callers that hold m_mutex.
bool SimulatedKorvane::Running() const { return m_poweredOn && !m_bootMode; }

void SimulatedKorvane::UpdateClock()
{
    if (Running() && !m_silent)
        m_transmitter.StartClock();
    else
        m_transmitter.StopClock();
}

void SimulatedKorvane::Handle(const Message& message)
{
    // Recorded before the power check, so messages sent to an instrument that is off are listed
    // and their stops counted too.
    m_received.push_back(message);
    if (message.size() == 1 && message[0] == MidiStop)
        ++m_midiStops;
    if (!m_poweredOn || message.front() != SysExStart)
        return;
    // Takes system-exclusive messages of any kind, unparsed. A dump request sent in boot mode thus
    // gets no answer and keeps the image from counting as whole.
    if (m_bootMode) {
        m_firmware.push_back(message);
        return;
    }
    if (const auto deviceMessage = ParseDeviceMessage(message))
        HandleDeviceMessage(*deviceMessage);
}

void SimulatedKorvane::HandleDeviceMessage(const DeviceMessage& message)
{
    // Comes before the silence check, as storing sends nothing: a silent instrument still takes
    // blocks while Write is held.
    if (message.command == DumpBlockCommand) {
        if (m_writeHeld)
            m_memory.Store(message);
        return;
    }
    if (m_silent)
        return;
    switch (ClassifyRequest(message, m_identity.instrumentId)) {
    case Request::Identity:
        m_transmitter.Send(BuildIdentityReply(m_identity));
        break;
    case Request::Status:
        m_transmitter.Send(BuildStatusReply(m_identity.instrumentId, m_writeHeld));
        break;
    case Request::Dump:
        // A dump request that comes while a sequence is still going out is dropped, not queued.
        if (!m_transmitter.SequenceUnderWay()) {
            // The messages are built here under the lock, so a later FillMemory does not alter a
            // dump on its way.
            m_transmitter.SendSequence(ApplyDumpFault(m_memory.Dump(m_identity.instrumentId), m_dumpFault),
                                       DumpMessagePause);
        }
        break;
    case Request::None:
        break;
    }
}

} // namespace korvane
