#pragma once
// The headless renderer: draws nothing and lets a test be the user. It reads the state of every
// window, acts as a user would (click, pick, close, press a key, choose from the system menu,
// minimise), answers message boxes and file dialogs, and records what was shown.
//
// A test drives the code under test in one of two ways, both on the test's own (UI) thread:
//   - it builds a dialog without a modal run (CDialog::Create) and calls PumpUntil between actions;
//   - it gives a script of steps (Then) and runs the whole application inside Run; each step waits,
//     from inside whatever loop runs (modal dialog, message box, file dialog, a waiting loop of the
//     code), until its condition holds and then acts.
// Every wait has a deadline. A missed one ends the run: a ScriptFailure is thrown through the code
// under test (it is no std::exception, so no handler there takes it) and Run or PumpUntil turns it
// into a std::runtime_error that fails the test with the reason. With the script used up, a run may
// go on for at most the idle limit before it is ended the same way, so a forgotten answer never hangs.
//
// UI thread only, except Wake. Install one at a time, before any window exists; not for production.

#include "window/renderer.h"
#include "window/window_view.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace headless {

using namespace std::chrono_literals;

// Thrown through the code under test when a wait of the test misses its deadline.
struct ScriptFailure {
    std::string reason;
};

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

class HeadlessRenderer final : public window::Renderer {
public:
    static constexpr std::chrono::milliseconds DefaultStepTimeout = 5s;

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
    // The waits of the loops for input (WaitForInput) since the last reset: how many, the longest
    // time-out asked for, and whether one asked to wait without a time-out.
    struct InputWaits {
        int count = 0;
        std::chrono::milliseconds longest{0};
        bool unbounded = false;
    };
    const InputWaits& InputWaitsSinceReset() const { return m_inputWaits; }
    void ResetInputWaits() { m_inputWaits = {}; }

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

    // --- Waiting.
    // Adds a step: once the steps before it are done, wait until `condition` holds (tested at every
    // look at the queue, so keep it cheap), then run `action`, which acts as the user and must not
    // pump messages itself. The timeout counts from when the step's turn comes.
    void Then(std::string description, std::function<bool()> condition, std::function<void()> action,
              std::chrono::milliseconds timeout = DefaultStepTimeout);
    bool ScriptDone() const { return m_steps.empty(); }
    // Dispatches messages (through the message pump, key filters included) until `condition` holds;
    // steps of the script run meanwhile. Throws std::runtime_error when `timeout` passes first.
    void PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout, const std::string& description);
    // Dispatches what is waiting now, without waiting for more.
    void PumpWaiting();
    // Runs `body` (the whole application, for example). Throws std::runtime_error when a deadline was
    // missed, or when `body` returned while steps were left.
    void Run(const std::function<void()>& body);
    // How long a run may go on once the script is used up (10 s unless set).
    void SetIdleLimit(std::chrono::milliseconds limit) { m_idleLimit = limit; }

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
    using Clock = std::chrono::steady_clock;

    struct Step {
        std::string description;
        std::function<bool()> condition;
        std::function<void()> action;
        std::chrono::milliseconds timeout;
        std::optional<Clock::time_point> deadline;
    };

    struct PumpDeadline {
        std::string description;
        Clock::time_point deadline;
    };

    struct History {
        HWND window;
        std::vector<WORD> pictures;
        std::vector<int> positions;
        std::vector<std::string> texts;
    };

    [[noreturn]] void Fail(std::string reason);
    void AnswerQueued();
    void RunDueSteps();
    void CheckDeadlines();
    bool HasWaits() const { return !m_steps.empty() || !m_pumpDeadlines.empty(); }
    const History* FindHistory(HWND window) const;
    void RecordAnswerOf(HWND box, int button);

    window::Renderer* m_previous = nullptr;

    std::mutex m_wakeMutex;
    std::condition_variable m_woken;
    bool m_wakePending = false;

    std::deque<Step> m_steps;
    std::vector<PumpDeadline> m_pumpDeadlines;
    std::chrono::milliseconds m_idleLimit = 10s;
    // Since when the script has been used up while loops kept looking; reset by every call of the test.
    std::optional<Clock::time_point> m_idleSince;
    bool m_inAction = false;
    std::optional<std::string> m_failure;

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
    InputWaits m_inputWaits;
};

} // namespace headless
