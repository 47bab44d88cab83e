#pragma once
// The modal open and save dialogs. UI thread only.

#include "window/user_types.h"

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// The fields of the platform's structure that this system uses.
struct OPENFILENAMEA {
    DWORD lStructSize = sizeof(OPENFILENAMEA);
    HWND hwndOwner = nullptr;
    // Pairs of description and pattern, each ending with a zero, the list with one more zero.
    LPCSTR lpstrFilter = nullptr;
    DWORD nFilterIndex = 0;
    // In: the initial file name; out: the chosen full path.
    LPSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    LPCSTR lpstrDefExt = nullptr;
};
using OPENFILENAME = OPENFILENAMEA;

// Shows the dialog, owned by the top-level window of hwndOwner, which is disabled meanwhile, and runs
// a loop that dispatches every message of the thread until the user answers. TRUE with the path in
// lpstrFile; FALSE when cancelled or when the path does not fit into nMaxFile characters.
BOOL GetOpenFileNameA(OPENFILENAMEA* request);
BOOL GetSaveFileNameA(OPENFILENAMEA* request);
