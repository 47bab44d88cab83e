// The executable: the one application object, its resources, started by the framework on the
// machine's real MIDI ports and the desktop's renderer (tests build the dialog on virtual ports and
// run it on the headless renderer or on the desktop renderer under a virtual X server).
#include "app/KVFwUpdateApp.h"

#include "res/updater_resources.h"
#include "ui/fltk/desktop_run.h"
#include "window/resources.h"
#include "winmm/rtmidi_api_choice.h"
#include "winmm/system_driver.h"

#include <cstdio>
#include <string>

CKVFwUpdateApp theApp;

int main()
{
    window::SetApplicationModule(&UpdaterResources());
    winmm::SetCurrentDriver(&winmm::SystemMidiDriver());
    // The window opens all the same, with empty lists.
    if (!winmm::SystemMidiAnswers())
        std::fprintf(stderr, "QuellinStudio: %s\n", winmm::CurrentNoMidiSystemText().c_str());
    std::string error;
    int result = fltk_ui::RunOnDesktop(mfc::RunApplication, error);
    if (!error.empty())
        std::fprintf(stderr, "QuellinStudio: %s\n", error.c_str());
    return result;
}
