/*
 * Plays a MIDI driver inside the process, with ports that tests feed and read. Opening goes
 * through VirtualDriver by list index and yields an OpenPort, which shares ownership of the port
 * and closes it when destroyed, so a port taken off the list lives on until its user lets go.
 * Input bytes go straight to the sink or, at wire rate, through two queues and a thread; output
 * messages go to a receiver or into a queue for the test. Each port guards its state with its own
 * mutex, and the driver's mutex guards the lists.
 */
#include "testing/virtual_driver.h"

#include <algorithm>

namespace winmm {

namespace {
// Real-time messages are single bytes from 0xF8 to 0xFF that may stand between the bytes of
// another message; 0xF7, the end of a SysEx, is not one.
bool IsRealTime(unsigned char byte) { return byte >= 0xF8; }
}

// ---- input ----

class VirtualInput::OpenPort final : public DriverInput {
public:
    explicit OpenPort(std::shared_ptr<VirtualInput> port) : m_port(std::move(port)) {}
    ~OpenPort() override { m_port->Close(); }

private:
    std::shared_ptr<VirtualInput> m_port;
};

VirtualInput::VirtualInput(std::string name) : m_name(std::move(name)) {}

VirtualInput::~VirtualInput()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // The lock is given up before the join, because WireLoop needs it to see m_stopping and
    // return.
    if (m_wire.joinable())
        m_wire.join();
}

bool VirtualInput::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_sink != nullptr;
}

void VirtualInput::Inject(std::span<const unsigned char> bytes)
{
    std::lock_guard lock(m_mutex);
    if (m_sink == nullptr || m_unlisted || bytes.empty())
        return;
    if (!m_din) {
        // Runs on the caller's thread with m_mutex held, so a Close on another thread cannot
        // return while the sink is still being called.
        m_sink->OnBytes(bytes.data(), bytes.size());
        return;
    }
    // A real-time byte overtakes when it is injected alone; one inside a longer span keeps its
    // place among the others.
    if (bytes.size() == 1 && IsRealTime(bytes[0]))
        m_realTime.push_back(bytes[0]);
    else
        m_waiting.insert(m_waiting.end(), bytes.begin(), bytes.end());
    m_changed.notify_all();
}

void VirtualInput::SetDinWireRate(bool enabled)
{
    std::lock_guard lock(m_mutex);
    m_din = enabled;
    // Started once and kept until destruction. After the rate is switched off, the thread hands
    // over what is still queued without pacing.
    if (enabled && !m_wire.joinable())
        m_wire = std::thread([this] { WireLoop(); });
    m_changed.notify_all();
}

bool VirtualInput::WaitUntilSent(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // WireLoop takes bytes and calls the sink under one hold of the mutex, so queues it emptied
    // are not seen before the sink has returned. Close and Unlist empty them too, and then the
    // result is true for bytes that were dropped.
    return m_changed.wait_for(lock, timeout, [this] { return m_waiting.empty() && m_realTime.empty(); });
}

MMRESULT VirtualInput::Open(InputSink& sink)
{
    std::lock_guard lock(m_mutex);
    if (m_unlisted)
        return MMSYSERR_BADDEVICEID;
    if (m_sink != nullptr)
        return MMSYSERR_ALLOCATED;
    // Only the address is kept: the sink must live until Close.
    m_sink = &sink;
    return MMSYSERR_NOERROR;
}

void VirtualInput::Close()
{
    std::lock_guard lock(m_mutex);
    m_sink = nullptr;
    // Bytes not yet sent belong to this opening; left queued, they would reach the next sink.
    m_waiting.clear();
    m_realTime.clear();
    m_changed.notify_all();
}

// m_sink stays set, so the port still counts as open until its OpenPort closes it, but nothing
// more reaches the sink.
void VirtualInput::Unlist()
{
    std::lock_guard lock(m_mutex);
    m_unlisted = true;
    m_waiting.clear();
    m_realTime.clear();
    m_changed.notify_all();
}

