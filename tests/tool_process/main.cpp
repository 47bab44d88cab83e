// The whole tool on the headless renderer and the machine's MIDI ports, acting as its user would:
// it chooses the simulator's ports and waits until the instrument is found, then
//   quellin-headless BACKUP_FILE   backs it up into BACKUP_FILE and, once its standard input says
//                                  "restore", restores that file;
//   quellin-headless --replug      waits while the instrument's ports are gone (the simulator
//                                  killed) and until it is found again once they are back.
// Each milestone is a line on standard output: "found: <status text>", "backup written", "restore
// complete", "waiting with no port chosen", "found again: <status text>", or "failed: <reason>"
// (and exit code 1).

#include "harness/updater_bench.h"
#include "res/resource.h"
#include "winmm/system_driver.h"

#include <iostream>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const std::string InstrumentIn = "Korvane KV512 Out:MIDI";
const std::string InstrumentOut = "Korvane KV512 In:MIDI";

int ItemNamed(const headless::HeadlessRenderer& ui, HWND dialog, int list, const std::string& name)
{
    const window::WindowView combo = ui.Control(dialog, list);
    for (std::size_t i = 0; i < combo.items.size(); ++i)
        if (combo.items[i].text == name)
            return static_cast<int>(i);
    return -1;
}

// Non-blocking: a whole line on standard input says "restore".
bool RestoreAsked()
{
    static std::string line;
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    while (poll(&ready, 1, 0) > 0) {
        char byte = 0;
        if (read(STDIN_FILENO, &byte, 1) != 1)
            return false;
        if (byte == '\n')
            return line == "restore";
        line += byte;
    }
    return false;
}

void Say(const std::string& line) { std::cout << line << std::endl; }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: quellin-headless BACKUP_FILE | --replug\n";
        return 2;
    }
    const std::string argument = argv[1]; // BACKUP_FILE or --replug
    winmm::SetCurrentDriver(&winmm::SystemMidiDriver());
    harness::UpdaterBench bench;
    auto& ui = bench.ui;
    auto found = [&] { return bench.MainDialog() != nullptr && bench.Status().rfind("Found Korvane:", 0) == 0; };

    ui.Then("the dialog lists the simulator's ports",
            [&] {
                return bench.MainDialog() != nullptr && ItemNamed(ui, bench.MainDialog(), IDC_MIDI_IN, InstrumentIn) >= 0 &&
                       ItemNamed(ui, bench.MainDialog(), IDC_MIDI_OUT, InstrumentOut) >= 0;
            },
            [&] {
                ui.Pick(bench.MainDialog(), IDC_MIDI_IN, ItemNamed(ui, bench.MainDialog(), IDC_MIDI_IN, InstrumentIn));
                ui.Pick(bench.MainDialog(), IDC_MIDI_OUT, ItemNamed(ui, bench.MainDialog(), IDC_MIDI_OUT, InstrumentOut));
            });
    if (argument == "--replug") {
        auto noChoice = [&](int list) { return ui.Control(bench.MainDialog(), list).selection == -1; };
        ui.Then("the instrument is found and identified", found, [&] { Say("found: " + bench.Status()); }, 15s);
        // The test kills the simulator now, and starts it again once told.
        ui.Then("the tool waits with no port chosen",
                [&] { return bench.MainDialog() != nullptr && noChoice(IDC_MIDI_IN) && noChoice(IDC_MIDI_OUT); },
                [&] { Say("waiting with no port chosen"); }, 15s);
        ui.Then("the instrument is found again", [&] { return found() && ui.OpenMessageBox() == nullptr; },
                [&] { Say("found again: " + bench.Status()); }, 60s);
    } else {
        ui.Then("the instrument is found and identified", found,
                [&] {
                    Say("found: " + bench.Status());
                    ui.QueueFileDialogAnswer(argument);
                    ui.Click(bench.MainDialog(), IDC_BACKUP);
                },
                15s);
        // The status text stays that of the found instrument while the backup runs; the dialog leaves
        // it only once the file is written.
        // A dump that lost a message on the way ends in a box instead of the save dialog.
        ui.Then("the backup has ended",
                [&] { return (ui.FileDialogs().size() == 1 && !found()) || ui.OpenMessageBox() != nullptr; },
                [&] {
                    if (ui.OpenMessageBox() != nullptr) {
                        Say("failed: " + ui.View(ui.OpenMessageBox()).text);
                        ui.AnswerMessageBox(IDOK);
                    }
                },
                60s);
        ui.Then("the instrument is found again", found,
                [&] { Say(ui.MessageBoxes().empty() ? "backup written" : "failed: " + ui.MessageBoxes()[0].text); }, 15s);
        ui.Then("the test asks for the restore", [&] { return found() && RestoreAsked(); },
                [&] {
                    ui.QueueFileDialogAnswer(argument);
                    ui.Click(bench.MainDialog(), IDC_RESTORE);
                },
                60s);
        ui.Then("the restore is complete",
                [&] { return ui.OpenMessageBox() != nullptr; },
                [&] {
                    const std::string text = ui.View(ui.OpenMessageBox()).text;
                    ui.AnswerMessageBox(IDOK);
                    Say(text == "Restore Complete!" ? "restore complete" : "failed: " + text);
                },
                120s);
    }
    ui.Then("the box is gone and the tool can be closed",
            [&] { return bench.MainDialog() != nullptr && ui.OpenMessageBox() == nullptr; },
            [&] {
                if (!ui.Close(bench.MainDialog()))
                    Say("failed: the dialog could not be closed");
            });
    try {
        ui.Run([] { mfc::RunApplication(); });
    } catch (const std::exception& failure) {
        Say(std::string("failed: ") + failure.what());
        return 1;
    }
    return 0;
}
