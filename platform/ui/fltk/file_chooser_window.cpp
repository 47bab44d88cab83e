/*
 * Builds a file dialog out of FLTK widgets and turns what the user does in it into one answer for
 * window::AnswerFileDialog. Browsing runs through ShowFolder, which sets m_folder and loads the
 * list with the pattern set before it. The OK button, Enter and a double click on a file lead to
 * Accept, which acts on what OutcomeOf decides. The overwrite question is a hidden group in the
 * same window; while Ask has it showing, HandleKey and handle treat keys and clicks differently.
 * Cancel, Escape outside the question and the close box answer with no path.
 */
#include "ui/fltk/file_chooser_window.h"

#include "ui/fltk/drop_down_list.h"
#include "ui/fltk/file_choice.h"
#include "ui/fltk/push_button.h"
#include "ui/fltk/static_controls.h"
#include "window/message_ids.h"
#include "window/user_input.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>

#include <system_error>

namespace fltk_ui {

namespace {

constexpr int Margin = 8;
constexpr int Width = 520;
constexpr int LabelWidth = 84;
constexpr int ButtonWidth = 80;

int RowHeight(const RendererContext& context) { return context.units.y + 10; }

// The 280 is the list's height and must change together with the one in the constructor. Base
// units 13 high give rows of 23 and a window of 32 + 280 + 4 * 31 = 436.
int ChooserHeight(const RendererContext& context) { return 4 * Margin + 280 + 4 * (RowHeight(context) + Margin); }

constexpr Fl_Align LabelAlign = FL_ALIGN_LEFT | FL_ALIGN_INSIDE;

} // namespace

FileChooserWindow::FileChooserWindow(HWND handle, const window::WindowView& view, RendererContext& context)
    : TopLevelWindow(handle, view, Width, ChooserHeight(context), context), m_request(view.fileDialog.value_or(window::FileDialogRequest{}))
{
    int row = RowHeight(context);
    int fieldX = Margin + LabelWidth;
    int fieldWidth = Width - fieldX - Margin - ButtonWidth - Margin;
    int buttonX = Width - Margin - ButtonWidth;
    int y = Margin;

    begin();
    (new TextStatic(Margin, y, LabelWidth, row, Frame::Plain, LabelAlign, true))->SetText("Look &in:");
    m_folderField = new Fl_Input(fieldX, y, fieldWidth, row);
    m_folderField->when(FL_WHEN_ENTER_KEY_ALWAYS);
    m_folderField->callback(&FileChooserWindow::OnFolderCallback, this);
    (new PushButton(buttonX, y, ButtonWidth, row, [this] { ShowFolder(m_folder.parent_path()); }))->SetText("&Up");
    y += row + Margin;

    m_files = new Fl_File_Browser(Margin, y, Width - 2 * Margin, 280);
    m_files->type(FL_HOLD_BROWSER);
    m_files->filetype(Fl_File_Browser::FILES);
    m_files->textsize(static_cast<Fl_Fontsize>(context.fontSize));
    m_files->callback(&FileChooserWindow::OnListCallback, this);
    // FL_WHEN_NOT_CHANGED matters for double clicks: the first click has already selected the
    // line, so the second changes nothing and would otherwise not be reported.
    m_files->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
    y += 280 + Margin;

    (new TextStatic(Margin, y, LabelWidth, row, Frame::Plain, LabelAlign, true))->SetText("File &name:");
    m_nameField = new Fl_Input(fieldX, y, fieldWidth, row);
    (new PushButton(buttonX, y, ButtonWidth, row, [this] { Accept(); }))->SetText(m_request.open ? "&Open" : "&Save");
    y += row + Margin;

    auto* typeLabel = new TextStatic(Margin, y, LabelWidth, row, Frame::Plain, LabelAlign, true);
    typeLabel->SetText(m_request.open ? "Files of &type:" : "Save as &type:");
    m_filters = new DropDownList(fieldX, y, fieldWidth, row, 8, [this](int index) { ApplyFilter(index); });
    std::vector<std::string> descriptions;
    for (const window::FileFilter& filter : m_request.filters)
        descriptions.push_back(filter.description);
    m_filters->SetItems(std::move(descriptions));
    (new PushButton(buttonX, y, ButtonWidth, row, [this] { Answer(std::nullopt); }))->SetText("Cancel");
    y += row + Margin;

    m_status = new TextStatic(Margin, y, Width - 2 * Margin, 2 * row, Frame::Plain, LabelAlign | FL_ALIGN_WRAP, false);

    int questionWidth = 360;
    int questionHeight = 3 * row + 3 * Margin + row;
    int questionX = (Width - questionWidth) / 2;
    int questionY = (h() - questionHeight) / 2;
    // An Fl_Group makes itself the current group, so the widgets below land inside it until its
    // end(). Their coordinates still count from the window, not from the group. Being the window's
    // last child, it is drawn over the others.
    m_question = new Fl_Group(questionX, questionY, questionWidth, questionHeight);
    m_question->box(FL_UP_BOX);
    m_questionText = new TextStatic(questionX + Margin, questionY + Margin, questionWidth - 2 * Margin, 3 * row, Frame::Plain,
                                    FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP, false);
    int answerY = questionY + questionHeight - Margin - row;
    (new PushButton(questionX + questionWidth / 2 - ButtonWidth - Margin / 2, answerY, ButtonWidth, row, [this] {
        std::filesystem::path chosen = m_pendingOverwrite;
        EndQuestion();
        Answer(chosen);
    }))->SetText("&Yes");
    m_questionNo = new PushButton(questionX + questionWidth / 2 + Margin / 2, answerY, ButtonWidth, row, [this] { EndQuestion(); });
    m_questionNo->SetText("&No");
    m_questionNo->SetDefault(true);
    m_question->end();
    m_question->hide();
    end();

    std::error_code error;
    std::filesystem::path working = std::filesystem::current_path(error);
    // The working directory may have been deleted or be unreadable; the error code keeps that from
    // throwing, and the root stands in for it.
    StartingPoint start = StartingPointOf(m_request, error ? std::filesystem::path("/") : working);
    m_nameField->value(start.name.c_str());
    // The filter comes first: m_folder is still empty, so this only sets the pattern, and
    // ShowFolder then loads the list once. Without any filters, index 0 is out of range and the
    // pattern becomes "*".
    ApplyFilter(0);
    ShowFolder(start.directory);
    Fl::focus(m_nameField);
}

void FileChooserWindow::ShowFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // A path that cannot be examined counts as missing too. The chooser then stays in m_folder,
    // and the field goes back to showing it.
    if (!std::filesystem::is_directory(folder, error)) {
        SayStatus("The folder \"" + folder.string() + "\" does not exist.");
        m_folderField->value(m_folder.string().c_str());
        return;
    }
    // Resolves symbolic links and "..", so that the Up button's parent_path() leads to the real
    // parent: "/a/b/.." is kept as "/a".
    m_folder = std::filesystem::canonical(folder, error);
    if (error)
        m_folder = folder.lexically_normal();
    m_folderField->value(m_folder.string().c_str());
    std::string listed = m_folder.string();
    // The root already ends in a slash; "/home" becomes "/home/".
    if (listed.empty() || listed.back() != '/')
        listed += '/';
    m_files->load(listed.c_str());
    SayStatus("");
}

