// The executable: the one application object, its resources, started by the framework on the
// desktop's renderer (tests run the same application on the headless one).
#include "app/KVFwUpdateApp.h"

#include "res/updater_resources.h"
#include "ui/fltk/desktop_run.h"
#include "window/resources.h"

#include <cstdio>
#include <string>

CKVFwUpdateApp theApp;

int main()
{
    window::SetApplicationModule(&UpdaterResources());
    std::string error;
    int result = fltk_ui::RunOnDesktop(mfc::RunApplication, error);
    if (!error.empty())
        std::fprintf(stderr, "QuellinStudio: %s\n", error.c_str());
    return result;
}
