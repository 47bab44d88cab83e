#include "winmm/input_port.h"

#include "kernel/tick_clock.h"
#include "winmm/header_preparation.h"

namespace winmm {

namespace {
constexpr unsigned char SysExStop = 0xF7;
}

InputPort::InputPort(MidiInCallback callback, DWORD_PTR instance) : m_callback(callback), m_instance(instance) {}

InputPort::~InputPort()
{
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
    m_system.Post([this] { RunCallbacks({Callback{MIM_OPEN, 0, 0}}); });
}

MMRESULT InputPort::Start()
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return MMSYSERR_INVALHANDLE;
    if (m_started)
        return MMSYSERR_NOERROR;
    m_started = true;
    ++m_run;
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
        m_parser.Reset();
        m_droppingSysEx = false;
        std::vector<Callback> handedBack;
        for (MIDIHDR* header : m_buffers) {
            header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
            handedBack.push_back(Callback{MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header), now});
        }
        m_buffers.clear();
        m_system.Post([this, handedBack = std::move(handedBack)] { RunCallbacks(handedBack); });
    }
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
        if (!m_buffers.empty())
            return MIDIERR_STILLPLAYING;
        m_closed = true;
        m_started = false;
    }
    m_driverPort.reset();
    m_system.Post([this] { RunCallbacks({Callback{MIM_CLOSE, 0, 0}}); });
    m_system.Stop();
    return MMSYSERR_NOERROR;
}

void InputPort::OnBytes(const unsigned char* bytes, std::size_t length)
{
    const DWORD arrival = GetTickCount();
    std::uint64_t run = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_started)
            return;
        run = m_run;
    }
    m_system.Post([this, run, arrival, copy = std::vector<unsigned char>(bytes, bytes + length)] {
        Parse(copy, run, arrival);
    });
}

void InputPort::Parse(const std::vector<unsigned char>& bytes, std::uint64_t run, DWORD arrival)
{
    std::vector<Callback> callbacks;
    {
        std::lock_guard lock(m_mutex);
        if (!m_started || m_run != run)
            return;
        m_eventTick = TimeSinceStart(arrival);
        for (unsigned char byte : bytes)
            m_parser.Feed(byte, *this);
        callbacks.swap(m_collected);
    }
    RunCallbacks(callbacks);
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

void InputPort::SysExByte(unsigned char byte)
{
    if (!m_droppingSysEx && m_buffers.empty())
        m_droppingSysEx = true; // the rest of this message has nowhere to go
    if (m_droppingSysEx)
        return;
    MIDIHDR& header = *m_buffers.front();
    header.lpData[header.dwBytesRecorded++] = static_cast<char>(byte);
    if (header.dwBytesRecorded == header.dwBufferLength && byte != SysExStop)
        HandBackFront(MIM_LONGDATA);
}

void InputPort::SysExEnd()
{
    if (!m_droppingSysEx && !m_buffers.empty() && m_buffers.front()->dwBytesRecorded > 0)
        HandBackFront(MIM_LONGDATA);
    m_droppingSysEx = false;
}

void InputPort::SysExBroken()
{
    if (!m_droppingSysEx && !m_buffers.empty() && m_buffers.front()->dwBytesRecorded > 0)
        HandBackFront(MIM_LONGERROR);
    m_droppingSysEx = false;
}

void InputPort::HandBackFront(UINT message)
{
    MIDIHDR* header = m_buffers.front();
    m_buffers.pop_front();
    header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    m_collected.push_back(Callback{message, reinterpret_cast<DWORD_PTR>(header), m_eventTick});
}

} // namespace winmm
