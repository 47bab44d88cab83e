#pragma once
// The user at the X server: finding windows as the X server knows them, pointer clicks and keys
// sent as X input (xdotool), screenshots (ImageMagick's import) and looks at the pixels on the
// screen. Any thread; each call waits for its tool to finish.

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct XWindow {
    unsigned long id = 0;
    std::string title;
    ScreenRect rect;  // on the screen
};

// The mapped top-level X window with this title, if there is one.
std::optional<XWindow> FindXWindow(const std::string& title);

// Runs an X tool with its arguments; true when it ran and succeeded.
bool RunX(std::vector<std::string> arguments);
bool ClickAt(int x, int y, int button = 1);
bool MovePointer(int x, int y);
bool PressKeys(const std::string& keys);  // xdotool key names: "alt+F4", "Escape", "Tab"
bool TypeText(const std::string& text);

// Writes a PNG of the screen area into the screenshot folder; returns its path (empty on failure).
std::string Screenshot(const std::string& name, const ScreenRect& area);

// The screen area's pixels, row by row; empty when the area cannot be read.
std::vector<unsigned long> Pixels(const ScreenRect& area);
// How many different colours the screen area shows: 1 for a blank area.
int DistinctColours(const ScreenRect& area);
// A window is drawn once its area shows more than its background.
inline bool IsDrawn(const ScreenRect& area) { return DistinctColours(area) > 2; }

} // namespace desktop
