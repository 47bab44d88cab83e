#pragma once
// A model of the Korvane KV512 for the tests: what the instrument does on its MIDI wire when it is
// switched on and off, when its [ Write ] button is held, and when the tool speaks to it. It knows no
// port API: the tool's bytes come in through Receive, and the instrument's bytes go out through the
// output given at construction, so the same model can stand behind in-process virtual ports or
// behind real ones. It is the independent side of the protocol and reads its own wire format.
//
// Behaviour:
// - Running (switched on without [ Write ] held, or after boot mode): a timing clock every 250 ms
//   by default; identity replies to the identity request; status replies to status requests for
//   its id, with bit 0x40 of data byte 2 set while [ Write ] is held; its memory dump on a dump
//   request for its id (one dump at a time: a request while one is still going out is not
//   answered); dump messages received while [ Write ] is held replace the matching parts of its
//   memory.
// - Boot mode (switched on with [ Write ] held): no clock and no replies; every system-exclusive
//   message received is taken as firmware and kept in order. Releasing [ Write ] restarts it
//   running, with the image's firmware version when the image came whole (firmware_image.h).
// - Switched off, or silent: nothing goes out.
// - Whatever its state, every whole message received is recorded and every MIDI Stop counted.
// It is not a test of the tool by itself: the tests look at what it recorded.

#include "simulator/dump_fault.h"
#include "simulator/firmware_image.h"
#include "simulator/korvane_memory.h"
#include "simulator/korvane_protocol.h"
#include "simulator/midi_stream_parser.h"
#include "simulator/transmitter.h"

#include <chrono>
#include <cstdint>
#include <mutex>

namespace korvane {

// Every public operation may be called from any thread.
class SimulatedKorvane {
public:
    // The instrument's outgoing bytes, one whole message a call (a clock is the one byte F8), on the
    // model's transmitter thread, never inside a call into the model; see Transmitter::Output.
    using Output = Transmitter::Output;

    // Pause after each dump message: the instrument paces its dump rather than flooding the tool.
    static constexpr std::chrono::milliseconds DumpMessagePause{2};

    // Switched off, [ Write ] released, memory filled from the seed, the default identity.
    explicit SimulatedKorvane(Output output, std::uint32_t memorySeed = 1);
    // The output is not called after this returns.
    ~SimulatedKorvane();
    SimulatedKorvane(const SimulatedKorvane&) = delete;
    SimulatedKorvane& operator=(const SimulatedKorvane&) = delete;

    // Bytes from the tool: whole messages, or any pieces of the byte stream. The pieces of one
    // message must come in order, so one sender at a time; whole messages may come from any thread.
    void Receive(const unsigned char* bytes, std::size_t length);
    void Receive(const Message& bytes);

    void PowerOn();
    // Stops the clock and drops what is not sent yet; once this returns nothing more goes out.
    void PowerOff();
    void PressWrite();
    void ReleaseWrite();
    bool IsPoweredOn() const;
    bool IsWriteHeld() const;
    bool InBootMode() const;

    // The firmware version changes by an update in boot mode too.
    void SetIdentity(const Identity& identity);
    Identity GetIdentity() const;

    // See Transmitter::SetClockTiming; 250 ms without jitter by default.
    void SetClockTiming(std::chrono::milliseconds period, std::chrono::milliseconds jitter = {});
    // A silent instrument sends nothing at all, as if its cable were pulled; it still receives.
    // Going silent drops what is not sent yet, like PowerOff.
    void SetSilent(bool silent);
    // Applies to the next dump requests.
    void SetDumpFault(DumpFaultSetting setting);

    void FillMemory(std::uint32_t seed);
    // The exact messages of a whole dump of the memory as it is now: the bytes a backup file holds.
    MessageList MemoryDump() const;

    // Every whole message received, in order, real-time bytes included.
    MessageList ReceivedMessages() const;
    // The system-exclusive messages received in the latest boot mode, in order.
    MessageList FirmwareReceived() const;
    int MidiStopCount() const;

private:
    bool Running() const; // switched on and not in boot mode
    void UpdateClock();
    void Handle(const Message& message);
    void HandleDeviceMessage(const DeviceMessage& message);

    mutable std::mutex m_mutex;
    MidiStreamParser m_parser;
    bool m_poweredOn = false;
    bool m_writeHeld = false;
    bool m_bootMode = false;
    bool m_silent = false;
    Identity m_identity;
    KorvaneMemory m_memory;
    DumpFaultSetting m_dumpFault;
    MessageList m_received;
    MessageList m_firmware;
    int m_midiStops = 0;
    Transmitter m_transmitter; // last: its thread ends before the rest goes
};

} // namespace korvane
