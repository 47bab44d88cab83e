// The executable: the one application object, its resources, started by the framework on the
// machine's real MIDI ports (tests build the dialog on virtual ports instead).
#include "app/KVFwUpdateApp.h"

#include "res/updater_resources.h"
#include "window/resources.h"
#include "winmm/rtmidi_driver.h"

CKVFwUpdateApp theApp;

int main()
{
    window::SetApplicationModule(&UpdaterResources());
    winmm::SetCurrentDriver(&winmm::RtMidiDriver::Instance());
    return mfc::RunApplication();
}
