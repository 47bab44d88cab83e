// The tool itself in its real window, on virtual ports with the simulated instrument: not found,
// found, a backup, and the whole firmware road, every click and key sent as X input, with a screenshot of
// each step.
#include "desktop_fixture.h"

#include "app/KVFwUpdateApp.h"
#include "harness/instrument_rig.h"
#include "harness/message_files.h"
#include "harness/updater_bench.h"
#include "res/resource.h"
#include "res/updater_resources.h"
#include "simulator/firmware_image.h"
#include "window/resources.h"
#include "window/window_functions.h"

#include <filesystem>

namespace {

using namespace std::chrono_literals;

// Shows() compares these texts whole with the status control's text, so one character or line
// break that differs keeps a step waiting until its deadline.
const std::string NotFoundText = "Korvane not found. Please turn your Korvane ON, select your MIDI ports above\n"
                                 "and connect your MIDI cables to the Korvane as shown";
const std::string TurnOffText = "To begin the firmware update, please turn the Korvane OFF now.";
const std::string HoldWriteText =
    "While holding the [ Write ] button and turn the Korvane ON,\nand while sill holding [ Write ], click Continue.";
const std::string InstallingText = "Installing firmware. Please wait...";
const std::string ReleaseWriteText = "Please release the [ Write ] button now.";
// The full line is compared, so the revision and serial number must match what the simulated
// instrument reports, not the firmware version alone.
const std::string FoundWithNewFirmware = "Found Korvane: rev1.2, Firmware v2.9, Serial: 1A2B-3C4D-5E6F-7A8B-9CAD-BECF";

// The helpers look their windows up afresh on each call, because step conditions run at every look
// at the message queue, even before the dialog exists or after it has closed. Hence they answer
// null, empty or false when there is no dialog rather than asserting. Actions that click or shoot
// rely on their step's condition having seen the window.
class UpdaterOnTheDesktop : public desktop::DesktopTest {
protected:
    void SetUp() override
    {
        desktop::DesktopTest::SetUp();
        // A skip in the base SetUp ends only that function, so it is checked again here before the
        // application is set up.
        if (IsSkipped())
            return;
        window::SetApplicationModule(&UpdaterResources());
        app.SetApplicationName("QuellinStudio");
    }

