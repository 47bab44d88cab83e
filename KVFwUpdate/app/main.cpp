// The executable: the one application object, its resources, started by the framework.
#include "app/KVFwUpdateApp.h"

#include "res/updater_resources.h"
#include "window/resources.h"

CKVFwUpdateApp theApp;

int main()
{
    window::SetApplicationModule(&UpdaterResources());
    return mfc::RunApplication();
}
