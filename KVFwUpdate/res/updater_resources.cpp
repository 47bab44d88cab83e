/*
 * Assembles the dialogs, the menu string, the pictures and the icons into one module, each kept in
 * its own table by resource number. Callers share one constant instance.
 */
#include "res/updater_resources.h"

#include "res/resource.h"

namespace {

constexpr int PictureWidth = 400;
constexpr int PictureHeight = 187;

window::ResourceModule BuildModule()
{
    window::ResourceModule module;
    module.dialogs[IDD_UPDATER_DIALOG] = res::UpdaterDialogTemplate();
    module.dialogs[IDD_ABOUTBOX] = res::AboutDialogTemplate();
    module.strings[IDS_ABOUTBOX] = "&About Quellin Studio...";
    // IDB_INSTALLING_ALT has the same number as the control IDC_PICTURE; they do not clash, since
    // control ids are not keys here.
    for (UINT id : {IDB_CONNECTED, IDB_TURN_OFF, IDB_HOLD_WRITE, IDB_NOT_FOUND, IDB_INSTALLING, IDB_RESTORE, IDB_INSTALLING_ALT}) {
        auto number = static_cast<WORD>(id);
        module.bitmaps[number] = res::PlaceholderPicture(number, PictureWidth, PictureHeight);
    }
    module.icons[IDR_MAINFRAME] = res::PlaceholderIcon(IDR_MAINFRAME, {16, 24, 32, 48, 64, 256});
    module.icons[IDI_RESTORE] = res::PlaceholderIcon(IDI_RESTORE, {16, 24, 32});
    module.icons[IDI_BACKUP] = res::PlaceholderIcon(IDI_BACKUP, {16, 24, 32});
    module.icons[IDI_UPDATE] = res::PlaceholderIcon(IDI_UPDATE, {32});
    return module;
}

} // namespace

const window::ResourceModule& UpdaterResources()
{
    // The language runs this initialisation once, even if two threads make the first call
    // together.
    static const window::ResourceModule module = BuildModule();
    return module;
}
