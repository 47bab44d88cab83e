#pragma once
// What entering each dialog state does to the dialog's controls, as data: the pictures, the status
// texts, the controls enabled, disabled, shown or hidden and the progress reset, each entry in the
// order in which it acts. SetState runs these steps, then the few actions that are more than a
// control's setting (reopening the ports, the boxes, the install loop).

#include <vector>

enum class EntryAction : unsigned char {
    ShowPicture,   // the bitmap `id` on IDC_PICTURE
    SetText,       // the entry's text on IDC_STATUS
    SetFoundText,  // StateFound's text, formatted from the device information
    Enable,        // control `id` accepts input
    Disable,       // control `id` refuses input
    ShowContinue,  // IDC_CONTINUE visible
    HideContinue,  // IDC_CONTINUE hidden
    ResetProgress, // IDC_PROGRESS at 0
};

struct EntryStep {
    EntryAction action;
    unsigned id = 0; // the bitmap of ShowPicture, the control of Enable and Disable
};

struct StateEntry {
    const char* text = nullptr; // for SetText
    std::vector<EntryStep> steps;
};

// The entry of a dialog state; no steps for a state that sets no control (StateUpdateAborted,
// StateUpdateComplete) and for a value that names no state.
const StateEntry& EntryOf(int state);

// The formats and texts that are not entry texts.
inline constexpr const char* FoundFormat = "Found Korvane: rev%s, Firmware v%s, Serial: %s";
inline constexpr const char* UpdateAbortedQuestion =
    "Please keep the [ Write ] button pressed.\n\nFirmware Update was aborted.\nTry Again?";
inline constexpr const char* UpdateCompleteText = "Firmware Update Complete!";
