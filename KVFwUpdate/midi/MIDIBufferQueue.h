#pragma once
// The locked first-in, first-out queue of buffer records that each MIDI device keeps while the
// system holds (or has handed back) their buffers. Releasing a record is deleting it: its
// destructor undoes the header's preparation. The lock is held for the whole of each operation,
// releases included; it knows nothing of whether the system still holds a record (the device's
// calling order sees to that).

#include "kernel/critical_section.h"

#include <list>
#include <memory>

namespace midi {

template <class Record>
class CMIDIBufferQueue {
public:
    // Room for one record at the back, taken before the record is handed to the system, so that
    // appending it afterwards cannot fail. May throw std::bad_alloc.
    class Reservation {
    public:
        Reservation() : m_node(1) {}

    private:
        friend class CMIDIBufferQueue;
        std::list<std::unique_ptr<Record>> m_node;
    };

    CMIDIBufferQueue() { InitializeCriticalSection(&m_lock); }
    ~CMIDIBufferQueue()
    {
        RetireAll();
        DeleteCriticalSection(&m_lock);
    }
    CMIDIBufferQueue(const CMIDIBufferQueue&) = delete;
    CMIDIBufferQueue& operator=(const CMIDIBufferQueue&) = delete;

    // Appends record and owns it. When the queue cannot grow, std::bad_alloc passes on and the
    // caller still owns the record. UI thread.
    void Push(Record* record)
    {
        Reservation place;
        Push(std::move(place), record);
    }

    // Appends record in the room reserved for it; never fails. UI thread.
    void Push(Reservation&& place, Record* record) noexcept
    {
        place.m_node.front().reset(record);
        kernel::CriticalSectionLock lock(m_lock);
        m_records.splice(m_records.end(), place.m_node);
    }

    // Releases the oldest record; nothing on an empty queue. The device's worker thread.
    void RetireFront()
    {
        kernel::CriticalSectionLock lock(m_lock);
        if (!m_records.empty())
            m_records.pop_front();
    }

    // Hands the oldest record's buffer to the system again with handBack(record) and moves the
    // record to the back, in step with the system's own order; a record that handBack cannot hand
    // over (it answers false) is released. Nothing on an empty queue. The device's worker thread,
    // once the system has given that buffer back.
    template <class HandBack>
    void RecycleFront(HandBack&& handBack)
    {
        kernel::CriticalSectionLock lock(m_lock);
        if (m_records.empty())
            return;
        if (handBack(*m_records.front()))
            m_records.splice(m_records.end(), m_records, m_records.begin());
        else
            m_records.pop_front();
    }

    // Releases every record but the newest `held`, which are given up unreleased: the system still
    // holds their buffers and may write to them at any time, so their memory stays allocated for
    // good. UI thread, when the system will not give those back.
    void RetireAllButNewest(std::size_t held)
    {
        kernel::CriticalSectionLock lock(m_lock);
        for (; held > 0 && !m_records.empty(); --held) {
            static_cast<void>(m_records.back().release());
            m_records.pop_back();
        }
        while (!m_records.empty())
            m_records.pop_front();
    }

    // Releases every record, oldest first. UI thread, once the system holds none of them.
    void RetireAll()
    {
        kernel::CriticalSectionLock lock(m_lock);
        while (!m_records.empty())
            m_records.pop_front();
    }

private:
    std::list<std::unique_ptr<Record>> m_records; // front: pushed earliest
    CRITICAL_SECTION m_lock;
};

} // namespace midi
