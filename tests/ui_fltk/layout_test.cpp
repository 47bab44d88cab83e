#include "ui/fltk/control_style.h"
#include "ui/fltk/dialog_font.h"
#include "ui/fltk/message_box_layout.h"
#include "ui/fltk/window_hints.h"
#include "window/style_flags.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using fltk_ui::FontMetrics;

TEST(DialogFont, BaseUnitsAreTheRoundedHalfOfTheAverageWidthAndTheLineHeight)
{
    struct Case {
        int alphabetWidth;
        int height;
        int expectedX;
    };
    // 52 letters: the average is width / 26 (two of each), then (average + 1) / 2 rounds it.
    for (Case c : {Case{260, 13, 5}, Case{286, 13, 6}, Case{311, 13, 6}, Case{312, 14, 6}, Case{338, 15, 7}}) {
        window::BaseUnits units = fltk_ui::BaseUnitsOf(FontMetrics{c.alphabetWidth, c.height});
        EXPECT_EQ(units.x, c.expectedX) << c.alphabetWidth;
        EXPECT_EQ(units.y, c.height);
    }
}

TEST(DialogFont, TheLargestSizeThatFitsTheTemplatesIsChosen)
{
    // A font whose letters are half a pixel wider per size step: size 11 gives 6 x 13 exactly.
    std::map<int, FontMetrics> font = {{9, {234, 11}}, {10, {260, 12}}, {11, {300, 13}}, {12, {330, 14}}, {13, {360, 15}}};
    auto measure = [&](int size) { return font.at(size); };
    EXPECT_EQ(fltk_ui::ChooseDialogFontSize(measure, 9, 13, {6, 13}), 11);
    // A wide font (every size too big in one direction) falls back to the smallest size.
    auto wide = [](int size) { return FontMetrics{400 + size, 12}; };
    EXPECT_EQ(fltk_ui::ChooseDialogFontSize(wide, 9, 13, {6, 13}), 9);
    // Width fits but the line is too tall: the height counts as well.
    auto tall = [](int size) { return FontMetrics{200, 12 + size}; };
    EXPECT_EQ(fltk_ui::ChooseDialogFontSize(tall, 0, 5, {6, 13}), 1);
}

window::WindowView Control(window::WindowKind kind, DWORD style, DWORD exStyle = 0)
{
    window::WindowView view;
    view.kind = kind;
    view.style = WS_CHILD | WS_VISIBLE | style;
    view.exStyle = exStyle;
    view.pixels = RECT{91, 40, 497, 233};
    return view;
}

TEST(ControlStyle, EachControlOfTheTemplatesGetsItsWidget)
{
    using window::WindowKind;
    using fltk_ui::WidgetKind;
    struct Case {
        WindowKind kind;
        DWORD style;
        WidgetKind expected;
    };
    const Case cases[] = {
        {WindowKind::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, WidgetKind::DefaultPushButton},
        {WindowKind::Button, BS_PUSHBUTTON | WS_TABSTOP, WidgetKind::PushButton},
        {WindowKind::ComboBox, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, WidgetKind::DropDownList},
        {WindowKind::ProgressBar, PBS_SMOOTH | WS_BORDER, WidgetKind::ProgressBar},
        {WindowKind::Static, SS_BITMAP, WidgetKind::PictureStatic},
        {WindowKind::Static, SS_ICON, WidgetKind::IconStatic},
        {WindowKind::Static, SS_CENTER | WS_GROUP, WidgetKind::TextStatic},
        {WindowKind::Static, SS_LEFT | SS_NOPREFIX, WidgetKind::TextStatic},
        {WindowKind::Edit, ES_AUTOHSCROLL | WS_BORDER, WidgetKind::Edit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fltk_ui::WidgetKindOf(Control(c.kind, c.style)), c.expected) << c.style;
}

TEST(ControlStyle, TextAlignmentPrefixesAndFrames)
{
    using window::WindowKind;
    EXPECT_EQ(fltk_ui::TextAlignOf(SS_CENTER | WS_GROUP, 35, 13) & FL_ALIGN_LEFT, 0u);
    EXPECT_NE(fltk_ui::TextAlignOf(SS_LEFT, 13, 13) & FL_ALIGN_LEFT, 0u);
    for (DWORD style : {SS_LEFT, SS_CENTER}) {
        // The status line (22 dialog units, two lines) wraps; a label one line high never does.
        EXPECT_EQ(fltk_ui::TextAlignOf(style, 35, 13) & (FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_INSIDE),
                  FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_INSIDE);
        EXPECT_EQ(fltk_ui::TextAlignOf(style, 13, 13) & (FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_INSIDE),
                  FL_ALIGN_TOP | FL_ALIGN_INSIDE);
    }

    EXPECT_TRUE(fltk_ui::UsesPrefixes(Control(WindowKind::Static, SS_LEFT)));
    EXPECT_FALSE(fltk_ui::UsesPrefixes(Control(WindowKind::Static, SS_LEFT | SS_NOPREFIX)));
    EXPECT_TRUE(fltk_ui::UsesPrefixes(Control(WindowKind::Button, BS_PUSHBUTTON)));

    EXPECT_EQ(fltk_ui::FrameOf(Control(WindowKind::Static, SS_CENTER, WS_EX_STATICEDGE)), fltk_ui::Frame::Sunken);
    EXPECT_EQ(fltk_ui::FrameOf(Control(WindowKind::Static, SS_BITMAP, WS_EX_DLGMODALFRAME)), fltk_ui::Frame::ModalFrame);
    EXPECT_EQ(fltk_ui::FrameOf(Control(WindowKind::ProgressBar, PBS_SMOOTH | WS_BORDER)), fltk_ui::Frame::Sunken);
    EXPECT_EQ(fltk_ui::FrameOf(Control(WindowKind::Static, SS_LEFT)), fltk_ui::Frame::Plain);
}

TEST(ControlStyle, PicturesTakeTheSizeOfTheirBitmapInsideTheirFrame)
{
    window::WindowView picture = Control(window::WindowKind::Static, SS_BITMAP, WS_EX_DLGMODALFRAME);
    RECT rect = fltk_ui::PictureRect(picture, 400, 187);
    EXPECT_EQ(rect.left, 91);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.right - rect.left, 406);
    EXPECT_EQ(rect.bottom - rect.top, 193);
    // Without a bitmap the template rectangle stays.
    RECT empty = fltk_ui::PictureRect(picture, 0, 0);
    EXPECT_EQ(empty.right, 497);
    EXPECT_EQ(empty.bottom, 233);

    RECT icon = fltk_ui::IconRect(Control(window::WindowKind::Static, SS_ICON), 32);
    EXPECT_EQ(icon.right - icon.left, 32);
    EXPECT_EQ(icon.bottom - icon.top, 32);
}

