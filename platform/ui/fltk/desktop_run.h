#pragma once
// How the executable runs on the desktop: the FLTK renderer is installed for the length of the run
// and taken out afterwards. The updater's code never names a renderer; tests install the headless
// one instead. UI thread (the program's main thread), before any window exists.

#include <functional>
#include <string>

namespace fltk_ui {

// Returns what `run` returns. When no X display can be opened nothing runs: the result is 1 and
// `error` says why (for the executable to print).
int RunOnDesktop(const std::function<int()>& run, std::string& error);

} // namespace fltk_ui
