#pragma once
// Records what the MIDI API's callbacks report for one open port, for the tests to wait on. The
// callbacks run on the port's system thread; the waits run on the test's thread.

#include "winmm/midi_types.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

struct CallbackRecord {
    UINT message = 0;
    DWORD_PTR param1 = 0;
    std::vector<unsigned char> bytes; // a handed-back header's recorded bytes (input)
};

class ApiRecorder {
public:
    // For midiInOpen / midiOutOpen: the callback and this recorder as its instance.
    static DWORD_PTR InputCallback();
    static DWORD_PTR OutputCallback();
    DWORD_PTR Instance() { return reinterpret_cast<DWORD_PTR>(this); }

    // The records whose message is one of `messages`, waiting until `count` of them have come or
    // the time-out has passed. Active sensing (the tests' probe, which may still be on its way
    // when the records are cleared) is only counted.
    std::vector<CallbackRecord> WaitFor(std::vector<UINT> messages, std::size_t count, std::chrono::milliseconds timeout);
    std::size_t ActiveSensingCount();

private:
    static void OnInput(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
    static void OnOutput(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
    void Record(CallbackRecord record);

    std::mutex m_mutex;
    std::condition_variable m_recorded;
    std::vector<CallbackRecord> m_records;
    std::size_t m_activeSensing = 0;
};

// Repeats `attempt` every 20 ms until `done` says so or the time-out passes; JACK connects a port
// at one of its next periods, so the first message after an open may go nowhere.
bool RetryUntil(const std::function<void()>& attempt, const std::function<bool()>& done, std::chrono::milliseconds timeout);
