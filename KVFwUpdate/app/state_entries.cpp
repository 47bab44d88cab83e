#include "app/state_entries.h"

#include "app/dialog_states.h"
#include "res/resource.h"

#include <array>

namespace {

using A = EntryAction;

constexpr EntryStep Picture(unsigned bitmap) { return {A::ShowPicture, bitmap}; }
constexpr EntryStep Enable(int control) { return {A::Enable, static_cast<unsigned>(control)}; }
constexpr EntryStep Disable(int control) { return {A::Disable, static_cast<unsigned>(control)}; }
constexpr EntryStep Text{A::SetText};
constexpr EntryStep FoundText{A::SetFoundText};
constexpr EntryStep ShowContinue{A::ShowContinue};
constexpr EntryStep HideContinue{A::HideContinue};
constexpr EntryStep ResetProgress{A::ResetProgress};

constexpr int StateCount = StateRestoreWait + 1;

std::array<StateEntry, StateCount> BuildEntries()
{
    std::array<StateEntry, StateCount> entries;
    entries[StateNotFound] = {
        "Korvane not found. Please turn your Korvane ON, select your MIDI ports above\n"
        "and connect your MIDI cables to the Korvane as shown",
        {Picture(IDB_NOT_FOUND), Enable(IDC_MIDI_OUT), Enable(IDC_MIDI_IN), ResetProgress, Text, Disable(IDC_RESTORE),
         Disable(IDC_BACKUP), Enable(IDOK), HideContinue}};
    entries[StateIdentify] = {
        "NOTE: Firmware update required.",
        {Enable(IDC_MIDI_OUT), Enable(IDC_MIDI_IN), Picture(IDB_CONNECTED), Text, Disable(IDC_RESTORE),
         Disable(IDC_BACKUP), Enable(IDOK), HideContinue}};
    entries[StateFound] = {
        nullptr, {Picture(IDB_CONNECTED), FoundText, Enable(IDC_RESTORE), Enable(IDC_BACKUP), Enable(IDOK), HideContinue}};
    entries[StateTurnOff] = {
        "To begin the firmware update, please turn the Korvane OFF now.",
        {Picture(IDB_TURN_OFF), Text, Disable(IDC_RESTORE), Disable(IDC_BACKUP), Disable(IDOK), Disable(IDC_MIDI_OUT),
         Disable(IDC_MIDI_IN), HideContinue}};
    entries[StateHoldWrite] = {
        "While holding the [ Write ] button and turn the Korvane ON,\n"
        "and while sill holding [ Write ], click Continue.",
        {Picture(IDB_HOLD_WRITE), Text, ShowContinue, Disable(IDC_MIDI_OUT), Disable(IDC_MIDI_IN)}};
    entries[StateInstalling] = {
        "Installing firmware. Please wait...",
        {Picture(IDB_INSTALLING), Text, HideContinue, Disable(IDC_RESTORE), Disable(IDC_BACKUP), Disable(IDOK),
         Disable(IDC_MIDI_OUT), Disable(IDC_MIDI_IN), ResetProgress}};
    entries[StateReleaseWrite] = {"Please release the [ Write ] button now.", {Picture(IDB_CONNECTED), Text}};
    entries[StateBackingUp] = {nullptr, {Disable(IDOK), Disable(IDC_BACKUP), Disable(IDC_RESTORE), ResetProgress}};
    entries[StateRestoring] = {
        nullptr, {Disable(IDOK), Picture(IDB_RESTORE), Disable(IDC_BACKUP), Disable(IDC_RESTORE), ResetProgress}};
    entries[StateRestoreWait] = {
        "To begin restoring, please press the [ Write ] button on your Korvane.",
        {Picture(IDB_RESTORE), Text, Disable(IDOK), Disable(IDC_BACKUP), Disable(IDC_RESTORE), ResetProgress}};
    return entries;
}

} // namespace

const StateEntry& EntryOf(int state)
{
    static const std::array<StateEntry, StateCount> entries = BuildEntries();
    static const StateEntry none;
    return state >= 0 && state < StateCount ? entries[static_cast<std::size_t>(state)] : none;
}
