/*
 * Builds FLTK images from bitmaps and icons on first request and hands out plain pointers that
 * stay the cache's property. Results are kept by handle, icons by handle and size, and a failed
 * attempt is kept as null so that it is not repeated.
 */
#include "ui/fltk/image_cache.h"

#include "ui/fltk/pixels.h"

#include <FL/Fl_RGB_Image.H>

namespace fltk_ui {

namespace {

// FLTK images point into pixel memory they do not own; the cache keeps it.
std::unique_ptr<Fl_RGB_Image> MakeImage(const PixelImage& image, std::vector<std::unique_ptr<std::vector<unsigned char>>>& store)
{
    // Each pixel buffer is its own heap object, so the address given to FLTK holds when the store
    // grows.
    store.push_back(std::make_unique<std::vector<unsigned char>>(image.bytes));
    return std::make_unique<Fl_RGB_Image>(store.back()->data(), image.width, image.height, image.depth);
}

} // namespace

ImageCache::ImageCache() = default;
ImageCache::~ImageCache() = default;

Fl_RGB_Image* ImageCache::Picture(HBITMAP bitmap)
{
    if (bitmap == nullptr || bitmap->file == nullptr)
        return nullptr;
    auto found = m_pictures.find(bitmap);
    if (found != m_pictures.end())
        return found->second.get();
    std::unique_ptr<Fl_RGB_Image> made;
    if (auto pixels = DecodeBitmap(*bitmap->file))
        made = MakeImage(*pixels, m_pixelStore);
    return m_pictures.emplace(bitmap, std::move(made)).first->second.get();
}

Fl_RGB_Image* ImageCache::IconAt(HICON icon, int size)
{
    if (icon == nullptr || icon->images == nullptr)
        return nullptr;
    auto key = std::make_pair(icon, size);
    auto found = m_icons.find(key);
    if (found != m_icons.end())
        return found->second.get();
    std::unique_ptr<Fl_RGB_Image> made;
    if (const window::IconImage* image = PickIconImage(*icon->images, size); image != nullptr && image->size > 0) {
        made = MakeImage(ToRgba(*image), m_pixelStore);
        // The scaled copy has pixels of its own; reset frees the unscaled image only after copy
        // has read it.
        if (image->size != size)
            made.reset(static_cast<Fl_RGB_Image*>(made->copy(size, size)));
    }
    return m_icons.emplace(key, std::move(made)).first->second.get();
}

std::vector<Fl_RGB_Image*> ImageCache::IconImages(HICON icon)
{
    std::vector<Fl_RGB_Image*> images;
    if (icon == nullptr || icon->images == nullptr)
        return images;
    // Going through IconAt shares its cached entries; two images of equal size yield the same
    // pointer twice.
    for (const window::IconImage& image : *icon->images) {
        if (Fl_RGB_Image* made = IconAt(icon, image.size))
            images.push_back(made);
    }
    return images;
}

} // namespace fltk_ui