void FileChooserWindow::ApplyFilter(int index)
{
    // The browser keeps the pattern's pointer, not a copy.
    if (index < 0 || index >= static_cast<int>(m_request.filters.size())) {
        // Built, then moved in: GCC 12 at -O3 warns falsely (-Wrestrict) about assigning a literal.
        m_pattern = std::string(1, '*');
    } else {
        m_filters->SetSelection(index);
        m_pattern = FltkPattern(m_request.filters[static_cast<std::size_t>(index)].pattern);
    }
    // Setting the filter does not list anything again, so the folder is loaded anew below. The
    // call is repeated after each change of m_pattern because assigning to the string can move its
    // buffer.
    m_files->filter(m_pattern.c_str());
    if (!m_folder.empty())
        ShowFolder(m_folder);
}

void FileChooserWindow::OnListCallback(Fl_Widget*, void* self)
{
    auto* chooser = static_cast<FileChooserWindow*>(self);
    int line = chooser->m_files->value();
    if (line <= 0)
        return;
    std::string entry = chooser->m_files->text(line);
    bool folder = !entry.empty() && entry.back() == '/';
    // The click count outlives the mouse event, so the event type is checked as well; otherwise
    // moving through the list by keyboard after a double click could open entries.
    bool doubleClick = Fl::event_clicks() > 0 && (Fl::event() == FL_PUSH || Fl::event() == FL_RELEASE);
    if (folder) {
        if (doubleClick) {
            // Resets the count so that the next click, in the newly loaded list, does not pass for
            // another double click.
            Fl::event_clicks(0);
            chooser->ShowFolder(chooser->m_folder / entry.substr(0, entry.size() - 1));
        }
        return;
    }
    chooser->m_nameField->value(entry.c_str());
    if (doubleClick) {
        Fl::event_clicks(0);
        chooser->Accept();
    }
}

