// The commands' waits sleep on the UI thread's queue between their passes instead of looking again
// at once, so that waiting for the instrument or the user costs no CPU.
#include "app/KVFwUpdateDlg.h"

#include "window/message_loop.h"

namespace {

// The longest a pass waits: the most that noticing what the MIDI callback thread stores (and posts
// nothing for) may take.
constexpr DWORD QueueWaitMs = 10;

} // namespace

void WaitForNextMessage()
{
    MsgWaitForMultipleObjects(0, nullptr, FALSE, QueueWaitMs, QS_ALLINPUT);
}