TEST(ControlStyle, DropDownListsCloseToOneLineAndOpenToTheirTemplateHeight)
{
    EXPECT_EQ(fltk_ui::ClosedComboHeight({6, 13}), 21);
    // The updater's lists: 78 dialog units (126 pixels) with 16-pixel rows leave room for 6 rows.
    struct Case {
        int items;
        int expectedRows;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{4, 4}, Case{6, 6}, Case{20, 6}})
        EXPECT_EQ(fltk_ui::OpenListRows(c.items, 126, 21, 16), c.expectedRows) << c.items;
    // A template no taller than the closed box still shows one row.
    EXPECT_EQ(fltk_ui::OpenListRows(5, 21, 21, 16), 1);
}

TEST(MessageBoxLayout, ButtonsAreCentredInARowBelowTheText)
{
    window::BaseUnits units{6, 13};
    fltk_ui::MessageBoxLayout wide = fltk_ui::LayoutMessageBox(300, 52, 2, units);
    ASSERT_EQ(wide.buttons.size(), 2u);
    EXPECT_EQ(wide.width, 300 + 2 * 10);
    EXPECT_EQ(wide.text.top, 11);
    EXPECT_EQ(wide.text.bottom, 11 + 52);
    for (const RECT& button : wide.buttons) {
        EXPECT_EQ(button.right - button.left, 75);
        EXPECT_EQ(button.bottom - button.top, 22);
        EXPECT_GE(button.top, wide.text.bottom);
        EXPECT_LE(button.bottom, wide.height);
    }
    // Centred: the same space on both sides of the row.
    EXPECT_EQ(wide.buttons.front().left, wide.width - wide.buttons.back().right);
    EXPECT_EQ(wide.buttons[1].left - wide.buttons[0].right, 6);

    // A short text: the box is as wide as its buttons and the text area as wide as the row.
    fltk_ui::MessageBoxLayout narrow = fltk_ui::LayoutMessageBox(20, 13, 1, units);
    EXPECT_EQ(narrow.width, 75 + 20);
    EXPECT_EQ(narrow.buttons.front().left, 10);
    EXPECT_EQ(narrow.text.right - narrow.text.left, 75);
}

TEST(WindowHints, TheTitleBarOffersOnlyWhatTheStyleHas)
{
    using namespace fltk_ui::motif;
    constexpr DWORD Updater = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
    fltk_ui::MotifHints dialog = fltk_ui::MotifHintsOf(Updater);
    EXPECT_EQ(dialog.flags, HintFunctions | HintDecorations);
    EXPECT_EQ(dialog.functions, FunctionMove | FunctionClose);
    EXPECT_EQ(dialog.decorations, DecorBorder | DecorTitle | DecorMenu);

    fltk_ui::MotifHints boxes = fltk_ui::MotifHintsOf(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    EXPECT_EQ(boxes.functions, FunctionMove | FunctionClose | FunctionMinimize | FunctionMaximize);
    EXPECT_EQ(boxes.decorations, DecorBorder | DecorTitle | DecorMenu | DecorMinimize | DecorMaximize);

    // Without a caption the same bits are WS_GROUP and WS_TABSTOP, no boxes.
    fltk_ui::MotifHints bare = fltk_ui::MotifHintsOf(WS_POPUP | WS_SYSMENU | WS_GROUP | WS_TABSTOP);
    EXPECT_EQ(bare.functions, FunctionMove);
    EXPECT_EQ(bare.decorations, DecorBorder);
}

} // namespace
