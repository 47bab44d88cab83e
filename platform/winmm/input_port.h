#pragma once
// One open input port of the API: the driver's bytes go to the port's system thread, which parses
// them, fills the buffers handed over, and runs the callbacks. Internal to winmm; midi_in.cpp
// checks the arguments and calls these.

#include "winmm/midi_driver.h"
#include "winmm/midi_stream_parser.h"
#include "winmm/system_thread.h"

#include <atomic>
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

    // Driver thread. Copies the bytes into storage the port keeps, and asks the system thread to
    // parse them unless it has been asked already: nothing is allocated once that storage has grown.
    void OnBytes(const unsigned char* bytes, std::size_t length) override;

private:
    struct Callback {
        UINT message;
        DWORD_PTR param1;
        DWORD_PTR param2;
    };

    // Bytes of one delivery, at [end of the one before, end) in the arrived bytes.
    struct Arrival {
        std::uint64_t run;
        DWORD tick;
        std::size_t end;
    };

    // System thread: parses every delivery that has arrived, each followed by its callbacks.
    void ParseArrived();
    void RunCallbacks(const std::vector<Callback>& callbacks);

    // MidiStreamEvents: system thread, under m_mutex, collecting into m_collected.
    void ShortMessage(DWORD message) override;
    void InvalidShortMessage(DWORD message) override;
    void SysExBegin() override;
    void SysExBytes(const unsigned char* bytes, std::size_t length) override;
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
    std::atomic<std::uint64_t> m_liveRun{0}; // m_run while started, else 0: read by the driver thread
    DWORD m_startTick = 0;
    std::deque<MIDIHDR*> m_buffers; // held, oldest first
    MidiStreamParser m_parser;
    bool m_droppingSysEx = false; // the current system-exclusive message found no buffer
    DWORD m_eventTick = 0;        // arrival of the bytes being parsed
    std::vector<Callback> m_collected;
    std::vector<Callback> m_running; // system thread: the callbacks of the delivery just parsed

    // Deliveries waiting for the system thread, under m_arrivalMutex, never held with m_mutex.
    std::mutex m_arrivalMutex;
    std::vector<unsigned char> m_arrivedBytes;
    std::vector<Arrival> m_arrivals;
    bool m_parsePosted = false;
    // The system thread's: the deliveries it is parsing, swapped with the two above.
    std::vector<unsigned char> m_parsingBytes;
    std::vector<Arrival> m_parsingArrivals;

    std::unique_ptr<DriverInput> m_driverPort; // UI thread: set by Open, cleared by Close
    SystemThread m_system;
};

} // namespace winmm
