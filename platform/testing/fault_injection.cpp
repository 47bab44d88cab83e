/*
 * Lets tests steer and watch MIDI calls through one process-wide Hooks object, whose maps and log
 * share a single mutex. Tests fill the maps, and the API asks the same object during a call
 * whether to wait, fail or answer another text. Held calls and the test holding them signal each
 * other through holdChanged, and a count of waiting calls keeps a hold's entry in place until the
 * last one has left.
 */
#include "testing/fault_injection.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

namespace winmm {

namespace {

struct Fault {
    MMRESULT result;
    FaultRepeat repeat;
};

// waiting counts the calls blocked in WaitWhileHeld. The entry must not be erased while it is
// above 0, since each of those calls keeps an iterator to it.
struct Hold {
    bool released = false;
    std::size_t waiting = 0;
};

struct Hooks final : CallHooks {
    void WaitWhileHeld(MidiCall call) override;
    bool TakeFault(MidiCall call, MMRESULT& result) override;
    void LogCall(MidiCall call, const char* headerData, MMRESULT result) override;
    bool OverriddenErrorText(MMRESULT result, std::string& text) override;

    std::mutex mutex;
    std::condition_variable holdChanged;
    std::map<MidiCall, Fault> faults;
    std::map<MidiCall, Hold> holds;
    std::map<MMRESULT, std::string> texts;
    std::vector<CallRecord> log;
};

// Installed in the API by the first use of any hook; from then on every call passes through them.
Hooks& TheHooks()
{
    static Hooks hooks;
    // The comma expression runs InstallCallHooks once, when this static is initialised, which is
    // after hooks has been built.
    [[maybe_unused]] static const bool installed = (InstallCallHooks(&hooks), true);
    return hooks;
}

} // namespace

void InjectFault(MidiCall call, MMRESULT result, FaultRepeat repeat)
{
    std::lock_guard lock(TheHooks().mutex);
    TheHooks().faults[call] = Fault{result, repeat};
}

void ClearFault(MidiCall call)
{
    std::lock_guard lock(TheHooks().mutex);
    TheHooks().faults.erase(call);
}

void OverrideErrorText(MMRESULT result, std::string text)
{
    std::lock_guard lock(TheHooks().mutex);
    TheHooks().texts[result] = std::move(text);
}

// Returns a copy taken under the lock, so calls logged later do not change it.
std::vector<CallRecord> CallLog()
{
    std::lock_guard lock(TheHooks().mutex);
    return TheHooks().log;
}

std::size_t CallCount(MidiCall call)
{
    std::lock_guard lock(TheHooks().mutex);
    const auto& log = TheHooks().log;
    return static_cast<std::size_t>(
        std::count_if(log.begin(), log.end(), [call](const CallRecord& record) { return record.call == call; }));
}

CallHold::CallHold(MidiCall call) : m_call(call)
{
    std::lock_guard lock(TheHooks().mutex);
    TheHooks().holds[call] = Hold{};
}

CallHold::~CallHold()
{
    // The waiting calls must be let go first, or the wait below would not end.
    Release();
    std::unique_lock lock(TheHooks().mutex);
    // The entry goes once no call waits on it any more.
    TheHooks().holdChanged.wait(lock, [this] {
        auto found = TheHooks().holds.find(m_call);
        return found == TheHooks().holds.end() || found->second.waiting == 0;
    });
    TheHooks().holds.erase(m_call);
}

// The count falls again once the hold is released, so this has to be asked before Release.
bool CallHold::WaitUntilHeld(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(TheHooks().mutex);
    return TheHooks().holdChanged.wait_for(lock, timeout, [&] {
        auto found = TheHooks().holds.find(m_call);
        return found != TheHooks().holds.end() && found->second.waiting >= count;
    });
}

void CallHold::Release()
{
    {
        std::lock_guard lock(TheHooks().mutex);
        auto found = TheHooks().holds.find(m_call);
        if (found != TheHooks().holds.end())
            found->second.released = true;
    }
    TheHooks().holdChanged.notify_all();
}

void WaitForCallbacks()
{
    FlushInputCallbacks();
    FlushOutputCallbacks();
}

void ResetTestHooks()
{
    std::lock_guard lock(TheHooks().mutex);
    TheHooks().faults.clear();
    TheHooks().texts.clear();
    TheHooks().log.clear();
    // Holds are released, not erased: blocked calls still use their entries, and each CallHold
    // removes its own when it ends.
    for (auto& [call, hold] : TheHooks().holds)
        hold.released = true;
    TheHooks().holdChanged.notify_all();
}

void Hooks::WaitWhileHeld(MidiCall call)
{
    std::unique_lock lock(mutex);
    auto found = holds.find(call);
    if (found == holds.end() || found->second.released)
        return;
    ++found->second.waiting;
    // Wakes WaitUntilHeld to look at the new count; the second notification below tells the
    // destructor of CallHold that the count fell.
    holdChanged.notify_all();
    // The mutex is free during the wait. found stays valid because adding or erasing other entries
    // of a std::map does not touch this one.
    holdChanged.wait(lock, [&] { return found->second.released; });
    --found->second.waiting;
    holdChanged.notify_all();
}

bool Hooks::TakeFault(MidiCall call, MMRESULT& result)
{
    // Finding and erasing under one lock makes a Once fault hit a single call even when two arrive
    // together.
    std::lock_guard lock(mutex);
    auto found = faults.find(call);
    if (found == faults.end())
        return false;
    result = found->second.result;
    if (found->second.repeat == FaultRepeat::Once)
        faults.erase(found);
    return true;
}

void Hooks::LogCall(MidiCall call, const char* headerData, MMRESULT result)
{
    std::lock_guard lock(mutex);
    // The header's address is kept, not its bytes, so those may have changed or gone by the time
    // the log is read.
    log.push_back(CallRecord{call, headerData, result});
}

bool Hooks::OverriddenErrorText(MMRESULT result, std::string& text)
{
    std::lock_guard lock(mutex);
    auto found = texts.find(result);
    if (found == texts.end())
        return false;
    text = found->second;
    return true;
}

} // namespace winmm