void FileChooserWindow::OnFolderCallback(Fl_Widget*, void* self)
{
    auto* chooser = static_cast<FileChooserWindow*>(self);
    chooser->ShowFolder(std::filesystem::path(chooser->m_folderField->value()));
}

void FileChooserWindow::Accept()
{
    ChoiceOutcome outcome = OutcomeOf(m_request, m_folder, m_nameField->value());
    switch (outcome.kind) {
    case ChoiceOutcome::Kind::Nothing:
        break;
    case ChoiceOutcome::Kind::EnterDirectory:
        // The typed name has been used up by entering the directory.
        m_nameField->value("");
        ShowFolder(outcome.path);
        break;
    case ChoiceOutcome::Kind::ApplyPattern:
        // A typed pattern replaces the chosen filter's until ApplyFilter runs again; the drop-down
        // list goes on showing its old selection.
        m_pattern = FltkPattern(outcome.path.string());
        m_files->filter(m_pattern.c_str());
        ShowFolder(m_folder);
        break;
    case ChoiceOutcome::Kind::MissingFile:
        SayStatus("The file \"" + outcome.path.filename().string() + "\" was not found. Check the file name and try again.");
        break;
    case ChoiceOutcome::Kind::MissingFolder:
        SayStatus("The folder \"" + outcome.path.parent_path().string() + "\" does not exist.");
        break;
    case ChoiceOutcome::Kind::AskOverwrite:
        Ask(outcome.path);
        break;
    case ChoiceOutcome::Kind::Answer:
        Answer(outcome.path);
        break;
    }
}

void FileChooserWindow::Answer(std::optional<std::filesystem::path> path)
{
    // Several paths lead here, and only the first answer reaches the services; later ones are
    // dropped.
    if (m_answered)
        return;
    m_answered = true;
    window::AnswerFileDialog(Handle(), path ? std::optional<std::string>(path->string()) : std::nullopt);
}

void FileChooserWindow::Ask(const std::filesystem::path& path)
{
    m_pendingOverwrite = path;
    m_questionText->SetText(path.filename().string() + " already exists.\nDo you want to replace it?");
    m_question->show();
    Fl::focus(m_questionNo);
    redraw();
}

void FileChooserWindow::EndQuestion()
{
    m_question->hide();
    Fl::focus(m_nameField);
    redraw();
}

void FileChooserWindow::SayStatus(const std::string& text) { m_status->SetText(text); }

bool FileChooserWindow::HandleKey(const KeyAction& action)
{
    if (action.meaning != KeyMeaning::KeyDown)
        return TopLevelWindow::HandleKey(action);
    bool asking = m_question->visible() != 0;
    switch (action.virtualKey) {
    case VK_RETURN:
        // While the question shows, Enter means No just as Escape does, so the key that confirmed
        // the name cannot also replace the file when pressed twice.
        asking ? EndQuestion() : Accept();
        return true;
    case VK_ESCAPE:
        asking ? EndQuestion() : Answer(std::nullopt);
        return true;
    default:
        return false;
    }
}

void FileChooserWindow::OnCloseBox() { Answer(std::nullopt); }

int FileChooserWindow::handle(int event)
{
    bool asking = m_question->visible() != 0;
    // Returning 1 tells FLTK the event was used, so clicks outside the question do not reach the
    // widgets behind it.
    if (asking && (event == FL_PUSH || event == FL_RELEASE) && !Fl::event_inside(m_question))
        return 1;
    // The chooser's own widgets take the keyboard the FLTK way, Tab included.
    if (event == FL_KEYBOARD && Fl::event_key() == FL_Tab)
        return Fl_Double_Window::handle(event);
    return TopLevelWindow::handle(event);
}

} // namespace fltk_ui
