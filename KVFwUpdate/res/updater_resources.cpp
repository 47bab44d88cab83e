#include "res/updater_resources.h"

#include "res/resource.h"

namespace {

window::ResourceModule BuildModule()
{
    window::ResourceModule module;
    module.dialogs[IDD_UPDATER_DIALOG] = res::UpdaterDialogTemplate();
    module.dialogs[IDD_ABOUTBOX] = res::AboutDialogTemplate();
    module.strings[IDS_ABOUTBOX] = "&About Quellin Studio...";
    for (UINT id : {IDB_CONNECTED, IDB_TURN_OFF, IDB_HOLD_WRITE, IDB_NOT_FOUND, IDB_INSTALLING, IDB_RESTORE, IDB_INSTALLING_ALT}) {
        auto number = static_cast<WORD>(id);
        module.bitmaps[number] = res::ArtworkPicture(number);
    }
    for (UINT id : {IDR_MAINFRAME, IDI_RESTORE, IDI_BACKUP, IDI_UPDATE}) {
        auto number = static_cast<WORD>(id);
        module.icons[number] = res::ArtworkIcon(number);
    }
    return module;
}

} // namespace

const window::ResourceModule& UpdaterResources()
{
    static const window::ResourceModule module = BuildModule();
    return module;
}