// Sends each byte when its time on the wire has passed. With byte time T and three bytes queued on
// an idle wire at 0, they are due at T, 2T and 3T; if the thread wakes late, at 2.5T, the first
// two go out in one OnBytes call and the third still at 3T.
void VirtualInput::WireLoop()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(m_mutex);
    Clock::time_point nextByteDone = Clock::now();
    std::vector<unsigned char> due;
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_waiting.empty() || !m_realTime.empty(); });
        if (m_stopping)
            return;
        if (m_din) {
            // An idle wire starts with the byte just queued; a busy one keeps its rhythm.
            if (nextByteDone < Clock::now())
                nextByteDone = Clock::now() + DinByteTime;
            // Only stopping cuts this wait short; a byte queued meanwhile must not speed up the
            // wire.
            if (m_changed.wait_until(lock, nextByteDone, [this] { return m_stopping; }))
                return;
        }
        due.clear();
        while ((!m_realTime.empty() || !m_waiting.empty()) && (!m_din || nextByteDone <= Clock::now())) {
            // Chosen anew for each byte, so a waiting real-time byte goes out between two bytes of
            // a longer message.
            std::deque<unsigned char>& source = m_realTime.empty() ? m_waiting : m_realTime;
            due.push_back(source.front());
            source.pop_front();
            if (m_din)
                nextByteDone += DinByteTime;
        }
        // due is empty when Close or Unlist cleared the queues during the wait above.
        if (!due.empty() && m_sink != nullptr && !m_unlisted)
            m_sink->OnBytes(due.data(), due.size());
        m_changed.notify_all();
    }
}

// ---- output ----

class VirtualOutput::OpenPort final : public DriverOutput {
public:
    explicit OpenPort(std::shared_ptr<VirtualOutput> port) : m_port(std::move(port)) {}
    ~OpenPort() override { m_port->Close(); }
    MMRESULT Send(const unsigned char* bytes, std::size_t length) override { return m_port->Send(bytes, length); }
    void Abort() override { m_port->Abort(); }

private:
    std::shared_ptr<VirtualOutput> m_port;
};

VirtualOutput::VirtualOutput(std::string name, WORD technology) : m_name(std::move(name)), m_technology(technology) {}

VirtualOutput::~VirtualOutput() = default;

bool VirtualOutput::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

// Does not wait for a call in progress: a Send that has already copied the old receiver may still
// run it after this returns. Messages already in m_sent stay there.
void VirtualOutput::SetReceiver(Receiver receiver)
{
    std::lock_guard lock(m_mutex);
    m_receiver = std::move(receiver);
}

std::optional<MidiBytes> VirtualOutput::WaitForMessage(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, timeout, [this] { return !m_sent.empty(); }))
        return std::nullopt;
    MidiBytes message = std::move(m_sent.front());
    m_sent.pop_front();
    return message;
}

std::vector<MidiBytes> VirtualOutput::TakeMessages()
{
    std::lock_guard lock(m_mutex);
    std::vector<MidiBytes> messages(std::make_move_iterator(m_sent.begin()), std::make_move_iterator(m_sent.end()));
    m_sent.clear();
    return messages;
}

void VirtualOutput::SetDinWireRate(bool enabled)
{
    std::lock_guard lock(m_mutex);
    m_din = enabled;
}

void VirtualOutput::SetStalled(bool stalled)
{
    {
        std::lock_guard lock(m_mutex);
        m_stalled = stalled;
    }
    m_changed.notify_all();
}

MMRESULT VirtualOutput::Open()
{
    std::lock_guard lock(m_mutex);
    if (m_unlisted)
        return MMSYSERR_BADDEVICEID;
    if (m_open)
        return MMSYSERR_ALLOCATED;
    m_open = true;
    // An abort lasts until the port is opened again; without this line each later Send would
    // answer MMSYSERR_NODRIVER.
    m_aborted = false;
    return MMSYSERR_NOERROR;
}

void VirtualOutput::Close()
{
    std::lock_guard lock(m_mutex);
    m_open = false;
}

void VirtualOutput::Unlist()
{
    {
        std::lock_guard lock(m_mutex);
        m_unlisted = true;
    }
    m_changed.notify_all();
}

void VirtualOutput::Abort()
{
    {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
    }
    // Wakes a Send that waits for its wire slot or for the end of a stall.
    m_changed.notify_all();
}

MMRESULT VirtualOutput::Send(const unsigned char* bytes, std::size_t length)
{
    std::unique_lock lock(m_mutex);
    auto gone = [this] { return m_aborted || m_unlisted; };
    if (m_din) {
        // A message takes the wire for all its bytes, so 3 bytes take three byte times, and Send
        // returns no earlier than the end of that slot unless the port goes.
        const WireSchedule::Slot slot = m_schedule.Next(WireSchedule::Clock::now(), DinByteTime * static_cast<long>(length));
        m_changed.wait_until(lock, slot.end, gone);
    }
    m_changed.wait(lock, [&] { return !m_stalled || gone(); });
    // Both waits also end when the port is aborted or unlisted, so this check is what keeps a
    // message that was cut off from being delivered.
    if (gone())
        return MMSYSERR_NODRIVER;
    MidiBytes message(bytes, bytes + length);
    if (m_receiver) {
        // The copy lets the receiver run without the lock, so it may call this port, even
        // SetReceiver. The message goes to it alone and does not reach m_sent.
        Receiver receiver = m_receiver;
        lock.unlock();
        receiver(message);
        return MMSYSERR_NOERROR;
    }
    m_sent.push_back(std::move(message));
    lock.unlock();
    m_changed.notify_all();
    return MMSYSERR_NOERROR;
}

