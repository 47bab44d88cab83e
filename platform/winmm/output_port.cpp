/*
 * Callers queue work under m_mutex, and the sending thread takes it out and passes it to the
 * driver with the mutex released, so callers can queue, reset or close during a slow Send. The
 * single condition variable m_changed signals every change of state, hence notify_all throughout.
 * Callbacks do not run on the caller's or the sender's thread but are posted to m_system. A port
 * goes through Open, Opened and Close in that order; m_closed, once set, stays set.
 */
#include "winmm/output_port.h"

#include "winmm/header_preparation.h"

#include <utility>

namespace winmm {

namespace {
// Room for scheduling on a loaded machine, beyond the wire time itself.
constexpr std::chrono::milliseconds DrainMargin{1000};
}

OutputPort::OutputPort(MidiOutCallback callback, DWORD_PTR instance) : m_callback(callback), m_instance(instance) {}

// Also runs for a port whose Open failed or that Close has already shut, hence the checks for a
// null driver port and an unjoinable thread. Unlike Close, it does not wait for the queue to
// drain.
OutputPort::~OutputPort()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
    if (m_driverPort != nullptr)
        m_driverPort->Abort();
    if (m_sender.joinable())
        m_sender.join();
    m_driverPort.reset();
    m_system.Stop();
}

MMRESULT OutputPort::Open(UINT deviceId) { return CurrentDriver().OpenOutput(deviceId, m_driverPort); }

void OutputPort::Opened(HMIDIOUT handle)
{
    {
        std::lock_guard lock(m_mutex);
        m_handle = handle;
    }
    // Posted before the sender starts, so MOM_OPEN comes ahead of the MOM_DONE of anything it
    // sends.
    m_system.Post([this, handle] { m_callback(handle, MOM_OPEN, m_instance, 0, 0); });
    m_sender = std::thread([this] { SendLoop(); });
}

MMRESULT OutputPort::ShortMsg(const unsigned char* bytes, std::size_t length)
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return MMSYSERR_INVALHANDLE;
    auto message = std::make_shared<ShortMessage>();
    message->bytes.assign(bytes, bytes + length);
    m_shortMessages.push_back(message);
    m_changed.notify_all();
    // The limit is worked out once, with this message already in the queue and so counted.
    if (m_changed.wait_for(lock, ShortLimit(), [&] { return message->done; }))
        return message->result;
    // Not taken by then: the port hangs. One the sender took already is left to it.
    std::erase(m_shortMessages, message);
    return MIDIERR_NOTREADY;
}

MMRESULT OutputPort::LongMsg(MIDIHDR& header)
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return MMSYSERR_INVALHANDLE;
    if ((header.dwFlags & MHDR_PREPARED) == 0)
        return MIDIERR_UNPREPARED;
    if ((header.dwFlags & MHDR_INQUEUE) != 0)
        return MIDIERR_STILLPLAYING;
    const std::size_t length = header.dwBufferLength;
    // With 1000 bytes pending, 24 more fit and 25 have to wait. Closing or a lost message also
    // ends the wait, so that the caller gets its answer at once.
    auto hasRoom = [&] {
        return m_closed || m_lostLongMessage != MMSYSERR_NOERROR || m_pending.empty() ||
               m_pendingBytes + length <= OutputQueueCapacity;
    };
    if (!m_changed.wait_for(lock, DrainLimit(), hasRoom))
        return MIDIERR_NOTREADY;
    if (m_closed)
        return MMSYSERR_INVALHANDLE;
    // Taking the error clears it, so one loss is reported once. This header is not queued and its
    // flags stay as they were; the caller may pass it again.
    if (m_lostLongMessage != MMSYSERR_NOERROR)
        return std::exchange(m_lostLongMessage, MMSYSERR_NOERROR);
    header.dwFlags = (header.dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    // The id tells this entry from a later one with the same header, which a reset makes possible.
    m_pending.push_back(Pending{&header, m_nextId++});
    m_pendingBytes += length;
    m_changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT OutputPort::Prepare(MIDIHDR& header)
{
    std::lock_guard lock(m_mutex);
    return m_closed ? MMSYSERR_INVALHANDLE : MarkPrepared(header);
}

MMRESULT OutputPort::Unprepare(MIDIHDR& header)
{
    std::lock_guard lock(m_mutex);
    return m_closed ? MMSYSERR_INVALHANDLE : MarkUnprepared(header);
}

MMRESULT OutputPort::Reset()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return MMSYSERR_INVALHANDLE;
        // A message the driver is still sending comes back too; the sender reads only its own copy.
        while (!m_pending.empty()) {
            HandBack(m_pending.front().header);
            m_pending.pop_front();
        }
        m_pendingBytes = 0;
        m_frontInTransit = false;
    }
    m_changed.notify_all();
    // Called without the mutex: a callback that calls into this port needs it, and waiting for
    // that callback while holding it would deadlock.
    m_system.Flush();
    return MMSYSERR_NOERROR;
}

