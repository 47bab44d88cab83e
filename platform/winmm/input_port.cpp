/*
 * Takes raw bytes on the driver's thread and turns them into callbacks on the port's system
 * thread. OnBytes only stamps and stores a delivery; ParseArrived later feeds it to the parser
 * under m_mutex, whose events fill the queued buffers and collect callbacks, and RunCallbacks runs
 * these with the mutex released. Buffers enter through AddBuffer and leave when full, at the end
 * of a message, when it breaks off, or through Reset, which has to empty the queue before Close
 * succeeds.
 */
#include "winmm/input_port.h"

#include "kernel/kernel_object.h"
#include "kernel/tick_clock.h"
#include "winmm/header_preparation.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace winmm {

namespace {
constexpr unsigned char SysExStop = 0xF7;
}

namespace {
// Room that both sides of the delivery storage start with, so that ordinary traffic (a message
// or a few between two parses) never grows them on the driver's thread.
constexpr std::size_t InitialBytes = 4096;
constexpr std::size_t InitialArrivals = 64;
// Buffers handed back in one task before the wake-ups held for them are delivered.
constexpr std::size_t BuffersPerWake = 32;
} // namespace

InputPort::InputPort(MidiInCallback callback, DWORD_PTR instance) : m_callback(callback), m_instance(instance)
{
    for (std::vector<unsigned char>* bytes : {&m_arrivedBytes, &m_parsingBytes})
        bytes->reserve(InitialBytes);
    for (std::vector<Arrival>* arrivals : {&m_arrivals, &m_parsingArrivals})
        arrivals->reserve(InitialArrivals);
}

InputPort::~InputPort()
{
    // The driver port goes first, so the source of deliveries is gone before the thread that
    // parses them stops.
    m_driverPort.reset();
    m_system.Stop();
}

MMRESULT InputPort::Open(UINT deviceId) { return CurrentDriver().OpenInput(deviceId, *this, m_driverPort); }

void InputPort::Opened(HMIDIIN handle)
{
    {
        std::lock_guard lock(m_mutex);
        m_handle = handle;
    }
    // Posted after the handle is stored, because RunCallbacks reads m_handle when it runs.
    m_system.Post([this] { RunCallbacks({Callback{MIM_OPEN, 0, 0}}); });
}

MMRESULT InputPort::Start()
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return MMSYSERR_INVALHANDLE;
    // A second start changes nothing: the time base and the run number stay as they are.
    if (m_started)
        return MMSYSERR_NOERROR;
    m_started = true;
    // The first run is 1, which leaves 0 in m_liveRun free to mean "not started". Bytes stored in
    // run 1 and parsed after a Reset and a new Start meet m_run 2 and are skipped.
    ++m_run;
    m_liveRun.store(m_run);
    m_startTick = GetTickCount();
    m_parser.Reset();
    m_droppingSysEx = false;
    return MMSYSERR_NOERROR;
}

MMRESULT InputPort::Reset()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return MMSYSERR_INVALHANDLE;
        const DWORD now = TimeSinceStart(GetTickCount());
        m_started = false;
        m_liveRun.store(0);
        m_parser.Reset();
        m_droppingSysEx = false;
        std::vector<Callback> handedBack;
        // Each held buffer comes back as MIM_LONGDATA, even an empty one; dwBytesRecorded tells
        // how much of it is filled.
        for (MIDIHDR* header : m_buffers) {
            header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
            handedBack.push_back(Callback{MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header), now});
        }
        m_buffers.clear();
        m_system.Post([this, handedBack = std::move(handedBack)] { RunCallbacks(handedBack); });
    }
    // Outside the lock, since the callbacks waited for take m_mutex themselves to read the handle;
    // flushing with it held would deadlock.
    m_system.Flush();
    return MMSYSERR_NOERROR;
}

MMRESULT InputPort::Prepare(MIDIHDR& header)
{
    std::lock_guard lock(m_mutex);
    return m_closed ? MMSYSERR_INVALHANDLE : MarkPrepared(header);
}

MMRESULT InputPort::Unprepare(MIDIHDR& header)
{
    std::lock_guard lock(m_mutex);
    return m_closed ? MMSYSERR_INVALHANDLE : MarkUnprepared(header);
}

MMRESULT InputPort::AddBuffer(MIDIHDR& header)
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return MMSYSERR_INVALHANDLE;
    if ((header.dwFlags & MHDR_PREPARED) == 0)
        return MIDIERR_UNPREPARED;
    if ((header.dwFlags & MHDR_INQUEUE) != 0)
        return MIDIERR_STILLPLAYING;
    header.dwFlags = (header.dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    header.dwBytesRecorded = 0;
    // Only the pointer is kept, so the header and its data must stay in place until the buffer is
    // handed back.
    m_buffers.push_back(&header);
    return MMSYSERR_NOERROR;
}

MMRESULT InputPort::Close()
{
    if (m_system.IsCurrent())
        return MMSYSERR_ERROR; // a port cannot wait for its own callbacks to end
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return MMSYSERR_INVALHANDLE;
        // Checked before anything changes, so a refused Close leaves the port running.
        if (!m_buffers.empty())
            return MIDIERR_STILLPLAYING;
        m_closed = true;
        m_started = false;
        m_liveRun.store(0);
    }
    m_driverPort.reset();
    // Queued behind any parse already posted; such a parse finds m_started false and feeds
    // nothing.
    m_system.Post([this] { RunCallbacks({Callback{MIM_CLOSE, 0, 0}}); });
    m_system.Stop();
    return MMSYSERR_NOERROR;
}

