/*
 * Chooses an FLTK widget for a control's snapshot and builds it as one object that is both the
 * widget and a Control. Changes come in through Refresh, which takes from the snapshot what the
 * given change concerns; clicks and list picks go out by window handle to window::ClickButton and
 * window::PickComboItem. The constructors set no text, items, selection, image or progress, so a
 * new widget lacks them until a Refresh with the matching change. The picture and combo classes
 * keep a reference to the RendererContext, which must outlive them.
 */
#include "ui/fltk/dialog_controls.h"

#include "ui/fltk/control_style.h"
#include "ui/fltk/drop_down_list.h"
#include "ui/fltk/push_button.h"
#include "ui/fltk/static_controls.h"
#include "window/user_input.h"

#include <FL/Fl.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_RGB_Image.H>

namespace fltk_ui {

namespace {

constexpr int StandardIconSize = 32;

// A RECT's right and bottom edges lie just outside it, so the plain difference is the size: left
// 10 and right 60 give 50.
int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

class ButtonControl final : public PushButton, public Control {
public:
    ButtonControl(HWND handle, const RECT& place, bool isDefault)
        : PushButton(place.left, place.top, Width(place), Height(place), [handle] { window::ClickButton(handle); })
    {
        SetDefault(isDefault);
    }
    Fl_Widget& Widget() override { return *this; }
    bool Refresh(const window::WindowView& view, window::Change change) override
    {
        if (change == window::Change::Text)
            SetText(view.text);
        return true;
    }
};

class TextControl final : public TextStatic, public Control {
public:
    // Frame, alignment and mnemonic handling are taken from the snapshot once, here; Refresh
    // passes on text alone, so a later style change does not reach the widget.
    TextControl(const window::WindowView& view, const RECT& place, const RendererContext& context)
        : TextStatic(place.left, place.top, Width(place), Height(place), FrameOf(view),
                     TextAlignOf(view.style, Height(place), context.units.y), UsesPrefixes(view))
    {
    }
    Fl_Widget& Widget() override { return *this; }
    bool Refresh(const window::WindowView& view, window::Change change) override
    {
        if (change == window::Change::Text)
            SetText(view.text);
        return true;
    }
};

class PictureControl final : public PictureStatic, public Control {
public:
    PictureControl(const window::WindowView& view, const RECT& place, RendererContext& context, bool icon)
        : PictureStatic(place.left, place.top, Width(place), Height(place), icon ? Frame::Plain : FrameOf(view)),
          m_context(context), m_icon(icon)
    {
    }
    Fl_Widget& Widget() override { return *this; }
    bool Refresh(const window::WindowView& view, window::Change change) override
    {
        if (change != window::Change::Image)
            return true;
        // Starts from the template rectangle, so a control whose image is taken away returns to it
        // after an earlier image had resized the widget.
        RECT rect = view.pixels;
        Fl_RGB_Image* image = nullptr;
        if (m_icon) {
            image = m_context.images.IconAt(view.icon, StandardIconSize);
            if (image != nullptr)
                rect = IconRect(view, StandardIconSize);
        } else {
            image = m_context.images.Picture(view.bitmap);
            if (image != nullptr)
                rect = PictureRect(view, image->w(), image->h());
        }
        // The old area is marked before the resize, while x(), y(), w() and h() still describe it;
        // going from 100 x 80 to 32 x 32 could otherwise leave the rest of the larger picture on
        // the window.
        if (window() != nullptr)
            window()->damage(FL_DAMAGE_ALL, x(), y(), w(), h());
        resize(rect.left, rect.top, Width(rect), Height(rect));
        SetImage(image);
        return true;
    }

private:
    RendererContext& m_context;
    bool m_icon;
};

class ComboControl final : public DropDownList, public Control {
public:
    // The box is created at its closed height, while m_templateHeight keeps the snapshot's full
    // height, open list included, for the row count. One open row holds until the first items
    // arrive.
    ComboControl(HWND handle, const window::WindowView& view, const RECT& place, RendererContext& context)
        : DropDownList(place.left, place.top, Width(place), ClosedComboHeight(context.units), 1,
                       [handle](int index) { window::PickComboItem(handle, index); }),
          m_templateHeight(Height(view.pixels)), m_context(context)
    {
    }
    Fl_Widget& Widget() override { return *this; }
    bool Refresh(const window::WindowView& view, window::Change change) override
    {
        switch (change) {
        case window::Change::Items: {
            std::vector<std::string> texts;
            for (const window::ComboItem& item : view.items)
                texts.push_back(item.text);
            SetItems(std::move(texts));
            // h() is the closed height here. The row count depends on the number of items, so it
            // is worked out again with each new set.
            SetOpenRows(OpenListRows(static_cast<int>(view.items.size()), m_templateHeight, h(), RowHeight()));
            break;
        }
        case window::Change::Selection:
            SetSelection(view.selection);
            break;
        case window::Change::Enabled:
        case window::Change::Visible:
            // An open list is closed as soon as the control is disabled or hidden, so that nothing
            // can be picked from it in that state.
            if (!view.enabled || !view.visible)
                CloseList();
            break;
        default:
            break;
        }
        return true;
    }

private:
    // With base units 13 high a row is 16 pixels.
    int RowHeight() const { return m_context.units.y + 3; }

