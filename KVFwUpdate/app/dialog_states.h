#pragma once
// The steps through which the main dialog leads the user, and the message that asks for one.

#include "window/message_ids.h"

enum DialogState : int {
    StateNotFound = 0,
    StateIdentify = 1,
    StateFound = 2,
    StateTurnOff = 3,
    StateHoldWrite = 4,
    StateInstalling = 5,
    StateUpdateAborted = 6,
    StateReleaseWrite = 7,
    StateUpdateComplete = 8,
    StateBackingUp = 9,
    StateRestoring = 10,
    StateRestoreWait = 11,
};

// Posted to the main dialog from any thread; wParam is the new state, lParam 0.
inline constexpr UINT WM_SETSTATE = WM_USER + 0x65;
