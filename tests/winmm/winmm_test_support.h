#pragma once
// Records what the API's callbacks report, for the stand-in's own tests.

#include "winmm/midi_api.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace winmm_test {

// One callback as it came: the message, its packed short message or the bytes of its header.
struct Callback {
    UINT message;
    DWORD shortMessage;    // MIM_DATA, MIM_ERROR
    std::string bytes;     // MIM_LONGDATA, MIM_LONGERROR: the bytes recorded
    const MIDIHDR* header; // MIM_LONGDATA, MIM_LONGERROR, MOM_DONE
    DWORD timeStamp;
    std::thread::id thread;
};

class CallbackRecorder {
public:
    DWORD_PTR Instance() { return reinterpret_cast<DWORD_PTR>(this); }
    static DWORD_PTR InputProc() { return reinterpret_cast<DWORD_PTR>(&OnInput); }
    static DWORD_PTR OutputProc() { return reinterpret_cast<DWORD_PTR>(&OnOutput); }

    std::vector<Callback> All()
    {
        std::lock_guard lock(m_mutex);
        return m_callbacks;
    }
    // What came, leaving out MIM_OPEN / MOM_OPEN.
    std::vector<Callback> Traffic()
    {
        std::vector<Callback> traffic;
        for (const Callback& callback : All())
            if (callback.message != MIM_OPEN && callback.message != MOM_OPEN)
                traffic.push_back(callback);
        return traffic;
    }

private:
    static void OnInput(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
    {
        Callback callback{message, 0, {}, nullptr, static_cast<DWORD>(param2), std::this_thread::get_id()};
        if (message == MIM_LONGDATA || message == MIM_LONGERROR) {
            callback.header = reinterpret_cast<const MIDIHDR*>(param1);
            callback.bytes.assign(callback.header->lpData, callback.header->dwBytesRecorded);
        } else {
            callback.shortMessage = static_cast<DWORD>(param1);
        }
        reinterpret_cast<CallbackRecorder*>(instance)->Add(std::move(callback));
    }
    static void OnOutput(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
    {
        reinterpret_cast<CallbackRecorder*>(instance)->Add(
            Callback{message, 0, {}, reinterpret_cast<const MIDIHDR*>(param1), 0, std::this_thread::get_id()});
    }
    void Add(Callback callback)
    {
        std::lock_guard lock(m_mutex);
        m_callbacks.push_back(std::move(callback));
    }

    std::mutex m_mutex;
    std::vector<Callback> m_callbacks;
};

// A buffer for the API, with its header.
struct Buffer {
    explicit Buffer(DWORD size = 256) : bytes(size)
    {
        header.lpData = bytes.data();
        header.dwBufferLength = size;
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    std::vector<char> bytes;
    MIDIHDR header;
};

} // namespace winmm_test
