/*
 * Opens the FLTK renderer, puts it in place of the current one while the caller's function runs,
 * and then restores the previous one.
 */
#include "ui/fltk/desktop_run.h"

#include "ui/fltk/fltk_renderer.h"

namespace fltk_ui {

namespace {

// Takes the renderer out again however the run ends.
class Installed {
public:
    explicit Installed(window::Renderer* renderer) : m_previous(window::SetRenderer(renderer)) {}
    ~Installed() { window::SetRenderer(m_previous); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    window::Renderer* m_previous;
};

} // namespace

int RunOnDesktop(const std::function<int()>& run, std::string& error)
{
    std::unique_ptr<FltkRenderer> renderer = FltkRenderer::Open(error);
    if (!renderer)
        return 1;
    // Declared after the renderer, so it is destroyed first: the previous renderer is back before
    // this one is deleted, also when run throws.
    Installed installed(renderer.get());
    return run();
}

} // namespace fltk_ui
