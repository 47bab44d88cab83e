/*
 * Shows items as rows in a borderless window and turns mouse and key events into one chosen index.
 * Open fills the items, places the window and takes FLTK's grab, so that handle also receives
 * events from outside the list until Close gives the grab back. Events move m_highlighted and
 * m_first, the first visible row, and draw paints from both.
 */
#include "ui/fltk/popup_list.h"


#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace fltk_ui {

namespace {
constexpr int Border = 1;
constexpr int TextInset = 4;
} // namespace

PopupList::PopupList(std::function<void(int)> chosen, std::function<void()> closed)
    : Fl_Menu_Window(1, 1), m_chosen(std::move(chosen)), m_closed(std::move(closed))
{
    // Fl_Window's constructor makes itself the current group; without end(), widgets created later
    // would become children of the list.
    end();
    clear_border();
    set_modal();
}

PopupList::~PopupList()
{
    // FLTK would go on sending events to a destroyed window if the grab stayed.
    if (Fl::grab() == this)
        Fl::grab(nullptr);
}

// Selects the font before measuring, because fl_height() reports on whichever font is current. A
// font height of 17 gives rows of 20.
int PopupList::RowHeight() const
{
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    return fl_height() + 3;
}

void PopupList::Open(int x, int y, int width, int rows, std::vector<PopupItem> items, int highlighted)
{
    m_items = std::move(items);
    // Ten rows asked for with four items give 4; an empty list still gets one row, so the window
    // has a height.
    m_rows = std::max(1, std::min(rows, static_cast<int>(m_items.size())));
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    // The width only grows: a text 100 pixels wide needs 100 + 8 + 2 + 16 = 126.
    for (const PopupItem& item : m_items)
        width = std::max(width, static_cast<int>(fl_width(item.text.c_str())) + 2 * TextInset + 2 * Border + 16);
    int height = m_rows * RowHeight() + 2 * Border;
    // Keep the list on the screen: above its anchor when there is no room below.
    if (y + height > Fl::h())
        y = std::max(0, y - height);
    // A list 200 wide asked for at x 1800 on a screen of 1920 moves to 1720. The outer max keeps
    // the left edge visible when the list is wider than the screen.
    x = std::max(0, std::min(x, Fl::w() - width));
    resize(x, y, width, height);
    // The scroll position starts at the top so that Highlight can bring the marked row into view:
    // index 7 with 5 rows sets m_first to 3.
    m_highlighted = -1;
    m_first = 0;
    Highlight(highlighted);
    m_open = true;
    show();
    Fl::grab(this);
}

// m_open is cleared before anything else, so a nested or second call returns at once and m_closed
// runs once for each Open.
void PopupList::Close()
{
    if (!m_open)
        return;
    m_open = false;
    if (Fl::grab() == this)
        Fl::grab(nullptr);
    hide();
    if (m_closed)
        m_closed();
}

// Maps a y in the window to an item index, or -1 outside the visible rows. With rows of 20 and
// m_first 3, y 45 gives 3 + 44 / 20 = 5. A separator's index is returned too; Highlight is what
// rejects it.
int PopupList::ItemAt(int localY) const
{
    // Integer division rounds toward zero, so without this test a y of 0 would count as the first
    // row.
    if (localY < Border)
        return -1;
    int index = m_first + (localY - Border) / RowHeight();
    return index >= m_first && index < m_first + m_rows && index < static_cast<int>(m_items.size()) ? index : -1;
}

// An index out of range or on a separator clears the mark and leaves the scroll position alone. A
// valid one scrolls just far enough to be visible.
void PopupList::Highlight(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()) || m_items[static_cast<std::size_t>(index)].separator) {
        m_highlighted = -1;
    } else {
        m_highlighted = index;
        if (index < m_first)
            m_first = index;
        if (index >= m_first + m_rows)
            m_first = index - m_rows + 1;
    }
    redraw();
}

