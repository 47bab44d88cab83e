/*
 * Acts on the X server from outside the toolkit: input and screenshots go through external tools
 * run by RunX, while window lookups and pixel reads use an Xlib connection kept for the whole
 * program. Coordinates are those of the root window throughout, so a rectangle from FindXWindow
 * can be passed straight to the clicks, screenshots and pixel reads.
 */
#include "x_user.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>
#include <vector>

extern char** environ;

namespace desktop {

bool RunX(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    // The loop takes references because argv points into the strings themselves; copies would be
    // gone before the spawn. Their order gives the program name first.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Looks the program up in PATH and starts it without a shell, so spaces and special characters
    // in an argument need no quoting.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // A tool ended by a signal counts as failed, just like one with a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

// A connection of the test's own, beside FLTK's.
Display* Connection()
{
    // Opened on the first call, so DISPLAY must be set by then: a failed attempt leaves null for
    // the rest of the program.
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

} // namespace

std::optional<XWindow> FindXWindow(const std::string& title)
{
    Display* display = Connection();
    if (display == nullptr)
        return std::nullopt;
    Window root = DefaultRootWindow(display);
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0)
        return std::nullopt;
    std::optional<XWindow> found;
    // Looks only at direct children of the root, which X lists from bottom to top, so of two
    // windows with the same title the lower one is found.
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) == 0 || name == nullptr)
            continue;
        std::string text = name;
        XFree(name);
        if (text != title)
            continue;
        int x = 0, y = 0;
        Window child = 0;
        // The attributes give a position relative to the parent and its border; translating the
        // window's own origin gives the screen position of its contents.
        XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
        found = XWindow{children[i], text, ScreenRect{x, y, attributes.width, attributes.height}};
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

bool ClickAt(int x, int y, int button)
{
    // Move and click share one xdotool run, and --sync holds the click back until the pointer has
    // moved.
    return RunX({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

bool MovePointer(int x, int y) { return RunX({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}); }

bool PressKeys(const std::string& keys) { return RunX({"xdotool", "key", "--clearmodifiers", keys}); }

bool TypeText(const std::string& text) { return RunX({"xdotool", "type", "--delay", "5", text}); }

std::string Screenshot(const std::string& name, const ScreenRect& area)
{
    std::filesystem::path folder = QS_SCREENSHOT_DIR;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string path = (folder / (name + ".png")).string();
    // Builds ImageMagick's geometry form: 790 by 424 pixels at (10, 20) becomes "790x424+10+20".
    std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" + std::to_string(area.x) + "+" +
                       std::to_string(area.y);
    if (Display* display = Connection())
        XSync(display, False);
    return RunX({"import", "-window", "root", "-crop", crop, "+repage", path}) ? path : std::string();
}

std::vector<unsigned long> Pixels(const ScreenRect& area)
{
    Display* display = Connection();
    if (display == nullptr || area.width <= 0 || area.height <= 0)
        return {};
    // Reading from the root window gives what the screen shows there, including any window lying
    // on top. The rectangle must lie within the root, or X refuses the request.
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    std::vector<unsigned long> pixels;
    pixels.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x)
            pixels.push_back(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return pixels;
}

int DistinctColours(const ScreenRect& area)
{
    const std::vector<unsigned long> pixels = Pixels(area);
    // An area that can't be read has no pixels and gives 0, so IsDrawn() treats it as not drawn.
    return static_cast<int>(std::set<unsigned long>(pixels.begin(), pixels.end()).size());
}

} // namespace desktop
