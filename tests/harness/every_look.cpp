#include "harness/every_look.h"

#include <memory>
#include <utility>

namespace harness {

void EveryLook(harness::ScriptedHeadless& ui, std::string description, std::function<bool()> onLook)
{
    // A step runs as soon as its condition holds, and the steps after it are tested within the same
    // look; a condition that lets the first test pass by makes each step wait for the next look.
    auto lookedOnce = std::make_shared<bool>(false);
    ui.Then(
        description,
        [lookedOnce] { return std::exchange(*lookedOnce, true); },
        [&ui, description, onLook] {
            if (onLook())
                EveryLook(ui, description, onLook);
        });
}

} // namespace harness
