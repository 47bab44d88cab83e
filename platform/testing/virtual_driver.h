#pragma once
// The virtual MIDI driver: in-process ports that tests create by name and wire to a peer, such as
// the simulated instrument. An input port carries what the peer injects toward the tool; an output
// port hands the peer every message the tool sends. Either direction may run at the rate of a DIN
// cable (31,250 baud: 320 us per byte); without it, bytes pass at once.
// Not for real ports: those come through the rtmidi driver.

#include "testing/fault_injection.h"
#include "winmm/midi_driver.h"
#include "winmm/wire_schedule.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace winmm {

using MidiBytes = std::vector<unsigned char>;

class VirtualDriver;

// An input port as the peer sees it: the far end of the cable that goes into the tool.
class VirtualInput {
public:
    explicit VirtualInput(std::string name);
    ~VirtualInput();
    VirtualInput(const VirtualInput&) = delete;
    VirtualInput& operator=(const VirtualInput&) = delete;

    const std::string& Name() const { return m_name; }
    // True while the tool has the port open.
    bool IsOpen() const;

    // Sends bytes toward the tool. Any thread; returns at once. Bytes of one call stay in order and
    // together, calls in the order they were made. While the port is not open they are lost, as on
    // a cable into a closed port. With a wire rate each byte goes out when its wire time has
    // passed, and a call of a single real-time byte (F8-FF) goes at the next byte time, ahead of
    // bytes still waiting, as an instrument slips its clock in between the bytes of a long message.
    void Inject(std::span<const unsigned char> bytes);
    void Inject(std::initializer_list<unsigned char> bytes) { Inject(std::span(bytes.begin(), bytes.size())); }

    void SetDinWireRate(bool enabled);
    // True once every injected byte has been handed to the tool (or lost), false on time-out.
    bool WaitUntilSent(std::chrono::milliseconds timeout);

private:
    friend class VirtualDriver;
    class OpenPort;

    MMRESULT Open(InputSink& sink);
    void Close();
    void Unlist();
    void WireLoop();

    const std::string m_name;
    mutable std::mutex m_mutex; // held while bytes are handed to m_sink, so Close waits for that
    std::condition_variable m_changed;
    InputSink* m_sink = nullptr; // set while the tool has the port open
    bool m_unlisted = false;
    bool m_din = false;
    bool m_stopping = false;
    std::deque<unsigned char> m_waiting;  // bytes on the wire, not yet delivered
    std::deque<unsigned char> m_realTime; // real-time bytes that go ahead of m_waiting
    std::thread m_wire;                   // paces the bytes while a wire rate is set
};

// An output port as the peer sees it: the far end of the cable that comes out of the tool.
class VirtualOutput {
public:
    VirtualOutput(std::string name, WORD technology);
    ~VirtualOutput();
    VirtualOutput(const VirtualOutput&) = delete;
    VirtualOutput& operator=(const VirtualOutput&) = delete;

    const std::string& Name() const { return m_name; }
    WORD Technology() const { return m_technology; }
    bool IsOpen() const;

    // Called once per message the tool sends, in order, on the port's sending thread, after its
    // wire time when a wire rate is set.
    // It must not call into the output port. While one is set, messages are not kept for
    // WaitForMessage. Set it while the port is not sending.
    using Receiver = std::function<void(const MidiBytes& message)>;
    void SetReceiver(Receiver receiver);

    // The oldest message sent and not yet taken, waiting for one up to the time-out.
    std::optional<MidiBytes> WaitForMessage(std::chrono::milliseconds timeout);
    // Every message sent and not yet taken, oldest first.
    std::vector<MidiBytes> TakeMessages();

    void SetDinWireRate(bool enabled);
    // While stalled, a send does not finish (a port that hangs) until unstalled or closed.
    void SetStalled(bool stalled);

private:
    friend class VirtualDriver;
    class OpenPort;

    MMRESULT Open();
    void Close();
    void Unlist();
    MMRESULT Send(const unsigned char* bytes, std::size_t length);
    void Abort();

    const std::string m_name;
    const WORD m_technology;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_aborted = false;
    bool m_unlisted = false;
    bool m_din = false;
    bool m_stalled = false;
    WireSchedule m_schedule; // the sending thread's, under m_mutex
    Receiver m_receiver;
    std::deque<MidiBytes> m_sent;
};

// The driver: the list of virtual ports. One per process (Instance); tests reach it through
// VirtualPorts.
class VirtualDriver final : public MidiDriver {
public:
    static VirtualDriver& Instance();

    // Appended at the end of the list; the port's device id is its position.
    void Add(const std::shared_ptr<VirtualInput>& port);
    void Add(const std::shared_ptr<VirtualOutput>& port);
    // Takes the port out of the list; the ports behind it move up one id. A port the tool still
    // has open stays usable for it, but sends nothing further and receives nothing further.
    void Remove(const VirtualInput& port);
    void Remove(const VirtualOutput& port);

    std::vector<PortDescription> ListInputs() override;
    std::vector<PortDescription> ListOutputs() override;
    MMRESULT OpenInput(UINT id, InputSink& sink, std::unique_ptr<DriverInput>& port) override;
    MMRESULT OpenOutput(UINT id, std::unique_ptr<DriverOutput>& port) override;

private:
    std::mutex m_mutex;
    std::vector<std::shared_ptr<VirtualInput>> m_inputs;
    std::vector<std::shared_ptr<VirtualOutput>> m_outputs;
};

// Test fixture: makes the virtual driver current, creates ports by name and removes them, and
// starts and ends with the test hooks cleared (faults, holds, error texts, call log).
// Close every port in the tool before the fixture ends. Use from the test's own thread.
class VirtualPorts {
public:
    VirtualPorts();
    ~VirtualPorts();
    VirtualPorts(const VirtualPorts&) = delete;
    VirtualPorts& operator=(const VirtualPorts&) = delete;

    // The references stay valid until the fixture ends, also after removal.
    VirtualInput& AddInput(std::string name);
    VirtualOutput& AddOutput(std::string name, WORD technology = MOD_MIDIPORT);
    void Remove(const VirtualInput& port) { VirtualDriver::Instance().Remove(port); }
    void Remove(const VirtualOutput& port) { VirtualDriver::Instance().Remove(port); }

    void Fail(MidiCall call, MMRESULT result, FaultRepeat repeat = FaultRepeat::Once)
    {
        InjectFault(call, result, repeat);
    }

private:
    std::vector<std::shared_ptr<VirtualInput>> m_inputs;
    std::vector<std::shared_ptr<VirtualOutput>> m_outputs;
};

} // namespace winmm
