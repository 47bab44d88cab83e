/*
 * Hands out session tokens from a counter and keeps the open ones in a set, so a repeated
 * shut-down changes nothing; one mutex guards both.
 */
#include "window/gdiplus.h"

#include <mutex>
#include <set>

namespace Gdiplus {

namespace {
std::mutex g_mutex;
std::set<std::uintptr_t> g_sessions;
// Incremented before use, so the first token is 1.
std::uintptr_t g_lastToken = 0;
} // namespace

Status GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput*)
{
    if (token == nullptr || input == nullptr)
        return InvalidParameter;
    if (input->GdiplusVersion != 1)
        return UnsupportedGdiplusVersion;
    std::lock_guard lock(g_mutex);
    *token = ++g_lastToken;
    g_sessions.insert(*token);
    return Ok;
}

void GdiplusShutdown(std::uintptr_t token)
{
    std::lock_guard lock(g_mutex);
    g_sessions.erase(token);
}

int OpenSessionCount()
{
    std::lock_guard lock(g_mutex);
    return static_cast<int>(g_sessions.size());
}

} // namespace Gdiplus
