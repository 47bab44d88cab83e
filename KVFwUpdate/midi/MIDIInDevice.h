#pragma once
// One MIDI input port: opened by device id, fed with caller-owned buffers for system-exclusive
// input, started, and delivering every received message to its receiver on the system's MIDI
// callback thread. While started, a worker hands each buffer the receiver has handled back to the
// port, so the buffers supplied are the number in flight, not a budget for the opening.
// Every operation returns nothing and reports failure by throwing. Not copyable; not for output.

#include "midi/MIDIBufferQueue.h"
#include "midi/MIDIInBuffer.h"
#include "midi/MIDIReceiver.h"
#include "midi/worker_thread.h"

#include "kernel/critical_section.h"
#include "kernel/kernel_object.h"
#include "winmm/midi_types.h"

#include <atomic>

namespace midi {

class CMIDIInDevice {
public:
    // receiver may be null: then nothing is delivered. It must outlive the device.
    // UI thread. Throws CMIDIInEventFailure.
    explicit CMIDIInDevice(CMIDIReceiver* receiver);
    // Closes; when the port cannot be closed, still releases what the device owns. UI thread.
    ~CMIDIInDevice();
    CMIDIInDevice(const CMIDIInDevice&) = delete;
    CMIDIInDevice& operator=(const CMIDIInDevice&) = delete;

    // Closes, then opens the port. UI thread. Throws std::exception with the in-use text when the
    // port is held already, CMIDIInException for any other failure; the device is then closed.
    void Open(UINT deviceId);
    // Stops the worker and releases every record when started, then resets and closes the port.
    // Any state. UI thread. Throws CMIDIInException when the port cannot be closed (the device
    // stays opened and keeps its id; a later Close tries again).
    void Close();
    // Hands one buffer of SysExBufferSize bytes to the system; while started it goes back to the
    // port after each delivery. The buffer stays the caller's and must stay untouched until its
    // record is released (by Close of a started device, or the destructor). After Open, before
    // Start. UI thread. Throws CMIDIInMemFailure, CMIDIInException; the queue is then unchanged.
    void SupplyBuffer(char* buffer);
    // Starts the worker and input; nothing unless opened. UI thread. Throws CMIDIInException; the
    // device is opened again then, the buffers stay with the system.
    void Start();

private:
    enum State { Closed = 0, Opened = 1, Started = 2 };

    // The system's callback thread: hands each message to the receiver; for a buffer, while
    // started only, under m_stateLock, then counts it handled and wakes the worker (also when the
    // receiver throws). Calls no MIDI function, frees nothing.
    static void InputCallback(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
    void DeliverBuffer(UINT message, const MIDIHDR& header, DWORD timeStamp);
    // The worker: while started, hands every handled buffer back to the port, oldest first; a
    // buffer the port refuses has its record released.
    static UINT BufferWorker(LPVOID device);
    // Ends a running worker: the state has been changed already.
    void StopWorker();

    HMIDIIN m_handle = nullptr;
    HANDLE m_event = nullptr;
    UINT m_deviceId;
    WorkerThread m_worker;
    CMIDIReceiver* const m_receiver;
    CMIDIBufferQueue<CMIDIInBuffer> m_queue;
    std::atomic<int> m_state;
    CRITICAL_SECTION m_stateLock;
    // Buffers delivered and handled by the receiver, not yet handed back to the port by the worker.
    // Wake-ups merge; this count does not.
    std::atomic<unsigned> m_buffersHandled{0};
};

} // namespace midi