void InputPort::OnBytes(const unsigned char* bytes, std::size_t length)
{
    // Taken on arrival, so that waiting for the system thread does not shift the time the callback
    // reports.
    const DWORD arrival = GetTickCount();
    const std::uint64_t run = m_liveRun.load();
    if (run == 0)
        return;
    bool post = false;
    {
        std::lock_guard lock(m_arrivalMutex);
        m_arrivedBytes.insert(m_arrivedBytes.end(), bytes, bytes + length);
        // Records where the delivery ends in the shared storage: deliveries of 3 and 5 bytes get
        // the ends 3 and 8, and the second is read from [3, 8).
        m_arrivals.push_back(Arrival{run, arrival, m_arrivedBytes.size()});
        // Only the first delivery since the last swap posts a task. ParseArrived clears the flag
        // under the same lock as it swaps, so a delivery is either in the swapped batch or posts a
        // new task.
        post = !std::exchange(m_parsePosted, true);
    }
    if (post)
        m_system.Post([this] { ParseArrived(); });
}

void InputPort::ParseArrived()
{
    {
        std::lock_guard lock(m_arrivalMutex);
        // The parsing vectors were cleared after the previous task but keep their capacity, so the
        // swap gives the driver's thread empty storage that is already grown.
        m_parsingBytes.swap(m_arrivedBytes);
        m_parsingArrivals.swap(m_arrivals);
        m_parsePosted = false;
    }
    std::size_t begin = 0;
    std::size_t handedBackUnwoken = 0;
    for (const Arrival& arrival : m_parsingArrivals) {
        {
            std::lock_guard lock(m_mutex);
            if (m_started && m_run == arrival.run) {
                // The unsigned difference survives a wrap of the tick count: a start at 0xFFFFFFF0
                // and an arrival at 0x10 give 32 ms.
                m_eventTick = TimeSinceStart(arrival.tick);
                m_parser.Feed(m_parsingBytes.data() + begin, arrival.end - begin, *this);
            }
            // Moves the collected callbacks out of the lock's reach. A callback may call AddBuffer
            // on this port, which locks m_mutex, and that mutex is not recursive.
            m_running.swap(m_collected);
        }
        begin = arrival.end;
        RunCallbacks(m_running);
        // The wake-ups this task's callbacks cause wait for its end; a flood of deliveries lets the
        // receiver's worker run now and then, so that it can give the buffers back meanwhile.
        handedBackUnwoken += static_cast<std::size_t>(std::count_if(m_running.begin(), m_running.end(), [](const Callback& callback) {
            return callback.message == MIM_LONGDATA || callback.message == MIM_LONGERROR;
        }));
        if (handedBackUnwoken >= BuffersPerWake) {
            kernel::BatchedWakes::WakeHeld();
            handedBackUnwoken = 0;
        }
        m_running.clear();
    }
    m_parsingBytes.clear();
    m_parsingArrivals.clear();
}

void InputPort::RunCallbacks(const std::vector<Callback>& callbacks)
{
    HMIDIIN handle = nullptr;
    {
        std::lock_guard lock(m_mutex);
        handle = m_handle;
    }
    // One callback that throws leaves the others of the batch to run: a buffer among them still
    // comes back.
    for (const Callback& callback : callbacks)
        RunCallback([&] { m_callback(handle, callback.message, m_instance, callback.param1, callback.param2); });
}

void InputPort::ShortMessage(DWORD message) { m_collected.push_back(Callback{MIM_DATA, message, m_eventTick}); }

void InputPort::InvalidShortMessage(DWORD message)
{
    m_collected.push_back(Callback{MIM_ERROR, message, m_eventTick});
}

void InputPort::SysExBegin() { m_droppingSysEx = false; }

// Spreads a message over as many buffers as it needs. Six bytes with buffers of four fill the
// first, which comes back at once, and put two in the next, which waits for SysExEnd. Without a
// second buffer the last two bytes are dropped, and a buffer added later is not used until the
// next message begins.
void InputPort::SysExBytes(const unsigned char* bytes, std::size_t length)
{
    while (length > 0) {
        if (!m_droppingSysEx && m_buffers.empty())
            m_droppingSysEx = true; // the rest of this message has nowhere to go
        if (m_droppingSysEx)
            return;
        MIDIHDR& header = *m_buffers.front();
        const std::size_t taken = std::min<std::size_t>(length, header.dwBufferLength - header.dwBytesRecorded);
        std::memcpy(header.lpData + header.dwBytesRecorded, bytes, taken);
        header.dwBytesRecorded += static_cast<DWORD>(taken);
        bytes += taken;
        length -= taken;
        // A buffer filled by the F7 itself comes back with SysExEnd.
        if (header.dwBytesRecorded == header.dwBufferLength && bytes[-1] != SysExStop)
            HandBackFront(MIM_LONGDATA);
    }
}

void InputPort::SysExEnd()
{
    // A front buffer with nothing recorded stays queued for the next message.
    if (!m_droppingSysEx && !m_buffers.empty() && m_buffers.front()->dwBytesRecorded > 0)
        HandBackFront(MIM_LONGDATA);
    m_droppingSysEx = false;
}

void InputPort::SysExBroken()
{
    // The part received before the break is still delivered, marked as an error by the message.
    if (!m_droppingSysEx && !m_buffers.empty() && m_buffers.front()->dwBytesRecorded > 0)
        HandBackFront(MIM_LONGERROR);
    m_droppingSysEx = false;
}

// Needs a non-empty queue and m_mutex held. The flags change before the callback runs, so the
// receiver can unprepare the header or add it again from there.
void InputPort::HandBackFront(UINT message)
{
    MIDIHDR* header = m_buffers.front();
    m_buffers.pop_front();
    header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    m_collected.push_back(Callback{message, reinterpret_cast<DWORD_PTR>(header), m_eventTick});
}

} // namespace winmm
