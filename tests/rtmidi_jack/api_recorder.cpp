/*
 * Turns MIDI API callbacks into records that a test can wait for. The static callbacks find their
 * recorder through the instance value given at open and pass one record to Record, which stores it
 * under the mutex and wakes the waiters. The instance is a plain pointer, so a recorder must
 * outlive the port opened with it.
 */
#include "api_recorder.h"

#include <algorithm>
#include <thread>

DWORD_PTR ApiRecorder::InputCallback() { return reinterpret_cast<DWORD_PTR>(&ApiRecorder::OnInput); }
DWORD_PTR ApiRecorder::OutputCallback() { return reinterpret_cast<DWORD_PTR>(&ApiRecorder::OnOutput); }

std::vector<CallbackRecord> ApiRecorder::WaitFor(std::vector<UINT> messages, std::size_t count,
                                                 std::chrono::milliseconds timeout)
{
    // Reads m_records without locking, so it may run only while the lock below is held, as it is
    // inside wait_for's condition.
    auto matching = [&] {
        std::vector<CallbackRecord> found;
        for (const CallbackRecord& record : m_records)
            if (std::find(messages.begin(), messages.end(), record.message) != messages.end())
                found.push_back(record);
        return found;
    };
    std::unique_lock lock(m_mutex);
    // The outcome of the wait is ignored: after a time-out the caller gets the records that did
    // come and has to check their number. Records are never removed, so `count` is a total since
    // the recorder was made.
    m_recorded.wait_for(lock, timeout, [&] { return matching().size() >= count; });
    return matching();
}

void ApiRecorder::OnInput(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    CallbackRecord record{message, param1, {}};
    if (message == MIM_LONGDATA || message == MIM_LONGERROR) {
        const auto* header = reinterpret_cast<const MIDIHDR*>(param1);
        // The bytes are copied during the callback because the buffer belongs to the test, which
        // may reuse it later.
        record.bytes.assign(header->lpData, header->lpData + header->dwBytesRecorded);
    }
    reinterpret_cast<ApiRecorder*>(instance)->Record(std::move(record));
}

void ApiRecorder::OnOutput(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    reinterpret_cast<ApiRecorder*>(instance)->Record(CallbackRecord{message, param1, {}});
}

std::size_t ApiRecorder::ActiveSensingCount()
{
    std::lock_guard lock(m_mutex);
    return m_activeSensing;
}

void ApiRecorder::Record(CallbackRecord record)
{
    {
        std::lock_guard lock(m_mutex);
        if (record.message == MIM_DATA && record.param1 == 0xFE)
            ++m_activeSensing;
        else
            m_records.push_back(std::move(record));
    }
    // Notified after the lock is released, so a woken waiter does not run straight into a held
    // mutex.
    m_recorded.notify_all();
}

bool RetryUntil(const std::function<void()>& attempt, const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The time is checked before each attempt, so a time-out of zero returns false without trying.
    while (std::chrono::steady_clock::now() < deadline) {
        attempt();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done())
            return true;
    }
    return false;
}