    HWND Dialog() const
    {
        for (HWND top : window::TopLevelWindows()) {
            auto view = window::Describe(top);
            // The title must match whole, which keeps a dialog such as "About Quellin Studio" from
            // being taken for the main one.
            if (view && view->kind == window::WindowKind::Dialog && view->text == "Quellin Studio" && view->visible)
                return top;
        }
        return nullptr;
    }
    // Gives the first visible window of this kind that is also drawn on the X screen, so a step
    // can send it input at once. A null result can therefore also mean a window that exists but is
    // not drawn yet.
    HWND Open(window::WindowKind kind) const
    {
        for (HWND top : window::TopLevelWindows()) {
            auto view = window::Describe(top);
            if (view && view->kind == kind && view->visible) {
                if (auto shown = XWindowOf(top); shown && desktop::IsDrawn(shown->rect))
                    return top;
            }
        }
        return nullptr;
    }
    std::string Status() const
    {
        HWND dialog = Dialog();
        auto view = dialog != nullptr ? window::Describe(GetDlgItem(dialog, IDC_STATUS)) : std::nullopt;
        return view ? view->text : std::string();
    }
    // rfind with position 0 is a prefix test, so any revision, version and serial number will do.
    // An open file chooser makes this false even while the status line behind it still reads as
    // found.
    bool Found() const { return Status().rfind("Found Korvane: ", 0) == 0 && Open(window::WindowKind::FileDialog) == nullptr; }
    // The screen shows this status text: the picture and the status line are drawn.
    bool Shows(const std::string& text) const
    {
        // The control's text can change before the screen does, and the old drawing passes IsDrawn
        // too. Steps that need the new state on the screen therefore add ChangedSinceLastShot().
        HWND dialog = Dialog();
        return dialog != nullptr && Status() == text && desktop::IsDrawn(OnScreen(GetDlgItem(dialog, IDC_PICTURE))) &&
               desktop::IsDrawn(OnScreen(GetDlgItem(dialog, IDC_STATUS)));
    }
    void ClickControl(int id)
    {
        auto [x, y] = CentreOf(GetDlgItem(Dialog(), id));
        // Success here means only that the click was sent; whether the control reacted shows in
        // the condition of the next step.
        EXPECT_TRUE(desktop::ClickAt(x, y)) << id;
    }
    void Shoot(const std::string& name)
    {
        auto shown = XWindowOf(Dialog());
        ASSERT_TRUE(shown);
        EXPECT_FALSE(desktop::Screenshot(name, shown->rect).empty()) << name;
        // These pixels are the baseline for ChangedSinceLastShot(), so a step that takes no
        // screenshot leaves the older baseline in force.
        m_lastShot = desktop::Pixels(shown->rect);
        EXPECT_FALSE(m_lastShot.empty()) << name;
    }
    // The dialog on the screen no longer looks as in the last screenshot: a state that changes the
    // picture or the text has been drawn.
    bool ChangedSinceLastShot() const
    {
        HWND dialog = Dialog();
        auto shown = dialog != nullptr ? XWindowOf(dialog) : std::nullopt;
        // Before the first Shoot() the baseline is empty, so any picture that can be read counts
        // as changed.
        return shown && desktop::Pixels(shown->rect) != m_lastShot;
    }
    // Types a full path into the open file chooser's name field and presses Enter.
    void ChooseFile(const std::string& screenshot, const std::filesystem::path& path)
    {
        HWND chooser = Open(window::WindowKind::FileDialog);
        ASSERT_NE(chooser, nullptr);
        desktop::XWindow shown = *XWindowOf(chooser);
        EXPECT_FALSE(desktop::Screenshot(screenshot, shown.rect).empty());
        // Where X's focus follows the pointer, keys go to the window under it, so the pointer is
        // put inside the chooser, 5 pixels below its top edge, before any key is sent.
        EXPECT_TRUE(desktop::MovePointer(shown.rect.x + shown.rect.width / 2, shown.rect.y + 5));
        // Whatever name the chooser proposes is selected and deleted first; otherwise the typed
        // path would be added to it.
        EXPECT_TRUE(desktop::PressKeys("ctrl+a"));
        EXPECT_TRUE(desktop::PressKeys("BackSpace"));
        EXPECT_TRUE(desktop::TypeText(path.string()));
        EXPECT_TRUE(desktop::PressKeys("Return"));
    }

