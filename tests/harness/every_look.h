#pragma once
// A script step that comes back at every look that a loop of the code under test takes at the
// message queue (each PeekMessage or GetMessage), for watching and driving the code pass by pass:
// moving a manual clock, feeding input, recording what the controls show. Runs on the UI thread,
// inside the code's own loops.

#include "script/scripted_headless.h"

#include <functional>
#include <string>

namespace harness {

// Queues a step that runs `onLook` once at every look, from the look after this call on, until it
// returns false. Steps are taken in order, so queue it last; `onLook` may queue the steps that follow
// before it returns false. Like any step action it acts as the user and must not pump messages.
void EveryLook(harness::ScriptedHeadless& ui, std::string description, std::function<bool()> onLook);

} // namespace harness