MMRESULT OutputPort::Close()
{
    if (m_system.IsCurrent())
        return MMSYSERR_ERROR; // a port cannot wait for its own callbacks to end
    {
        std::unique_lock lock(m_mutex);
        if (m_closed)
            return MMSYSERR_INVALHANDLE;
        // On a timeout nothing has changed: the port stays open and Close may be called again, for
        // instance after a reset.
        if (!m_changed.wait_for(lock, DrainLimit(), [this] { return m_pending.empty(); }))
            return MIDIERR_STILLPLAYING;
        m_closed = true;
    }
    m_changed.notify_all();
    // The sender may still hang in a send of a message that a reset handed back.
    m_driverPort->Abort();
    // The sender uses m_driverPort without the mutex, so it must have ended before the port is
    // destroyed.
    m_sender.join();
    m_driverPort.reset();
    {
        std::lock_guard lock(m_mutex);
        // Nobody will send these any more; their callers still wait in ShortMsg and would
        // otherwise sit out their time limit.
        for (const auto& message : m_shortMessages) {
            message->result = MMSYSERR_INVALHANDLE;
            message->done = true;
        }
        m_shortMessages.clear();
    }
    m_changed.notify_all();
    // The sender has ended and calls on a closed port are refused, so no MOM_DONE can be posted
    // after MOM_CLOSE.
    m_system.Post([this, handle = m_handle] { m_callback(handle, MOM_CLOSE, m_instance, 0, 0); });
    m_system.Stop();
    return MMSYSERR_NOERROR;
}

void OutputPort::FlushCallbacks()
{
    {
        std::unique_lock lock(m_mutex);
        // This wait has no time limit; a reset or a close also ends it.
        m_changed.wait(lock, [this] { return m_closed || m_pending.empty(); });
    }
    m_system.Flush();
}

void OutputPort::SendLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] {
            return m_closed || !m_shortMessages.empty() || (!m_pending.empty() && !m_frontInTransit);
        });
        if (m_closed)
            return;
        // Short messages overtake long ones between sends, not within one: a long message already
        // with the driver is finished first.
        if (!m_shortMessages.empty())
            SendShort(lock);
        else
            SendLong(lock);
    }
}

void OutputPort::SendShort(std::unique_lock<std::mutex>& lock)
{
    // This reference keeps the message alive if its caller gives up while the driver is sending.
    std::shared_ptr<ShortMessage> message = m_shortMessages.front();
    m_shortMessages.pop_front();
    m_bytesInTransit = message->bytes.size();
    lock.unlock();
    const MMRESULT result = m_driverPort->Send(message->bytes.data(), message->bytes.size());
    lock.lock();
    m_bytesInTransit = 0;
    message->result = result;
    message->done = true;
    m_changed.notify_all();
}

void OutputPort::SendLong(std::unique_lock<std::mutex>& lock)
{
    const Pending sending = m_pending.front();
    m_frontInTransit = true;
    // Copied under the mutex, because a reset during Send may return the header to its owner, who
    // is then free to reuse the memory.
    const std::vector<unsigned char> bytes(sending.header->lpData, sending.header->lpData + sending.header->dwBufferLength);
    m_bytesInTransit = bytes.size();
    lock.unlock();
    // A port that can no longer send (it vanished) loses the message. It still comes back as
    // done, as the system is through with it, and the next LongMsg reports the loss.
    const MMRESULT result = m_driverPort->Send(bytes.data(), bytes.size());
    lock.lock();
    m_bytesInTransit = 0;
    // If a reset returned id 4 and the same header was queued again as id 5, comparing headers
    // would hand back 5 unsent; comparing ids leaves it in the queue.
    if (!m_pending.empty() && m_pending.front().id == sending.id) { // not handed back by a reset meanwhile
        if (result != MMSYSERR_NOERROR && m_lostLongMessage == MMSYSERR_NOERROR)
            m_lostLongMessage = result;
        HandBack(sending.header);
        // Uses the size of the copy: the header is already handed back, and its owner may have
        // changed dwBufferLength.
        m_pendingBytes -= bytes.size();
        m_pending.pop_front();
        m_frontInTransit = false;
    }
    m_changed.notify_all();
}

void OutputPort::HandBack(MIDIHDR* header)
{
    // The flags change before the post, so the callback finds the header done and may queue it
    // again.
    header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    m_system.Post([this, handle = m_handle, header] {
        m_callback(handle, MOM_DONE, m_instance, reinterpret_cast<DWORD_PTR>(header), 0);
    });
}

std::chrono::steady_clock::duration OutputPort::DrainLimit() const
{
    // 1000 pending bytes take 320 ms on the wire, so the limit is 1.32 s.
    return DinByteTime * static_cast<long>(m_pendingBytes) + DrainMargin;
}

std::chrono::steady_clock::duration OutputPort::ShortLimit() const
{
    // Counts three bytes, the longest short message, for each one queued. Waiting long messages
    // are left out, since short ones go ahead of them; one being sent counts in full.
    return DinByteTime * static_cast<long>(m_bytesInTransit + 3 * m_shortMessages.size()) + DrainMargin;
}

} // namespace winmm
