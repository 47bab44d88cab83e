#pragma once
// One MIDI output port: opened by device id, sending short messages at once and system-exclusive
// messages asynchronously, each from its own copy. A worker releases the records of messages the
// system reports sent. Every operation returns nothing and reports failure by throwing; sending on
// a closed device does nothing. Not copyable; not for input.

#include "midi/MIDIBufferQueue.h"
#include "midi/MIDIOutBuffer.h"
#include "midi/worker_thread.h"

#include "kernel/critical_section.h"
#include "kernel/kernel_object.h"
#include "winmm/midi_types.h"

#include <atomic>
#include <functional>

class CMIDIOutDevice {
public:
    // UI thread. Throws midi::CMIDIOutEventFailure.
    CMIDIOutDevice();
    // Closes when opened. UI thread. Throws nothing.
    ~CMIDIOutDevice();
    CMIDIOutDevice(const CMIDIOutDevice&) = delete;
    CMIDIOutDevice& operator=(const CMIDIOutDevice&) = delete;

    // Closes when opened, then opens the port and starts the worker. UI thread.
    // Throws midi::CMIDIOutException; the device is then closed.
    void Open(UINT deviceId);
    // Lets the system finish what it was handed (resetting the port only when that does not
    // happen within the wire time of the bytes and a margin), releases every record and closes
    // the port. A port that hangs and refuses the reset too keeps what it still holds: those
    // records are left to it unreleased, and Close returns all the same. Any state. UI thread.
    // Throws nothing.
    void Close();
    // Sends one packed short message at once; nothing when closed. Any thread: the owner calls it
    // on the MIDI input callback thread while the UI thread may open, close or send.
    // Throws midi::CMIDIOutException.
    void SendShortMessage(DWORD message);
    // Hands a copy of the message to the system and returns without waiting for it to go out;
    // the caller may free its bytes at once. Nothing when closed. UI thread.
    // Throws midi::CMIDIOutMemFailure, midi::CMIDIOutException; nothing is kept then.
    void SendLongMessage(const char* bytes, DWORD length);
    // Waits until the system reports every message handed to it put on the wire, calling
    // `whileWaiting` between short waits so that the caller's window keeps being served. Gives up
    // after the wire time of what is still queued and a margin (a port that hangs). True when
    // nothing of ours is left with the system, at once when closed; false when it gave up.
    // UI thread. Throws nothing itself; what `whileWaiting` throws passes on.
    bool WaitUntilSent(const std::function<void()>& whileWaiting);

private:
    enum State { Closed = 0, Opened = 1 };

    // The system's callback thread: each message reported sent wakes the worker. Takes no lock,
    // calls no MIDI function, frees nothing.
    static void OutputCallback(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
    // The worker: releases the oldest record on each wake-up while opened.
    static UINT BufferWorker(LPVOID device);
    // UI thread, after the worker has ended: true once the system holds no message of ours, false
    // when even a reset did not bring them back within a margin.
    bool WaitUntilEverythingCameBack();
    void SetState(State state);

    HMIDIOUT m_handle = nullptr;
    HANDLE m_event = nullptr;
    HANDLE m_sentEvent = nullptr; // signalled with every message reported sent: wakes WaitUntilSent
    midi::WorkerThread m_worker;
    midi::CMIDIBufferQueue<midi::CMIDIOutBuffer> m_queue;
    std::atomic<int> m_state;
    CRITICAL_SECTION m_stateLock;
    // Messages handed to the system and not yet reported sent, and their bytes: what Close and
    // WaitUntilSent wait for.
    std::atomic<DWORD> m_messagesInSystem{0};
    std::atomic<DWORD> m_bytesInSystem{0};
    // The handle whose callbacks count: set by Open, cleared by Close, so that a port left open
    // with messages (it hung) cannot wake a later opening's worker or change its counts.
    std::atomic<HMIDIOUT> m_callbackHandle{nullptr};
};
