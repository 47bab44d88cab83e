#pragma once
// A push button. A click (or Space while it has the focus, or its '&' letter) calls `pressed`;
// which button Enter presses is the dialog's business, so Enter is never taken here. The focus is
// the window services' to give: a click does not move it. UI thread only.

#include <FL/Fl_Button.H>

#include <functional>
#include <string>

namespace fltk_ui {

class PushButton : public Fl_Button {
public:
    PushButton(int x, int y, int w, int h, std::function<void()> pressed);

    void SetText(const std::string& text);
    // The default push button of its dialog has a heavier frame.
    void SetDefault(bool isDefault);

    int handle(int event) override;

protected:
    void draw() override;

private:
    static void OnCallback(Fl_Widget* widget, void*);

    std::function<void()> m_pressed;
    std::string m_text;
    bool m_default = false;
};

} // namespace fltk_ui
