#pragma once
// GDI+ start-up and shut-down. This system draws nothing with GDI+; the stand-in keeps the sessions
// so that a missing or doubled shut-down shows.

#include "kernel/win_types.h"

#include <cstdint>

namespace Gdiplus {

enum Status {
    Ok = 0,
    InvalidParameter = 2,
    UnsupportedGdiplusVersion = 17,
};

using DebugEventProc = void (*)(int level, char* message);

struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    DebugEventProc DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput;

// Starts a session: *token gets a new nonzero value. Only version 1 is known.
Status GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Ends the session of that token; an unknown token is ignored.
void GdiplusShutdown(std::uintptr_t token);

// Test hook: how many sessions are started and not shut down.
int OpenSessionCount();

} // namespace Gdiplus