    int m_templateHeight;
    RendererContext& m_context;
};

class ProgressControl final : public Fl_Progress, public Control {
public:
    explicit ProgressControl(const RECT& place) : Fl_Progress(place.left, place.top, Width(place), Height(place))
    {
        box(FL_THIN_DOWN_BOX);
        color(FL_BACKGROUND2_COLOR);
        selection_color(fl_rgb_color(6, 176, 37));
    }
    Fl_Widget& Widget() override { return *this; }
    bool Refresh(const window::WindowView& view, window::Change change) override
    {
        if (change != window::Change::Progress)
            return true;
        // The services report every set, also of the same position; the bar is drawn again only
        // when what it shows has moved (FLTK's setters redraw whatever they are given).
        const auto low = static_cast<float>(view.rangeLow);
        // Keeps the range at least 1 wide: 5 to 5, or a reversed range starting at 5, becomes 5 to
        // 6, so the bar has a span to fill.
        const auto high = static_cast<float>(view.rangeHigh > view.rangeLow ? view.rangeHigh : view.rangeLow + 1);
        const auto position = static_cast<float>(view.position);
        // A new Fl_Progress stands at 0 in 0 to 100, so a first report of just those values also
        // returns false.
        if (low == minimum() && high == maximum() && position == value())
            return false;
        minimum(low);
        maximum(high);
        value(position);
        return true;
    }
};

class EditControl final : public Fl_Output, public Control {
public:
    explicit EditControl(const RECT& place) : Fl_Output(place.left, place.top, Width(place), Height(place)) {}
    Fl_Widget& Widget() override { return *this; }
    bool Refresh(const window::WindowView& view, window::Change change) override
    {
        if (change == window::Change::Text)
            Fl_Output::value(view.text.c_str());
        return true;
    }
};

} // namespace

Control* MakeControl(HWND handle, const window::WindowView& view, RendererContext& context, const RECT* place)
{
    const RECT& rect = place != nullptr ? *place : view.pixels;
    switch (WidgetKindOf(view)) {
    case WidgetKind::PushButton:
        return new ButtonControl(handle, rect, false);
    case WidgetKind::DefaultPushButton:
        return new ButtonControl(handle, rect, true);
    case WidgetKind::DropDownList:
        return new ComboControl(handle, view, rect, context);
    case WidgetKind::ProgressBar:
        return new ProgressControl(rect);
    case WidgetKind::PictureStatic:
        return new PictureControl(view, rect, context, false);
    case WidgetKind::IconStatic:
        return new PictureControl(view, rect, context, true);
    case WidgetKind::Edit:
        return new EditControl(rect);
    case WidgetKind::TextStatic:
        break;
    }
    // Text statics are made after the switch, so the function returns a widget whatever kind the
    // switch was given.
    return new TextControl(view, rect, context);
}

} // namespace fltk_ui
