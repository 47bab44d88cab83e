#pragma once
// FLTK images of the services' bitmaps and icons, decoded once and kept while the renderer lives:
// the firmware road switches between two pictures for every message it sends. UI thread only.

#include "window/user_types.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class Fl_RGB_Image;

namespace fltk_ui {

class ImageCache {
public:
    ImageCache();
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Null when the bitmap is null or cannot be decoded.
    Fl_RGB_Image* Picture(HBITMAP bitmap);
    // The icon at `size` pixels (scaled from the nearest image when it has no such size); null when
    // the icon is null or has no image.
    Fl_RGB_Image* IconAt(HICON icon, int size);
    // Every image of the icon, for a window's icon list.
    std::vector<Fl_RGB_Image*> IconImages(HICON icon);

private:
    std::map<HBITMAP, std::unique_ptr<Fl_RGB_Image>> m_pictures;
    std::map<std::pair<HICON, int>, std::unique_ptr<Fl_RGB_Image>> m_icons;
    std::vector<std::unique_ptr<std::vector<unsigned char>>> m_pixelStore;
};

} // namespace fltk_ui