// ---- driver ----

VirtualDriver& VirtualDriver::Instance()
{
    static VirtualDriver driver;
    return driver;
}

void VirtualDriver::Add(const std::shared_ptr<VirtualInput>& port)
{
    std::lock_guard lock(m_mutex);
    m_inputs.push_back(port);
}

void VirtualDriver::Add(const std::shared_ptr<VirtualOutput>& port)
{
    std::lock_guard lock(m_mutex);
    m_outputs.push_back(port);
}

// Ids are positions in the list, so later ports move down: removing id 0 turns id 1 into 0. The
// port's mutex is taken while the driver's is held, so the two must not be taken in the other
// order.
void VirtualDriver::Remove(const VirtualInput& port)
{
    std::lock_guard lock(m_mutex);
    auto found = std::find_if(m_inputs.begin(), m_inputs.end(), [&](const auto& listed) { return listed.get() == &port; });
    if (found == m_inputs.end())
        return;
    (*found)->Unlist();
    m_inputs.erase(found);
}

void VirtualDriver::Remove(const VirtualOutput& port)
{
    std::lock_guard lock(m_mutex);
    auto found = std::find_if(m_outputs.begin(), m_outputs.end(), [&](const auto& listed) { return listed.get() == &port; });
    if (found == m_outputs.end())
        return;
    (*found)->Unlist();
    m_outputs.erase(found);
}

std::vector<PortDescription> VirtualDriver::ListInputs()
{
    std::lock_guard lock(m_mutex);
    std::vector<PortDescription> list;
    for (const auto& port : m_inputs)
        list.push_back(PortDescription{port->Name(), MOD_MIDIPORT});
    return list;
}

std::vector<PortDescription> VirtualDriver::ListOutputs()
{
    std::lock_guard lock(m_mutex);
    std::vector<PortDescription> list;
    for (const auto& port : m_outputs)
        list.push_back(PortDescription{port->Name(), port->Technology()});
    return list;
}

MMRESULT VirtualDriver::OpenInput(UINT id, InputSink& sink, std::unique_ptr<DriverInput>& port)
{
    std::shared_ptr<VirtualInput> input;
    {
        std::lock_guard lock(m_mutex);
        if (id >= m_inputs.size())
            return MMSYSERR_BADDEVICEID;
        input = m_inputs[id];
    }
    // The list lock is already released here. If Remove came in between, the shared pointer keeps
    // the port alive and its unlisted state makes Open answer MMSYSERR_BADDEVICEID.
    const MMRESULT result = input->Open(sink);
    if (result == MMSYSERR_NOERROR)
        port = std::make_unique<VirtualInput::OpenPort>(std::move(input));
    return result;
}

MMRESULT VirtualDriver::OpenOutput(UINT id, std::unique_ptr<DriverOutput>& port)
{
    std::shared_ptr<VirtualOutput> output;
    {
        std::lock_guard lock(m_mutex);
        if (id >= m_outputs.size())
            return MMSYSERR_BADDEVICEID;
        output = m_outputs[id];
    }
    const MMRESULT result = output->Open();
    // On failure the caller's pointer is left as it was.
    if (result == MMSYSERR_NOERROR)
        port = std::make_unique<VirtualOutput::OpenPort>(std::move(output));
    return result;
}

// ---- test fixture ----

VirtualPorts::VirtualPorts()
{
    SetCurrentDriver(&VirtualDriver::Instance());
    // Clears what an earlier test left behind and, if no hook was used before, installs the hooks.
    ResetTestHooks();
}

VirtualPorts::~VirtualPorts()
{
    // A port that is still open is unlisted here, not closed; its OpenPort keeps it alive. The
    // virtual driver stays the current one.
    for (const auto& port : m_inputs)
        VirtualDriver::Instance().Remove(*port);
    for (const auto& port : m_outputs)
        VirtualDriver::Instance().Remove(*port);
    ResetTestHooks();
}

VirtualInput& VirtualPorts::AddInput(std::string name)
{
    auto port = std::make_shared<VirtualInput>(std::move(name));
    VirtualDriver::Instance().Add(port);
    // The fixture's own share keeps the returned reference valid even after the driver has dropped
    // the port.
    m_inputs.push_back(port);
    return *port;
}

VirtualOutput& VirtualPorts::AddOutput(std::string name, WORD technology)
{
    auto port = std::make_shared<VirtualOutput>(std::move(name), technology);
    VirtualDriver::Instance().Add(port);
    m_outputs.push_back(port);
    return *port;
}

} // namespace winmm
