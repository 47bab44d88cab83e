#pragma once
// A list that pops up over everything (the open list of a drop-down, the system menu) and lives in
// the same event loop as every window: it never runs a loop of its own, so posted messages and
// timers go on while it is open. It holds the pointer until an item is chosen or the user clicks
// elsewhere or presses Escape. UI thread only.

#include <FL/Fl_Menu_Window.H>

#include <functional>
#include <string>
#include <vector>

namespace fltk_ui {

struct PopupItem {
    std::string text;  // '&' underlines the next character
    bool separator = false;
};

class PopupList : public Fl_Menu_Window {
public:
    // `chosen` gets the index of the item picked; `closed` runs whenever the list goes away.
    PopupList(std::function<void(int)> chosen, std::function<void()> closed);
    ~PopupList() override;

    // Opens at screen position (x, y), `width` wide (at least as wide as the texts), showing
    // `rows` rows at most (the rest scroll), with `highlighted` marked.
    void Open(int x, int y, int width, int rows, std::vector<PopupItem> items, int highlighted);
    void Close();
    bool IsOpen() const { return m_open; }

    int handle(int event) override;

protected:
    void draw() override;

private:
    int RowHeight() const;
    int ItemAt(int localY) const;
    void Highlight(int index);
    void Choose(int index);
    int Step(int from, int direction) const;

    std::function<void(int)> m_chosen;
    std::function<void()> m_closed;
    std::vector<PopupItem> m_items;
    int m_rows = 1;
    int m_first = 0;
    int m_highlighted = -1;
    bool m_open = false;
};

} // namespace fltk_ui
