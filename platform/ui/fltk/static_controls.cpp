/*
 * Paints two passive widgets, one showing text and one an image, on a filled background with a
 * frame. The setters store the content and ask for a redraw; draw insets the content by
 * FrameThickness so that it does not cover the frame.
 */
#include "ui/fltk/static_controls.h"

#include "ui/fltk/text_drawing.h"

#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

namespace fltk_ui {

void DrawFrame(Frame frame, int x, int y, int w, int h)
{
    switch (frame) {
    case Frame::Sunken:
        fl_draw_box(FL_THIN_DOWN_FRAME, x, y, w, h, FL_BACKGROUND_COLOR);
        break;
    case Frame::ModalFrame:
        fl_draw_box(FL_UP_FRAME, x, y, w, h, FL_BACKGROUND_COLOR);
        fl_color(FL_DARK2);
        // The inner line lies 2 pixels inside the edge: a frame of 100 by 40 gets a rectangle of
        // 96 by 36.
        fl_rect(x + 2, y + 2, w - 4, h - 4);
        break;
    case Frame::Plain:
        break;
    }
}

TextStatic::TextStatic(int x, int y, int w, int h, Frame frame, Fl_Align align, bool prefixes)
    : Fl_Widget(x, y, w, h), m_frame(frame), m_align(align), m_prefixes(prefixes)
{
    box(FL_FLAT_BOX);
}

void TextStatic::SetText(const std::string& text)
{
    m_text = text;
    redraw();
}

void TextStatic::draw()
{
    fl_rectf(x(), y(), w(), h(), color());
    DrawFrame(m_frame, x(), y(), w(), h());
    int inset = FrameThickness(m_frame);
    // The text gets one more free pixel at each side: with an inset of 2, a width of 100 leaves
    // 94.
    DrawControlText(m_text, x() + inset + 1, y() + inset, w() - 2 * inset - 2, h() - 2 * inset, m_align, m_prefixes,
                    active_r(), labelfont(), labelsize());
}

PictureStatic::PictureStatic(int x, int y, int w, int h, Frame frame) : Fl_Widget(x, y, w, h), m_frame(frame)
{
    box(FL_FLAT_BOX);
}

void PictureStatic::SetImage(Fl_RGB_Image* image)
{
    m_image = image;
    redraw();
}

void PictureStatic::draw()
{
    fl_rectf(x(), y(), w(), h(), color());
    DrawFrame(m_frame, x(), y(), w(), h());
    int inset = FrameThickness(m_frame);
    // The width and height crop a larger image at the frame; they do not scale it.
    if (m_image != nullptr)
        m_image->draw(x() + inset, y() + inset, w() - 2 * inset, h() - 2 * inset);
}

} // namespace fltk_ui
