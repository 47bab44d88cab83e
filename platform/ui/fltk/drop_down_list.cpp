/*
 * Draws the closed box of a drop-down list and turns clicks and keys into picks. Picks from the
 * popup and from the arrow keys leave through the same callback and do not touch m_selection; the
 * owner answers with SetSelection, which redraws. The popup is created at the first opening and
 * used again after that.
 */
#include "ui/fltk/drop_down_list.h"

#include "ui/fltk/text_drawing.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace fltk_ui {

DropDownList::DropDownList(int x, int y, int w, int h, int openRows, std::function<void(int)> picked)
    : Fl_Widget(x, y, w, h), m_picked(std::move(picked)), m_openRows(openRows)
{
    box(FL_DOWN_BOX);
    color(FL_BACKGROUND2_COLOR);
}

DropDownList::~DropDownList() = default;

void DropDownList::SetItems(std::vector<std::string> items)
{
    // The selection is left as it is, even if the new list is shorter; draw() checks the index
    // before using it.
    m_items = std::move(items);
    redraw();
}

void DropDownList::SetSelection(int index)
{
    m_selection = index;
    redraw();
}

void DropDownList::CloseList()
{
    if (m_list)
        m_list->Close();
}

bool DropDownList::IsListOpen() const { return m_list && m_list->IsOpen(); }

void DropDownList::OpenList()
{
    if (m_items.empty())
        return;
    if (!m_list) {
        // Both callbacks capture this, which holds because the popup is a member and ends with the
        // widget.
        m_list = std::make_unique<PopupList>([this](int index) {
            if (m_picked)
                m_picked(index);
        }, [this] { redraw(); });
    }
    std::vector<PopupItem> items;
    for (const std::string& text : m_items)
        items.push_back(PopupItem{text, false});
    Fl_Window* top = window();
    // Widget positions are relative to the window, so the window's screen position is added;
    // adding h() as well puts the list directly below the box.
    int screenX = (top != nullptr ? top->x_root() : 0) + x();
    int screenY = (top != nullptr ? top->y_root() : 0) + y() + h();
    m_list->Open(screenX, screenY, w(), m_openRows, std::move(items), m_selection);
}

int DropDownList::handle(int event)
{
    switch (event) {
    case FL_PUSH:
        if (Fl::event_button() != FL_LEFT_MOUSE)
            return 0;
        OpenList();
        return 1;
    case FL_FOCUS:
    case FL_UNFOCUS:
        redraw();
        return 0;
    case FL_KEYBOARD: {
        if (Fl::focus() != this)
            return 0;
        int key = Fl::event_key();
        bool alt = (Fl::event_state() & FL_ALT) != 0;
        // Tested before the plain arrows, or Alt+Down would move the selection instead of opening
        // the list.
        if ((alt && (key == FL_Down || key == FL_Up)) || key == FL_F + 4) {
            OpenList();
            return 1;
        }
        int count = static_cast<int>(m_items.size());
        if ((key == FL_Down || key == FL_Up) && count > 0) {
            // Clamped to the list without wrapping round: of five items, Down on index 4 stays at
            // 4 and reports nothing. With no selection (-1) both keys give 0.
            int next = key == FL_Down ? std::min(m_selection + 1, count - 1) : std::max(m_selection - 1, 0);
            if (next != m_selection && m_picked)
                m_picked(next);
            // The key is used up even at the end of the list, where no pick is made.
            return 1;
        }
        return 0;
    }
    default:
        return Fl_Widget::handle(event);
    }
}

void DropDownList::draw()
{
    draw_box(box(), active_r() ? color() : FL_BACKGROUND_COLOR);
    // The arrow button is as wide as the box is high, up to 18 pixels.
    int arrowWidth = std::min(h(), 18);
    int arrowX = x() + w() - arrowWidth - Fl::box_dx(box());
    int inner = Fl::box_dy(box());
    fl_draw_box(FL_UP_BOX, arrowX, y() + inner, arrowWidth, h() - 2 * inner, FL_BACKGROUND_COLOR);
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    int centreX = arrowX + arrowWidth / 2;
    int centreY = y() + h() / 2;
    fl_polygon(centreX - 4, centreY - 2, centreX + 4, centreY - 2, centreX, centreY + 2);
    int textX = x() + Fl::box_dx(box()) + 3;
    int textW = arrowX - textX - 2;
    // Guards against -1 and against an index left over from a longer list.
    if (m_selection >= 0 && m_selection < static_cast<int>(m_items.size())) {
        bool focused = Fl::focus() == this;
        if (focused && active_r())
            fl_rectf(textX - 1, y() + inner + 1, textW + 2, h() - 2 * inner - 2, FL_SELECTION_COLOR);
        fl_font(labelfont(), labelsize());
        fl_color(focused && active_r() ? fl_contrast(FL_FOREGROUND_COLOR, FL_SELECTION_COLOR)
                                       : (active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR)));
        // Clipping keeps a long item from running into the arrow button.
        fl_push_clip(textX, y(), textW, h());
        fl_draw(m_items[static_cast<std::size_t>(m_selection)].c_str(), textX, y(), textW, h(),
                FL_ALIGN_LEFT | FL_ALIGN_INSIDE, nullptr, 0);
        fl_pop_clip();
    } else if (Fl::focus() == this) {
        draw_focus(box(), x(), y(), arrowX - x(), h());
    }
}

} // namespace fltk_ui
