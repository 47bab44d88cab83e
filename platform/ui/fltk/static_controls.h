#pragma once
// Statics: text (aligned, wrapped, line breaks kept, with the frame of its style) and pictures
// (a bitmap or an icon inside the frame). They take no input. UI thread only.

#include "ui/fltk/control_style.h"

#include <FL/Fl_Widget.H>

#include <string>

class Fl_RGB_Image;

namespace fltk_ui {

void DrawFrame(Frame frame, int x, int y, int w, int h);

class TextStatic : public Fl_Widget {
public:
    TextStatic(int x, int y, int w, int h, Frame frame, Fl_Align align, bool prefixes);
    void SetText(const std::string& text);

protected:
    void draw() override;

private:
    Frame m_frame;
    Fl_Align m_align;
    bool m_prefixes;
    std::string m_text;
};

class PictureStatic : public Fl_Widget {
public:
    PictureStatic(int x, int y, int w, int h, Frame frame);
    // The image is the renderer's (image_cache.h); null shows the empty frame.
    void SetImage(Fl_RGB_Image* image);

protected:
    void draw() override;

private:
    Frame m_frame;
    Fl_RGB_Image* m_image = nullptr;
};

} // namespace fltk_ui
