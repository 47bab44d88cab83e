#pragma once
// One open input port of the API: the driver's bytes go to the port's system thread, which parses
// them, fills the buffers handed over, and runs the callbacks. Internal to winmm; midi_in.cpp
// checks the arguments and calls these.

#include "winmm/midi_driver.h"
#include "winmm/midi_stream_parser.h"
#include "winmm/system_thread.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace winmm {

class InputPort final : public InputSink, private MidiStreamEvents {
public:
    InputPort(MidiInCallback callback, DWORD_PTR instance);
    ~InputPort();

    // Opens the driver's port; then the handle is set and MIM_OPEN posted.
    MMRESULT Open(UINT deviceId);
    void Opened(HMIDIIN handle);

    MMRESULT Start();
    MMRESULT Reset();
    MMRESULT Prepare(MIDIHDR& header);
    MMRESULT Unprepare(MIDIHDR& header);
    MMRESULT AddBuffer(MIDIHDR& header);
    // MIDIERR_STILLPLAYING while buffers are held. Afterwards no callback comes.
    MMRESULT Close();
    // Returns once the callbacks posted so far have run.
    void FlushCallbacks() { m_system.Flush(); }

    // Driver thread.
    void OnBytes(const unsigned char* bytes, std::size_t length) override;

private:
    struct Callback {
        UINT message;
        DWORD_PTR param1;
        DWORD_PTR param2;
    };

    // System thread.
    void Parse(const std::vector<unsigned char>& bytes, std::uint64_t run, DWORD arrival);
    void RunCallbacks(const std::vector<Callback>& callbacks);

    // MidiStreamEvents: system thread, under m_mutex, collecting into m_collected.
    void ShortMessage(DWORD message) override;
    void InvalidShortMessage(DWORD message) override;
    void SysExBegin() override;
    void SysExByte(unsigned char byte) override;
    void SysExEnd() override;
    void SysExBroken() override;
    void HandBackFront(UINT message);
    DWORD TimeSinceStart(DWORD tick) const { return tick - m_startTick; }

    const MidiInCallback m_callback;
    const DWORD_PTR m_instance;

    std::mutex m_mutex;
    HMIDIIN m_handle = nullptr;
    bool m_closed = false;
    bool m_started = false;
    std::uint64_t m_run = 0; // counts starts, so bytes that arrived in an earlier run are not parsed
    DWORD m_startTick = 0;
    std::deque<MIDIHDR*> m_buffers; // held, oldest first
    MidiStreamParser m_parser;
    bool m_droppingSysEx = false; // the current system-exclusive message found no buffer
    DWORD m_eventTick = 0;        // arrival of the bytes being parsed
    std::vector<Callback> m_collected;

    std::unique_ptr<DriverInput> m_driverPort; // UI thread: set by Open, cleared by Close
    SystemThread m_system;
};

} // namespace winmm
