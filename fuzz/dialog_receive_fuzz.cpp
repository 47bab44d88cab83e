// The main dialog's receive path in every state on arbitrary messages: nothing escapes a receiver
// operation, the backup collection changes only in StateBackingUp and only by an accepted dump
// message (a block number only from a numbered block, the end flag only from an end marker).
#include "app/protocol.h"
#include "fuzz_check.h"
#include "harness/dialog_under_test.h"
#include "harness/updater_bench.h"
#include "kernel/critical_section.h"
#include "testing/manual_clock.h"
#include "testing/virtual_driver.h"
#include "window/message_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr unsigned char CmdDumpBlock = 0x14;

// The dialog open on the headless renderer with no ports, on a manual clock; built once.
struct OpenDialog {
    OpenDialog()
    {
        bench.app.SetRegistryKey("Local AppWizard-Generated Applications");
        // No script runs here: the renderer is not to end a run that goes on for hours.
        bench.ui.SetIdleLimit(std::chrono::hours(24 * 365));
        FUZZ_CHECK(dialog.Open());
    }
    winmm::VirtualPorts ports;
    harness::UpdaterBench bench;
    kernel::ManualClock clock{1'000'000};
    harness::DialogUnderTest dialog;
};

struct Collection {
    std::size_t messages;
    int lastBlock;
    bool endSeen;
    DWORD lastTick;
};

Collection Look(harness::DialogUnderTest& dialog)
{
    std::size_t messages = 0;
    {
        kernel::CriticalSectionLock lock(dialog.m_dataLock);
        messages = dialog.m_backupMessages.size();
    }
    return Collection{messages, dialog.m_lastDumpBlock.load(), dialog.m_dumpEndSeen.load(), dialog.m_lastDumpTick.load()};
}

// Bank and index of a dump message, or -1 for a message that is none.
std::pair<int, int> DumpBankAndIndex(const SysExMessage& bytes)
{
    if (bytes.size() < 7 || !IsDeviceSysEx(bytes) || bytes[5] != CmdDumpBlock)
        return {-1, -1};
    SysExData payload = UnpackSysExData(static_cast<std::uint8_t>(bytes.size() - 6), bytes.data() + 6);
    if (payload.size() < 6)
        return {-1, -1};
    return {payload[4], payload[5]};
}

void CheckSysEx(harness::DialogUnderTest& dialog, const SysExMessage& bytes, const Collection& before)
{
    const Collection after = Look(dialog);
    const bool backingUp = dialog.m_state.load() == StateBackingUp;
    const auto [bank, index] = DumpBankAndIndex(bytes);
    const bool numbered = bank >= 0 && bank <= 6;
    const bool unnumbered = bank >= 100 && bank <= 106;
    const bool endMarker = bank == 0x7E || bank == 0x7F;
    const bool accepted = backingUp && (numbered || unnumbered || endMarker);
    if (!accepted) {
        FUZZ_CHECK(after.messages == before.messages && after.lastBlock == before.lastBlock &&
                   after.endSeen == before.endSeen && after.lastTick == before.lastTick);
        return;
    }
    FUZZ_CHECK(after.messages == before.messages + 1);
    {
        kernel::CriticalSectionLock lock(dialog.m_dataLock);
        FUZZ_CHECK(dialog.m_backupMessages.back() == bytes);
    }
    FUZZ_CHECK(after.lastTick == GetTickCount());
    FUZZ_CHECK(after.lastBlock == (numbered ? bank * 32 + index : before.lastBlock));
    FUZZ_CHECK(after.endSeen == (before.endSeen || endMarker));
}

// The collection as the Backup command starts it; kept small so that a run does not grow it.
void StartCollection(harness::DialogUnderTest& dialog, int lastBlock, bool endSeen)
{
    {
        kernel::CriticalSectionLock lock(dialog.m_dataLock);
        dialog.m_backupMessages.clear();
    }
    dialog.m_lastDumpBlock.store(lastBlock);
    dialog.m_dumpEndSeen.store(endSeen);
    dialog.m_lastDumpTick.store(GetTickCount());
}

} // namespace

// The input is a run of records, each one call of a receiver operation: the state (modulo 12); the
// operation in bits 0-1 and the milliseconds since the last call in tens in bits 2-7; the length of
// the bytes, 2 bytes little-endian; the bytes (a buffer of at most 256, or a short message
// little-endian).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Lives through the whole run; only its settings folder is removed at the end.
    static OpenDialog* open = [] {
        static OpenDialog* made = new OpenDialog;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made->bench.settings.Folder(), ignored);
        });
        return made;
    }();
    harness::DialogUnderTest& dialog = open->dialog;
    StartCollection(dialog, -1, false);
    std::size_t at = 0;
    while (size - at >= 4) {
        const int state = data[at] % (StateRestoreWait + 1);
        const int operation = data[at + 1] & 3;
        const DWORD step = (data[at + 1] >> 2) * 10u;
        std::size_t length = data[at + 2] | static_cast<std::size_t>(data[at + 3]) << 8;
        at += 4;
        length = std::min({length, size - at, std::size_t{SysExBufferSize}});
        SysExMessage bytes(data + at, data + at + length);
        at += length;
        DWORD shortMessage = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(length, 4); ++i)
            shortMessage |= static_cast<DWORD>(bytes[i]) << (8 * i);

        // Only SetState changes the state, on the UI thread; the receive path reads it.
        dialog.m_state.store(state);
        open->clock.Advance(step);
        const Collection before = Look(dialog);
        SysExMessage buffer = bytes; // what the input port hands over, valid during the call only
        try {
            switch (operation) {
            case 0:
                dialog.ReceiveSysEx(reinterpret_cast<char*>(buffer.data()), static_cast<DWORD>(buffer.size()), 0, 0);
                CheckSysEx(dialog, bytes, before);
                break;
            case 1: {
                dialog.ReceiveShortMessage(shortMessage, 0, 0);
                const Collection after = Look(dialog);
                FUZZ_CHECK(after.messages == before.messages && after.lastBlock == before.lastBlock &&
                           after.endSeen == before.endSeen && after.lastTick == before.lastTick);
                break;
            }
            case 2: dialog.OnSysExError(reinterpret_cast<char*>(buffer.data()), static_cast<DWORD>(buffer.size()), 0); break;
            default: dialog.OnShortMessageError(shortMessage, 0); break;
            }
        } catch (...) {
            FUZZ_CHECK(!"a receiver operation threw");
        }
    }
    // What the receive path posted is not handled here: the states are the fuzzer's.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    return 0;
}
