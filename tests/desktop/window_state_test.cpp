/*
 * Checks two pieces of window state that pass between the emulated Windows calls and the X server:
 * icons set by message must turn up as an X property, and an unmapping done from outside must turn
 * up in IsIconic. Each test gets a fresh dialog from the fixture and pumps messages until the
 * other side has caught up, since neither change can be expected at once.
 */
#include "desktop_fixture.h"

#include "res/resource.h"
#include "res/updater_resources.h"
#include "window/dialogs.h"
#include "window/message_ids.h"
#include "window/window_functions.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <set>
#include <vector>

namespace {

using namespace std::chrono_literals;

LRESULT PlainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) { return DefDlgProcA(dialog, message, wParam, lParam); }


// The sizes of the images in the window's _NET_WM_ICON property (width, height, pixels, ...).
std::set<long> IconSizesOf(unsigned long xWindow)
{
    std::set<long> sizes;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return sizes;
    Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, but Xlib hands format 32 data back as an array of C
    // longs, which is why the bytes are read as long even where a long has 64 bits.
    if (XGetWindowProperty(display, xWindow, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &left, &data) == Success &&
        data != nullptr) {
        auto* words = reinterpret_cast<long*>(data);
        for (unsigned long at = 0; at + 2 <= count;) {
            long width = words[at], height = words[at + 1];
            // Only square images are expected. Stopping here also keeps a zero or negative width
            // out of the step below.
            if (width <= 0 || width != height)
                break;
            sizes.insert(width);
            // Skips the two header words and the pixels: a 16 by 16 image takes 2 + 256 = 258
            // words, so the next header is at index 258.
            at += 2 + static_cast<unsigned long>(width * height);
        }
        XFree(data);
    }
    XCloseDisplay(display);
    return sizes;
}

class WindowState : public desktop::DesktopTest {
protected:
    void SetUp() override
    {
        desktop::DesktopTest::SetUp();
        if (IsSkipped())
            return;
        dialog = CreateDialogFromTemplate(&UpdaterResources(), IDD_UPDATER_DIALOG, nullptr, PlainProc, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a skipped or failed SetUp, when no dialog was made.
        if (dialog != nullptr)
            DestroyWindow(dialog);
    }

    HWND dialog = nullptr;
};

TEST_F(WindowState, TheIconsSetOnTheWindowBecomeItsXIcons)
{
    HICON icon = LoadIconA(&UpdaterResources(), MAKEINTRESOURCEA(static_cast<WORD>(IDR_MAINFRAME)));
    ASSERT_NE(icon, nullptr);
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    std::set<long> sizes;
    auto failure = RunScript([&] {
        ui->PumpUntil([&] {
            auto shown = XWindowOf(dialog);
            // While the window isn't mapped there is no X window to ask, so the set stays empty
            // and the loop goes on.
            sizes = shown ? IconSizesOf(shown->id) : std::set<long>{};
            return !sizes.empty();
        }, 10s, "the window's icons on the X server", dialog);
    });
    ASSERT_FALSE(failure) << *failure;
    // One icon handle must yield exactly these sizes; a missing or an additional one fails.
    EXPECT_EQ(sizes, (std::set<long>{16, 24, 32, 48, 64, 256}));
}

TEST_F(WindowState, AWindowTheDesktopUnmapsIsIconicUntilItIsMappedAgain)
{
    std::optional<desktop::XWindow> shown;
    auto failure = RunScript([&] {
        // Drawn: every request of the window's showing has reached the X server before the unmap.
        ui->PumpUntil([&] { return (shown = XWindowOf(dialog)) && desktop::IsDrawn(shown->rect); }, 10s,
                      "the dialog drawn on the screen", dialog);
        EXPECT_FALSE(IsIconic(dialog));
        // What a window manager does to a window it minimises.
        EXPECT_TRUE(desktop::RunX({"xdotool", "windowunmap", "--sync", std::to_string(shown->id)}));
        // The unmapping reaches the renderer as an X event, so the state can change only while
        // messages are pumped.
        ui->PumpUntil([&] { return IsIconic(dialog) != FALSE; }, 10s, "the dialog iconic", dialog);
        EXPECT_TRUE(desktop::RunX({"xdotool", "windowmap", "--sync", std::to_string(shown->id)}));
        ui->PumpUntil([&] { return IsIconic(dialog) == FALSE; }, 10s, "the dialog restored", dialog);
    });
    EXPECT_FALSE(failure) << *failure;
}

} // namespace
