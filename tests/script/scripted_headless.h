#pragma once
// The headless renderer with the script engine over it: the test's user and the test's script in
// one object, for tests on the headless renderer. Reading and acting are the renderer's
// (headless_renderer.h); waiting and the script are the engine's (script.h).

#include "script/script.h"
#include "ui/headless/headless_renderer.h"

namespace harness {

class ScriptedHeadless : public headless::HeadlessRenderer {
public:
    static constexpr std::chrono::milliseconds DefaultStepTimeout = Script::DefaultStepTimeout;

    void Then(std::string description, std::function<bool()> condition, std::function<void()> action,
              std::chrono::milliseconds timeout = DefaultStepTimeout)
    {
        m_script.Then(std::move(description), std::move(condition), std::move(action), timeout);
    }
    bool ScriptDone() const { return m_script.ScriptDone(); }
    void PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout, const std::string& description)
    {
        m_script.PumpUntil(condition, timeout, description);
    }
    void PumpWaiting() { m_script.PumpWaiting(); }
    void Run(const std::function<void()>& body) { m_script.Run(body); }
    void SetIdleLimit(std::chrono::milliseconds limit) { m_script.SetIdleLimit(limit); }
    const Script::InputWaits& InputWaitsSinceReset() const { return m_script.InputWaitsSinceReset(); }
    void ResetInputWaits() { m_script.ResetInputWaits(); }

private:
    // Installed over the renderer, which the base class installed first.
    Script m_script{*this};
};

} // namespace harness
