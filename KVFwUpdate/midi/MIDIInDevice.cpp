#include "midi/MIDIInDevice.h"

#include "midi/MIDIExceptions.h"
#include "winmm/midi_api.h"

#include <memory>
#include <stdexcept>

namespace midi {

namespace {

constexpr UINT NoDevice = static_cast<UINT>(-1);
constexpr char InUseText[] = "The selected MIDI Input device already in use.\n"
                             "Please close the software that is using this device and try again.";

// A port held elsewhere answers ALLOCATED from our MIDI system and NOMEM from the Windows one.
bool MeansPortInUse(MMRESULT result) { return result == MMSYSERR_ALLOCATED || result == MMSYSERR_NOMEM; }

} // namespace

// The event is auto-reset and starts unsignalled, so one signal wakes the worker once. If it
// cannot be created, the lock is deleted by hand because the destructor will not run.
CMIDIInDevice::CMIDIInDevice(CMIDIReceiver* receiver) : m_deviceId(NoDevice), m_receiver(receiver), m_state(Closed)
{
    InitializeCriticalSection(&m_stateLock);
    m_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (m_event == nullptr) {
        DeleteCriticalSection(&m_stateLock);
        throw CMIDIInEventFailure();
    }
}

CMIDIInDevice::~CMIDIInDevice()
{
    try {
        Close();
    } catch (const CMIDIInException&) {
        // The port stays open with the system, which holds none of our buffers after the reset;
        // the records go with m_queue.
    }
    // The worker has ended by now even if Close threw, since Close stops it before trying to close
    // the port; nothing waits on the event any more.
    CloseHandle(m_event);
    DeleteCriticalSection(&m_stateLock);
}

void CMIDIInDevice::Open(UINT deviceId)
{
    // Needed before midiInOpen overwrites m_handle, or a port still open would be lost. If this
    // throws, the old port stays the current one.
    Close();
    // The device passes itself as instance data, which InputCallback turns back into a pointer.
    const MMRESULT result = midiInOpen(&m_handle, deviceId, reinterpret_cast<DWORD_PTR>(&InputCallback),
                                       reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (MeansPortInUse(result))
        throw std::runtime_error(InUseText);
    if (result != MMSYSERR_NOERROR)
        throw CMIDIInException(result);
    m_deviceId = deviceId;
    m_state = Opened;
}

void CMIDIInDevice::Close()
{
    // The sequence is fixed. Changing the state under the lock waits for a running delivery and
    // turns later ones away; then the worker ends, the reset takes the buffers back from the
    // system, and only then are their records released.
    if (m_state == Started) {
        {
            kernel::CriticalSectionLock lock(m_stateLock);
            m_state = Opened;
        }
        StopWorker();
        // Called without the lock: the reset returns unfilled buffers through the callback, which
        // takes that same lock in DeliverBuffer.
        midiInReset(m_handle);
        m_queue.RetireAll();
    }
    if (m_state == Opened) {
        // Also covers a port that was given buffers but not started; midiInClose refuses while
        // buffers are still queued.
        midiInReset(m_handle);
        const MMRESULT result = midiInClose(m_handle);
        if (result != MMSYSERR_NOERROR)
            throw CMIDIInException(result);
        m_state = Closed;
    }
    m_deviceId = NoDevice;
}

void CMIDIInDevice::SupplyBuffer(char* buffer)
{
    // Queue room and record are obtained before the system gets the header, so nothing can fail
    // once midiInAddBuffer has succeeded. If that call fails, the record is still owned here and
    // unprepares itself on the way out.
    std::unique_ptr<CMIDIBufferQueue<CMIDIInBuffer>::Reservation> place;
    std::unique_ptr<CMIDIInBuffer> record;
    try {
        place = std::make_unique<CMIDIBufferQueue<CMIDIInBuffer>::Reservation>();
        record = std::make_unique<CMIDIInBuffer>(m_handle, buffer);
    } catch (const std::bad_alloc&) {
        throw CMIDIInMemFailure();
    }
    const MMRESULT result = midiInAddBuffer(record->Handle(), record->Header(), sizeof(MIDIHDR));
    if (result != MMSYSERR_NOERROR)
        throw CMIDIInException(result);
    // Records are queued in the order of supply, which is the order in which the system fills
    // buffers; RetireFront relies on this.
    m_queue.Push(std::move(*place), record.release());
}

void CMIDIInDevice::Start()
{
    if (m_state != Opened)
        return;
    ResetEvent(m_event);
    m_buffersHandled = 0;
    {
        kernel::CriticalSectionLock lock(m_stateLock);
        m_state = Started;
    }
    if (!m_worker.Start(&BufferWorker, this)) {
        {
            kernel::CriticalSectionLock lock(m_stateLock);
            m_state = Opened;
        }
        throw CMIDIInException(MMSYSERR_NOMEM);
    }
    const MMRESULT result = midiInStart(m_handle);
    if (result == MMSYSERR_NOERROR)
        return;
    {
        kernel::CriticalSectionLock lock(m_stateLock);
        m_state = Opened;
    }
    StopWorker();
    throw CMIDIInException(result);
}

void CMIDIInDevice::StopWorker()
{
    // Wakes a worker blocked in its endless wait. Were the state still Started, it would release a
    // record and wait again, and WaitForEnd would not return.
    SetEvent(m_event);
    m_worker.WaitForEnd();
}

void CMIDIInDevice::InputCallback(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
{
    auto* device = reinterpret_cast<CMIDIInDevice*>(instance);
    CMIDIReceiver* receiver = device->m_receiver;
    if (receiver == nullptr)
        return;
    const auto timeStamp = static_cast<DWORD>(param2);
    switch (message) {
    case MIM_DATA:
        // A short message travels whole in param1, so it needs neither a buffer record nor the
        // lock.
        receiver->ReceiveShortMessage(static_cast<DWORD>(param1), timeStamp, device->m_deviceId);
        break;
    case MIM_ERROR:
        receiver->OnShortMessageError(static_cast<DWORD>(param1), timeStamp);
        break;
    case MIM_LONGDATA:
    case MIM_LONGERROR:
        device->DeliverBuffer(message, *reinterpret_cast<const MIDIHDR*>(param1), timeStamp);
        break;
    default:
        break;
    }
}

void CMIDIInDevice::DeliverBuffer(UINT message, const MIDIHDR& header, DWORD timeStamp)
{
    // Holding the lock keeps Close from changing the state, and then releasing this record,
    // until the receiver has finished with the bytes.
    kernel::CriticalSectionLock lock(m_stateLock);
    if (m_state != Started)
        return;
    // However the receiver returns, it is done with the bytes: the buffer may go back to the port.
    struct HandBackWhenDone {
        CMIDIInDevice& device;
        ~HandBackWhenDone()
        {
            device.m_buffersHandled += 1;
            SetEvent(device.m_event);
        }
    } handBack{*this};
    if (message == MIM_LONGDATA)
        m_receiver->ReceiveSysEx(header.lpData, header.dwBytesRecorded, timeStamp, m_deviceId);
    else
        m_receiver->OnSysExError(header.lpData, header.dwBytesRecorded, timeStamp);
}

UINT CMIDIInDevice::BufferWorker(LPVOID param)
{
    auto* device = static_cast<CMIDIInDevice*>(param);
    auto addBuffer = [](CMIDIInBuffer& record) {
        return midiInAddBuffer(record.Handle(), record.Header(), sizeof(MIDIHDR)) == MMSYSERR_NOERROR;
    };
    while (device->m_state == Started) {
        WaitForSingleObject(device->m_event, INFINITE);
        // The port gives buffers back in the order it was handed them, so the oldest records are
        // the handled ones.
        while (device->m_state == Started && device->m_buffersHandled > 0) {
            device->m_buffersHandled -= 1;
            device->m_queue.RecycleFront(addBuffer);
        }
    }
    return 0;
}

} // namespace midi
