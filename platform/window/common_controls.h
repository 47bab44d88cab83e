#pragma once
// The common controls: their classes exist once InitCommonControlsEx has registered them. Of those,
// this system uses the progress bar ("msctls_progress32"); a template that holds one cannot be
// built into a window before it is registered.

#include "kernel/win_types.h"

struct INITCOMMONCONTROLSEX {
    DWORD dwSize = 0;
    DWORD dwICC = 0;
};

constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;

// Registers the classes named in dwICC. FALSE when the structure's size is not its own.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
