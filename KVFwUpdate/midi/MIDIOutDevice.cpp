#include "midi/MIDIOutDevice.h"

#include "midi/MIDIExceptions.h"
#include "winmm/midi_api.h"

#include <algorithm>
#include <chrono>
#include <memory>

using midi::CMIDIOutBuffer;

namespace {
// A byte's time on a DIN cable at 31,250 baud: the slowest pace a port sends at.
constexpr std::chrono::microseconds DinByteTime{320};
// Room for scheduling on a loaded machine, beyond the wire time of what is still to go out.
constexpr std::chrono::milliseconds DrainMargin{1000};
// How long WaitUntilSent leaves its caller's window unserved at most.
constexpr std::chrono::milliseconds ServeInterval{5};

std::chrono::steady_clock::time_point DrainDeadline(DWORD bytesInSystem)
{
    return std::chrono::steady_clock::now() + DinByteTime * static_cast<long>(bytesInSystem) + DrainMargin;
}
} // namespace

CMIDIOutDevice::CMIDIOutDevice() : m_state(Closed)
{
    InitializeCriticalSection(&m_stateLock);
    m_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_sentEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (m_event == nullptr || m_sentEvent == nullptr) {
        CloseHandle(m_event);
        CloseHandle(m_sentEvent);
        DeleteCriticalSection(&m_stateLock);
        throw midi::CMIDIOutEventFailure();
    }
}

CMIDIOutDevice::~CMIDIOutDevice()
{
    if (m_state == Opened)
        Close();
    CloseHandle(m_event);
    CloseHandle(m_sentEvent);
    DeleteCriticalSection(&m_stateLock);
}

void CMIDIOutDevice::Open(UINT deviceId)
{
    if (m_state == Opened)
        Close();
    const MMRESULT result = midiOutOpen(&m_handle, deviceId, reinterpret_cast<DWORD_PTR>(&OutputCallback),
                                        reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (result != MMSYSERR_NOERROR)
        throw midi::CMIDIOutException(result);
    m_messagesInSystem = 0;
    m_bytesInSystem = 0;
    m_callbackHandle = m_handle;
    ResetEvent(m_event);
    SetState(Opened);
    if (!m_worker.Start(&BufferWorker, this)) {
        SetState(Closed);
        midiOutClose(m_handle);
        throw midi::CMIDIOutException(MMSYSERR_NOMEM);
    }
}

void CMIDIOutDevice::Close()
{
    if (m_state != Opened)
        return;
    SetState(Closed);
    SetEvent(m_event);
    m_worker.WaitForEnd();
    if (WaitUntilEverythingCameBack()) {
        m_queue.RetireAll();
    } else {
        // Sent in order, so the system holds the newest ones.
        m_callbackHandle = nullptr;
        m_queue.RetireAllButNewest(m_messagesInSystem.load());
    }
    midiOutClose(m_handle);
    m_callbackHandle = nullptr;
}

void CMIDIOutDevice::SendShortMessage(DWORD message)
{
    MMRESULT result = MMSYSERR_NOERROR;
    {
        // Held across the system call, so Close cannot close the handle in the middle of it.
        kernel::CriticalSectionLock lock(m_stateLock);
        if (m_state != Opened)
            return;
        result = midiOutShortMsg(m_handle, message);
    }
    if (result != MMSYSERR_NOERROR)
        throw midi::CMIDIOutException(result);
}

void CMIDIOutDevice::SendLongMessage(const char* bytes, DWORD length)
{
    if (m_state != Opened)
        return;
    std::unique_ptr<midi::CMIDIBufferQueue<CMIDIOutBuffer>::Reservation> place;
    std::unique_ptr<CMIDIOutBuffer> record;
    try {
        place = std::make_unique<midi::CMIDIBufferQueue<CMIDIOutBuffer>::Reservation>();
        record = std::make_unique<CMIDIOutBuffer>(m_handle, bytes, length);
    } catch (const std::bad_alloc&) {
        throw midi::CMIDIOutMemFailure();
    }
    // Counted before the hand-over: the system may report the message sent before Send returns.
    m_messagesInSystem += 1;
    m_bytesInSystem += length;
    try {
        record->Send();
    } catch (const midi::CMIDIOutException&) {
        // No callback comes for a refused message, and Close would go on waiting for it.
        m_messagesInSystem -= 1;
        m_bytesInSystem -= length;
        throw;
    }
    m_queue.Push(std::move(*place), record.release());
}

void CMIDIOutDevice::OutputCallback(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    auto* device = reinterpret_cast<CMIDIOutDevice*>(instance);
    if (message != MOM_DONE || handle != device->m_callbackHandle.load())
        return;
    device->m_bytesInSystem -= reinterpret_cast<const MIDIHDR*>(param1)->dwBufferLength;
    device->m_messagesInSystem -= 1;
    SetEvent(device->m_event);
    SetEvent(device->m_sentEvent);
}

UINT CMIDIOutDevice::BufferWorker(LPVOID param)
{
    auto* device = static_cast<CMIDIOutDevice*>(param);
    while (device->m_state == Opened) {
        WaitForSingleObject(device->m_event, INFINITE);
        if (device->m_state != Opened)
            break;
        device->m_queue.RetireFront();
    }
    return 0;
}

bool CMIDIOutDevice::WaitUntilSent(const std::function<void()>& whileWaiting)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = DrainDeadline(m_bytesInSystem.load());
    while (m_state == Opened && m_messagesInSystem > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        whileWaiting();
        WaitForSingleObject(m_sentEvent, static_cast<DWORD>(std::min(left, ServeInterval).count()) + 1);
    }
    return m_messagesInSystem == 0;
}

bool CMIDIOutDevice::WaitUntilEverythingCameBack()
{
    using Clock = std::chrono::steady_clock;
    // The worker has ended, so the callback's signals now wake this wait.
    auto waitUntil = [this](Clock::time_point deadline) {
        while (m_messagesInSystem > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            WaitForSingleObject(m_event, static_cast<DWORD>(left.count()) + 1);
        }
        return true;
    };
    if (waitUntil(DrainDeadline(m_bytesInSystem.load())))
        return true;
    // A port that does not finish in that time hangs or has gone: take the messages back. A reset
    // hands them back at once; one that does not within the margin was refused.
    midiOutReset(m_handle);
    return waitUntil(Clock::now() + DrainMargin);
}

void CMIDIOutDevice::SetState(State state)
{
    kernel::CriticalSectionLock lock(m_stateLock);
    m_state = state;
}
