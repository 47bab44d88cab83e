#pragma once
// A drop-down list: the chosen item in a sunken box with an arrow; a click opens the list below it
// (popup_list.h). Picking an item, or Up and Down while it has the focus, calls `picked` with the
// index; the selection shown changes only through SetSelection, so its owner decides. UI thread only.

#include "ui/fltk/popup_list.h"

#include <FL/Fl_Widget.H>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fltk_ui {

class DropDownList : public Fl_Widget {
public:
    // `openRows` is the most rows the open list shows.
    DropDownList(int x, int y, int w, int h, int openRows, std::function<void(int)> picked);
    ~DropDownList() override;

    void SetItems(std::vector<std::string> items);
    void SetSelection(int index);
    int Selection() const { return m_selection; }
    void SetOpenRows(int rows) { m_openRows = rows; }
    // Closes the open list, as when the control becomes unreachable.
    void CloseList();
    bool IsListOpen() const;

    int handle(int event) override;

protected:
    void draw() override;

private:
    void OpenList();

    std::function<void(int)> m_picked;
    std::vector<std::string> m_items;
    int m_selection = -1;
    int m_openRows;
    std::unique_ptr<PopupList> m_list;
};

} // namespace fltk_ui
