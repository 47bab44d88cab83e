#pragma once
// Resources of a module: dialog templates, bitmaps, icons and strings, in our own format. A module is
// plain data that the executable embeds; the application installs its module once at start-up, and
// every load from it returns an object that lives as long as the module.

#include "window/user_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace window {

// Rectangles of templates are in dialog units: x, y, width, height.
struct DialogUnitRect {
    short x = 0;
    short y = 0;
    short width = 0;
    short height = 0;
};

struct ControlTemplate {
    int id = -1;
    std::string className;  // "Button", "Edit", "Static", "ComboBox", "msctls_progress32"
    std::string text;
    WORD imageId = 0;  // Static with SS_BITMAP or SS_ICON: the bitmap or icon shown
    DWORD style = 0;   // WS_CHILD and WS_VISIBLE included where they apply
    DWORD exStyle = 0;
    DialogUnitRect rect;
};

// The controls stand in template order, which is the tab order.
struct DialogTemplate {
    DialogUnitRect rect;
    std::string caption;
    std::string fontName;
    int fontPoints = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::vector<ControlTemplate> controls;
};

// One image of an icon: size x size pixels, 0xAARRGGBB, rows from the top.
struct IconImage {
    int size = 0;
    std::vector<std::uint32_t> pixels;
};

// A loaded bitmap: the picture of a BMP file resource.
struct Bitmap {
    WORD id = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    const std::vector<unsigned char>* file = nullptr;  // the whole BMP file
};

struct Icon {
    WORD id = 0;
    const std::vector<IconImage>* images = nullptr;
};

struct ResourceModule {
    std::map<WORD, DialogTemplate> dialogs;
    std::map<WORD, std::vector<unsigned char>> bitmaps;  // BMP files
    std::map<WORD, std::vector<IconImage>> icons;
    std::map<UINT, std::string> strings;

    // What has been loaded; a copy of the module starts with nothing loaded.
    struct Loaded {
        Loaded() = default;
        Loaded(const Loaded&) {}
        Loaded& operator=(const Loaded&) { return *this; }
        std::map<WORD, std::unique_ptr<Bitmap>> bitmaps;
        std::map<WORD, std::unique_ptr<Icon>> icons;
    };
    mutable Loaded loaded;
};

// The application's module, returned by GetModuleHandleA(nullptr). Installed once at start-up (or by
// a test) before anything loads from it; the module must outlive every use.
void SetApplicationModule(HINSTANCE module);

// Width, height and depth of an uncompressed BMP file; false when the bytes are not one.
bool ReadBitmapHeader(const std::vector<unsigned char>& file, int& width, int& height, int& bitsPerPixel);

} // namespace window

// Only null is supported: the application's module.
HINSTANCE GetModuleHandleA(LPCSTR name);
// The bitmap with that number (MAKEINTRESOURCEA), or null when the module has none or it is no BMP.
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
// The icon with that number, or null.
HICON LoadIconA(HINSTANCE module, LPCSTR name);
// Copies the string with that number (at most size - 1 characters and a zero); returns its length
// as copied, 0 when there is no such string.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