// Finds the next item that is not a separator, without wrapping. Starting from -1 downwards tries
// index 0 first, and starting from the item count upwards tries the last item. With nothing to
// find it returns `from`, and Highlight turns a `from` out of range into no mark.
int PopupList::Step(int from, int direction) const
{
    int count = static_cast<int>(m_items.size());
    for (int index = from + direction; index >= 0 && index < count; index += direction) {
        if (!m_items[static_cast<std::size_t>(index)].separator)
            return index;
    }
    return from;
}

// Calls a copy of m_chosen, so the call does not depend on the member once Close has run m_closed.
void PopupList::Choose(int index)
{
    // Closing first: what the choice leads to may open another list or a window.
    auto chosen = m_chosen;
    Close();
    if (chosen)
        chosen(index);
}

int PopupList::handle(int event)
{
    bool inside = Fl::event_inside(0, 0, w(), h());
    switch (event) {
    case FL_PUSH:
        if (!inside) {
            Close();
            return 1;
        }
        Highlight(ItemAt(Fl::event_y()));
        return 1;
    case FL_DRAG:
    case FL_MOVE:
        if (inside)
            Highlight(ItemAt(Fl::event_y()));
        return 1;
    // The test for >= 0 matters when nothing is marked: ItemAt and m_highlighted are then both -1
    // and would match.
    case FL_RELEASE:
        // The release of the click that opened the list lands outside it and chooses nothing.
        if (inside && ItemAt(Fl::event_y()) >= 0 && ItemAt(Fl::event_y()) == m_highlighted)
            Choose(m_highlighted);
        return 1;
    case FL_MOUSEWHEEL: {
        // Twelve items in 5 rows scroll from 0 to 7, which keeps the last page full. The mark
        // stays on its item even when that scrolls out of view.
        int last = std::max(0, static_cast<int>(m_items.size()) - m_rows);
        m_first = std::clamp(m_first + Fl::event_dy(), 0, last);
        redraw();
        return 1;
    }
    // Keys without a use here are answered with 1 as well, so they go no further while the list is
    // open.
    case FL_KEYBOARD:
    case FL_SHORTCUT:
        switch (Fl::event_key()) {
        case FL_Escape:
        case FL_Tab:
            Close();
            return 1;
        case FL_Up:
            Highlight(m_highlighted < 0 ? Step(static_cast<int>(m_items.size()), -1) : Step(m_highlighted, -1));
            return 1;
        case FL_Down:
            Highlight(Step(m_highlighted, 1));
            return 1;
        case FL_Enter:
        case FL_KP_Enter:
        case ' ':
            if (m_highlighted >= 0)
                Choose(m_highlighted);
            else
                Close();
            return 1;
        default:
            return 1;
        }
    default:
        return Fl_Menu_Window::handle(event);
    }
}

void PopupList::draw()
{
    fl_rectf(0, 0, w(), h(), FL_BACKGROUND2_COLOR);
    fl_color(FL_DARK3);
    fl_rect(0, 0, w(), h());
    int rowHeight = RowHeight();
    for (int row = 0; row < m_rows; ++row) {
        int index = m_first + row;
        // Reached for an empty list, whose window still has one row.
        if (index >= static_cast<int>(m_items.size()))
            break;
        const PopupItem& item = m_items[static_cast<std::size_t>(index)];
        int top = Border + row * rowHeight;
        if (item.separator) {
            fl_color(FL_DARK2);
            fl_xyline(Border + 2, top + rowHeight / 2, w() - Border - 3);
            continue;
        }
        bool highlighted = index == m_highlighted;
        if (highlighted)
            fl_rectf(Border, top, w() - 2 * Border, rowHeight, FL_SELECTION_COLOR);
        fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
        fl_color(highlighted ? fl_contrast(FL_FOREGROUND_COLOR, FL_SELECTION_COLOR) : FL_FOREGROUND_COLOR);
        // fl_draw_shortcut is global to FLTK, so it is put back for the widgets drawn next.
        char previous = fl_draw_shortcut;
        fl_draw_shortcut = 1;
        fl_draw(item.text.c_str(), Border + TextInset, top, w() - 2 * (Border + TextInset), rowHeight,
                FL_ALIGN_LEFT | FL_ALIGN_INSIDE, nullptr, 0);
        fl_draw_shortcut = previous;
    }
}

} // namespace fltk_ui
