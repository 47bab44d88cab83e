/*
 * Builds the templates of the main dialog and the About box in code and returns them by value.
 * Both start from the same frame style and list their controls through one helper, which fills a
 * control record in field order. Positions and sizes are dialog units, so the layout scales with
 * the dialog font.
 */
#include "res/resource.h"
#include "res/updater_resources.h"
#include "window/message_ids.h"
#include "window/style_flags.h"

namespace res {

namespace {

constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
// DS_SETFONT with DS_FIXEDSYS is the shell font style, which goes with the font name "MS Shell
// Dlg" in both dialogs. WS_VISIBLE is left to each dialog.
constexpr DWORD DialogFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;

// Only the static controls that show a bitmap or an icon pass imageId; for the others it stays 0.
window::ControlTemplate Control(int id, const char* className, const char* text, DWORD style, window::DialogUnitRect rect,
                                DWORD exStyle = 0, WORD imageId = 0)
{
    return window::ControlTemplate{id, className, text, imageId, style, exStyle, rect};
}

} // namespace

window::DialogTemplate UpdaterDialogTemplate()
{
    // CBS_SORT keeps each list in alphabetical order, so a row's position does not tell the order
    // in which ports were added.
    constexpr DWORD Combo = Child | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
    window::DialogTemplate dialog;
    dialog.rect = {0, 0, 395, 212};
    dialog.caption = "Quellin Studio";
    dialog.fontName = "MS Shell Dlg";
    dialog.fontPoints = 8;
    dialog.style = DialogFrame | WS_VISIBLE;
    dialog.exStyle = WS_EX_APPWINDOW;
    // The order of this list is also the tab order. The path field and the Continue button lack
    // WS_VISIBLE and start hidden. A combo box's 78 units of height include its dropped list, so
    // closed it does not cover the picture at y = 25. The status line ends at 190 + 22 = 212, the
    // dialog's height, so the two change together.
    dialog.controls = {
        Control(IDOK, "Button", "Firmware Update", Child | BS_DEFPUSHBUTTON | WS_TABSTOP, {163, 167, 62, 14}),
        Control(IDC_PROGRESS, "msctls_progress32", "", Child | PBS_SMOOTH | WS_BORDER, {61, 146, 271, 14}),
        Control(IDC_BACKUP, "Button", "Backup", Child | BS_PUSHBUTTON | WS_TABSTOP, {337, 54, 50, 14}),
        Control(IDC_RESTORE, "Button", "Restore", Child | BS_PUSHBUTTON | WS_TABSTOP, {7, 54, 50, 14}),
        Control(IDC_FIRMWARE_PATH, "Edit", "", WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {0, 113, 6, 14}),
        Control(IDC_PICTURE, "Static", "", Child | SS_BITMAP, {61, 25, 271, 119}, WS_EX_DLGMODALFRAME, IDB_NOT_FOUND),
        Control(IDC_MIDI_IN, "ComboBox", "", Combo, {61, 7, 93, 78}),
        Control(IDC_MIDI_OUT, "ComboBox", "", Combo, {239, 7, 93, 78}),
        Control(IDC_STATIC, "Static", "IN", Child | SS_LEFT | WS_GROUP, {158, 11, 8, 8}),
        Control(IDC_STATIC, "Static", "OUT", Child | SS_LEFT | WS_GROUP, {222, 11, 15, 8}),
        Control(IDC_RESTORE_ICON, "Static", "", Child | SS_ICON, {20, 70, 20, 20}, 0, IDI_RESTORE),
        Control(IDC_BACKUP_ICON, "Static", "", Child | SS_ICON, {347, 71, 20, 20}, 0, IDI_BACKUP),
        Control(IDC_UPDATE_ICON, "Static", "", Child | SS_ICON, {137, 163, 20, 20}, 0, IDI_UPDATE),
        Control(IDC_STATIC, "Static", "MIDI PORTS", Child | SS_LEFT | WS_GROUP, {175, 7, 40, 8}),
        Control(IDC_STATUS, "Static", "Select your MIDI in/out ports above, connect your Korvane and turn it on.",
                Child | SS_CENTER | WS_GROUP, {0, 190, 395, 22}, WS_EX_STATICEDGE),
        Control(IDC_CONTINUE, "Button", "Continue >", WS_CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP, {227, 167, 54, 14}),
    };
    return dialog;
}

window::DialogTemplate AboutDialogTemplate()
{
    window::DialogTemplate dialog;
    dialog.rect = {0, 0, 170, 62};
    dialog.caption = "About Quellin Studio";
    dialog.fontName = "MS Shell Dlg";
    dialog.fontPoints = 8;
    dialog.style = DialogFrame;
    dialog.controls = {
        Control(IDC_STATIC, "Static", "", Child | SS_ICON, {14, 14, 20, 20}, 0, IDR_MAINFRAME),
        Control(IDC_STATIC, "Static", "Quellin Studio, Version 1.0", Child | SS_LEFT | SS_NOPREFIX | WS_GROUP, {42, 14, 114, 8}),
        Control(IDOK, "Button", "OK", Child | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, {113, 41, 50, 14}),
    };
    return dialog;
}

} // namespace res
