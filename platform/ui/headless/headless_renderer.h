#pragma once
// The headless renderer: draws nothing and lets a test be the user. It reads the state of every
// window, acts as a user would (click, pick, close, press a key, choose from the system menu,
// minimise), answers message boxes and file dialogs, and records what was shown. Waiting, steps and
// deadlines are the tests' script engine's, installed over this renderer; this renderer never
// dispatches. A queued answer that cannot be given (the box has no such button) ends the run with
// window::RunAborted.
//
// UI thread only, except Wake. Install one at a time, before any window exists; not for production.

#include "window/renderer.h"
#include "window/window_view.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace headless {

using namespace std::chrono_literals;

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT type = 0;
    int answer = 0;  // the button the test pressed, 0 until then
};

struct FileDialogRecord {
    window::FileDialogRequest request;
    std::optional<std::string> answer;  // the path given, nullopt for cancel or no answer yet
    bool answered = false;
};

struct IconDrawing {
    HWND window = nullptr;
    int x = 0;
    int y = 0;
    HICON icon = nullptr;
};

class HeadlessRenderer : public window::Renderer {
public:
    // Installs itself as the renderer of the process; the destructor puts back the one before.
    HeadlessRenderer();
    ~HeadlessRenderer() override;
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

    // --- Reading state. A dialog and control id that name no control throw std::logic_error.
    // The newest visible dialog with this caption, or null.
    HWND FindDialog(const std::string& caption) const;
    // The newest open message box or file dialog, or null.
    HWND OpenMessageBox() const;
    HWND OpenFileDialog() const;
    window::WindowView View(HWND window) const;
    window::WindowView Control(HWND dialog, int id) const;
    std::string Text(HWND dialog, int id) const { return Control(dialog, id).text; }
    bool IsEnabled(HWND dialog, int id) const { return Control(dialog, id).enabled; }
    bool IsVisible(HWND dialog, int id) const { return Control(dialog, id).visible; }
    // The resource number of the bitmap a picture control shows, 0 for none.
    WORD PictureId(HWND dialog, int id) const;
    // Every value set on the control since it was built, in order (bitmap ids, positions, texts).
    std::vector<WORD> PictureHistory(HWND dialog, int id) const;
    std::vector<int> ProgressHistory(HWND dialog, int id) const;
    std::vector<std::string> TextHistory(HWND dialog, int id) const;
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return m_messageBoxes; }
    const std::vector<FileDialogRecord>& FileDialogs() const { return m_fileDialogs; }
    const std::vector<IconDrawing>& IconDrawings() const { return m_iconDrawings; }
    bool IsWaitCursorShown() const { return m_waitCursor; }
    // How often the wait cursor was shown.
    int WaitCursorShownCount() const { return m_waitCursorCount; }

    // --- Acting as the user. Each action is queued like real input; false when the user could not
    // do it (the control is missing, disabled, hidden, or under a modal window).
    bool Click(HWND dialog, int id);
    bool Pick(HWND dialog, int id, int index);
    bool Close(HWND topLevel);
    // The key goes to the window that has the focus.
    bool PressKey(WPARAM virtualKey);
    bool ChooseSystemMenuItem(HWND topLevel, UINT id);
    void Minimize(HWND topLevel, int clientWidth, int clientHeight);
    void Restore(HWND topLevel);
    // Presses that button of the open message box.
    bool AnswerMessageBox(int button);
    // Answers the open file dialog with a full path, or cancels it (nullopt).
    bool AnswerFileDialog(std::optional<std::string> path);

    // --- Answering at once: the next box or file dialog that opens gets this answer, in order.
    void QueueMessageBoxAnswer(int button);
    void QueueFileDialogAnswer(std::optional<std::string> path);

    // --- window::Renderer.
    window::BaseUnits DialogBaseUnits() const override { return {}; }
    void WindowCreated(HWND topLevel) override;
    void WindowChanged(HWND window, window::Change change) override;
    void WindowDestroyed(HWND topLevel) override;
    void DrawIcon(HWND window, int x, int y, HICON icon) override;
    void WaitCursorChanged(bool shown) override;
    void ProcessPendingInput() override;
    void WaitForInput(std::optional<std::chrono::milliseconds> timeout) override;
    void Wake() override;

private:
    struct History {
        HWND window;
        std::vector<WORD> pictures;
        std::vector<int> positions;
        std::vector<std::string> texts;
    };

    void AnswerQueued();
    const History* FindHistory(HWND window) const;
    void RecordAnswerOf(HWND box, int button);

    window::Renderer* m_previous = nullptr;

    std::mutex m_wakeMutex;
    std::condition_variable m_woken;
    bool m_wakePending = false;

    std::deque<int> m_boxAnswers;
    std::deque<std::optional<std::string>> m_fileAnswers;
    std::vector<std::pair<HWND, std::size_t>> m_openBoxes;    // box, index into m_messageBoxes
    std::vector<std::pair<HWND, std::size_t>> m_openFileDialogs;
    std::vector<MessageBoxRecord> m_messageBoxes;
    std::vector<FileDialogRecord> m_fileDialogs;
    std::vector<IconDrawing> m_iconDrawings;
    std::vector<History> m_histories;
    bool m_waitCursor = false;
    int m_waitCursorCount = 0;
};

} // namespace headless
