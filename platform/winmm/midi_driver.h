#pragma once
// The seam between the MIDI API stand-in and the ports behind it. A driver lists its ports, opens
// them, passes received bytes up and sends bytes out; everything the API adds on top (handles,
// buffers, message parsing, callbacks and their threads, queueing and pacing of long messages)
// lives above this interface, so a driver is one file that knows only its own ports.
// Not for the updater: it calls the API (winmm/midi_api.h), never a driver.

#include "winmm/midi_types.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace winmm {

// Wire time of one byte on a DIN cable: a start bit, eight data bits and a stop bit at 31,250 baud.
constexpr std::chrono::microseconds DinByteTime{320};

struct PortDescription {
    std::string name;                 // may be longer than the API's 31 characters; the API cuts it
    WORD technology = MOD_MIDIPORT;   // outputs; inputs are always reported as ports
};

// Where an open input port hands what arrives.
class InputSink {
public:
    // Runs on a thread of the driver (the virtual driver: the thread that injects, or the port's wire
    // thread when it has a wire rate), never on two threads at once for one port. Bytes come in the
    // order they arrived on the wire; a message may be split between calls anywhere, and several
    // messages may come in one call. Must return quickly and must not call into the driver.
    virtual void OnBytes(const unsigned char* bytes, std::size_t length) = 0;

protected:
    ~InputSink() = default;
};

// An open input port. Destroying it closes the port: once the destructor has returned, OnBytes is
// neither running nor called again for it.
class DriverInput {
public:
    virtual ~DriverInput() = default;
};

// An open output port. Destroying it closes the port; no Send runs by then.
class DriverOutput {
public:
    virtual ~DriverOutput() = default;
    // Sends one whole message (a short message or a complete system-exclusive message) and returns
    // once it has gone out at the port's pace. Runs on the API's sending thread of the port, the
    // only thread that sends on it (a backend that is not thread-safe needs no lock of its own).
    // MMSYSERR_NOERROR, or a result code when the port can no longer send (e.g. it vanished).
    virtual MMRESULT Send(const unsigned char* bytes, std::size_t length) = 0;
    // Makes a Send that hangs on this port return soon; sends after it may fail. Called once, just
    // before the sending thread is stopped, on another thread, possibly while a Send runs.
    virtual void Abort() {}
};

class MidiDriver {
public:
    virtual ~MidiDriver() = default;

    // The ports as they are now; a device id is a position in this list. Any thread.
    virtual std::vector<PortDescription> ListInputs() = 0;
    virtual std::vector<PortDescription> ListOutputs() = 0;

    // Opens the port at position `id` of the current list and stores it in `port`.
    // MMSYSERR_BADDEVICEID when there is no such port, MMSYSERR_ALLOCATED when it is open already
    // (here or elsewhere), another result code when it cannot be opened. Any thread.
    virtual MMRESULT OpenInput(UINT id, InputSink& sink, std::unique_ptr<DriverInput>& port) = 0;
    virtual MMRESULT OpenOutput(UINT id, std::unique_ptr<DriverOutput>& port) = 0;
};

// The driver behind the API: the program chooses one (the tool the rtmidi driver, tests the virtual
// driver of testing/virtual_driver.h). Until then, or after null, there are no ports. Choose it
// before the first port is opened; the driver must outlive every port opened through it.
MidiDriver& CurrentDriver();
void SetCurrentDriver(MidiDriver* driver);

} // namespace winmm