    // Members are built in this order and destroyed in reverse, so the application starts with the
    // instrument and the settings sandbox in place and is gone before either of them.
    harness::InstrumentRig rig;
    harness::SettingsSandbox settings;
    CKVFwUpdateApp app;

private:
    std::vector<unsigned long> m_lastShot;
};

// The Then() calls only queue steps; nothing happens until Run() starts the application's loop at
// the end. Each action brings about the state that the next condition waits for, so the steps
// can't be reordered. The lambdas hold the locals by reference, which works because Run() returns
// before they go out of scope.
TEST_F(UpdaterOnTheDesktop, FindsTheInstrumentBacksItUpAndInstallsFirmwareThroughTheRealWindow)
{
    // The chooser step types only "desk", so a file under this name also shows that the extension
    // was added to the user's input.
    const std::filesystem::path backup = settings.Folder() / "desk.kv512bak";
    const std::filesystem::path firmware = settings.Folder() / "update.kv512fw";
    const korvane::MessageList image = korvane::BuildFirmwareImage(40, 0x0209);
    harness::WriteMessageFile(firmware, image);
    // Taken before the application runs, as the reference for the backup that is compared at the
    // end.
    const korvane::Message memory = harness::Concatenate(rig.instrument.MemoryDump());
    window::BaseUnits units = ui->DialogBaseUnits();

    ui->Then("the instrument is not found while it is off", [&] { return Shows(NotFoundText); }, [&] {
        Shoot("not_found");
        rig.instrument.PowerOn();
    });
    ui->Then("the instrument is found", [&] { return Found() && Shows(Status()) && ChangedSinceLastShot(); }, [&] {
        desktop::XWindow shown = *XWindowOf(Dialog());
        EXPECT_EQ(shown.title, "Quellin Studio");
        // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of
        // the base height: with base units of 8 by 16 the window is 790 by 424 pixels. Multiplying
        // first matters, as 395 / 4 would be cut to 98.
        EXPECT_EQ(shown.rect.width, 395 * units.x / 4);
        EXPECT_EQ(shown.rect.height, 212 * units.y / 8);
        Shoot("found");
        ClickControl(IDC_BACKUP);
    }, 20s);
    ui->Then("backing up", [&] {
        auto progress = window::Describe(GetDlgItem(Dialog(), IDC_PROGRESS));
        // A position above 0 means the transfer has begun. Shows(Status()) compares the text with
        // itself, so here it only asks whether the picture and status line are drawn.
        return progress && progress->position > 0 && Shows(Status());
    }, [&] { Shoot("backing_up"); }, 20s);
    ui->Then("the backup asks where to save", [&] { return Open(window::WindowKind::FileDialog) != nullptr; },
             [&] { ChooseFile("backup_file_chooser", settings.Folder() / "desk"); }, 30s);
    ui->Then("the backup is written and the instrument found again",
             [&] { return std::filesystem::exists(backup) && Found() && Shows(Status()); }, [&] {
                 ClickControl(IDOK);
             }, 20s);
    ui->Then("the update asks for its file", [&] { return Open(window::WindowKind::FileDialog) != nullptr; },
             [&] { ChooseFile("firmware_file_chooser", firmware); });
    ui->Then("asked to switch the instrument off", [&] { return Shows(TurnOffText) && ChangedSinceLastShot(); }, [&] {
        Shoot("turn_off");
        rig.instrument.PowerOff();
    });
    ui->Then("asked to hold [ Write ] and switch on", [&] {
        HWND dialog = Dialog();
        // The Continue button must be drawn as well, since this step's action clicks it.
        return Shows(HoldWriteText) && desktop::IsDrawn(OnScreen(GetDlgItem(dialog, IDC_CONTINUE))) &&
               ChangedSinceLastShot();
    }, [&] {
        Shoot("hold_write");
        // The order follows the instruction on the screen: the button is already held when the
        // power comes on, and Continue is clicked last.
        rig.instrument.PressWrite();
        rig.instrument.PowerOn();
        ClickControl(IDC_CONTINUE);
    });
    ui->Then("installing", [&] { return Shows(InstallingText) && ChangedSinceLastShot(); }, [&] { Shoot("installing"); });
    ui->Then("asked to release [ Write ]",
             [&] {
                 // The button is released only once as many messages have arrived as the image
                 // holds; their contents are compared after the run.
                 return Shows(ReleaseWriteText) && rig.instrument.FirmwareReceived().size() == image.size() &&
                        ChangedSinceLastShot();
             },
             [&] {
                 Shoot("release_write");
                 rig.instrument.ReleaseWrite();
             }, 30s);
    ui->Then("the update is complete", [&] { return Open(window::WindowKind::MessageBox) != nullptr; }, [&] {
        HWND box = Open(window::WindowKind::MessageBox);
        EXPECT_EQ(window::Describe(box)->text, "Firmware Update Complete!");
        EXPECT_FALSE(desktop::Screenshot("update_complete_box", XWindowOf(box)->rect).empty());
        auto ok = WidgetCentre(box, "OK");
        ASSERT_TRUE(ok);
        EXPECT_TRUE(desktop::ClickAt(ok->first, ok->second));
    }, 20s);
    ui->Then("found with the new firmware",
             [&] {
                 // The message box must be gone too, because the next keys are meant for the
                 // dialog beneath it.
                 return Shows(FoundWithNewFirmware) && Open(window::WindowKind::MessageBox) == nullptr &&
                        ChangedSinceLastShot();
             },
             [&] {
                 Shoot("found_after_update");
                 auto shown = XWindowOf(Dialog());
                 EXPECT_TRUE(desktop::MovePointer(shown->rect.x + shown->rect.width - 5, shown->rect.y + 5));
                 // Closing the dialog ends the application's loop and so lets Run() return. This
                 // has to stay the last step, as Run() reports steps left over as a failure.
                 EXPECT_TRUE(desktop::PressKeys("alt+F4"));
             }, 20s);
    auto failure = ui->Run([] { mfc::RunApplication(); });
    ASSERT_FALSE(failure) << *failure;

    EXPECT_EQ(rig.instrument.FirmwareReceived(), image);
    EXPECT_EQ(harness::ReadRawFile(backup), memory) << "the backup holds the instrument's memory byte for byte";
    // Closed through IDCANCEL, which writes the port settings.
    EXPECT_EQ(settings.SavedInPort(), 0);
}

} // namespace
