// The tool's private memory as a session goes on: the whole application on the headless renderer
// and virtual ports, against the simulated instrument in real time, read after start-up (the
// instrument found), after each of four backups and after a restore. A leak shows as growth
// between the last two backups.

#include "private_memory.h"
#include "support/figure.h"

#include "harness/instrument_rig.h"
#include "harness/status_texts.h"
#include "harness/updater_bench.h"
#include "res/resource.h"

#include <chrono>
#include <string>

#include "testing/fault_injection.h"
#include "window/renderer.h"

namespace {

using namespace std::chrono_literals;

constexpr double PrivateTargetMiB = 10.0;

// The tool's private memory at this moment: the call log that the virtual driver's test hooks
// keep of every MIDI call is emptied first, since the tool itself keeps none.
double ToolPrivateMiB()
{
    winmm::ResetTestHooks();
    return bench::PrivateMiB();
}
constexpr double GrowthTargetMiB = 0.0;
const std::string RestoreWaitText = "To begin restoring, please press the [ Write ] button on your Korvane.";
const std::string RestoreCompleteText = "Restore Complete!";

// The headless renderer without its record of every progress position: that record is the
// tests', grows with every pass of a waiting loop, and is not the tool's memory.
class WithoutProgressRecord final : public window::Renderer {
public:
    explicit WithoutProgressRecord(headless::HeadlessRenderer& ui) : m_ui(ui) { m_previous = window::SetRenderer(this); }
    ~WithoutProgressRecord() override { window::SetRenderer(m_previous); }
    WithoutProgressRecord(const WithoutProgressRecord&) = delete;
    WithoutProgressRecord& operator=(const WithoutProgressRecord&) = delete;

    window::BaseUnits DialogBaseUnits() const override { return m_ui.DialogBaseUnits(); }
    void WindowCreated(HWND topLevel) override { m_ui.WindowCreated(topLevel); }
    void WindowChanged(HWND window, window::Change change) override
    {
        if (change != window::Change::Progress)
            m_ui.WindowChanged(window, change);
    }
    void WindowDestroyed(HWND topLevel) override { m_ui.WindowDestroyed(topLevel); }
    void DrawIcon(HWND window, int x, int y, HICON icon) override { m_ui.DrawIcon(window, x, y, icon); }
    void WaitCursorChanged(bool shown) override { m_ui.WaitCursorChanged(shown); }
    void ProcessPendingInput() override { m_ui.ProcessPendingInput(); }
    void WaitForInput(std::optional<std::chrono::milliseconds> timeout) override { m_ui.WaitForInput(timeout); }
    void Wake() override { m_ui.Wake(); }

private:
    headless::HeadlessRenderer& m_ui;
    window::Renderer* m_previous = nullptr;
};

class Session {
public:
    bool Found() const { return Status().rfind(harness::FoundPrefix, 0) == 0 && Free(); }
    bool Free() const { return bench.ui.OpenMessageBox() == nullptr && bench.ui.OpenFileDialog() == nullptr; }
    std::string Status() const { return bench.MainDialog() != nullptr ? bench.Status() : std::string(); }
    bool OpenBoxSays(const std::string& text) const
    {
        if (bench.ui.OpenMessageBox() == nullptr)
            return false;
        for (const headless::MessageBoxRecord& box : bench.ui.MessageBoxes())
            if (box.answer == 0)
                return box.text == text;
        return false;
    }
    void Then(std::string description, std::function<bool()> condition, std::function<void()> action,
              std::chrono::milliseconds timeout = 30s)
    {
        bench.ui.Then(std::move(description), std::move(condition), std::move(action), timeout);
    }
    // Once found: a backup into `path`, until the instrument is found again.
    void BackUp(const std::string& path, double& privateAfter)
    {
        Then("found, for the backup", [this] { return Found(); }, [this, path] {
            bench.ui.QueueFileDialogAnswer(path);
            bench.ui.Click(bench.MainDialog(), IDC_BACKUP);
        });
        Then("the backup has ended", [this] { return Status() == harness::NotFoundText; }, [] {});
        Then("found after the backup", [this] { return Found(); }, [&privateAfter] { privateAfter = ToolPrivateMiB(); });
    }
    void Restore(const std::string& path, double& privateAfter)
    {
        Then("found, for the restore", [this] { return Found(); }, [this, path] {
            bench.ui.QueueFileDialogAnswer(path);
            bench.ui.Click(bench.MainDialog(), IDC_RESTORE);
        });
        Then("asked to press [ Write ]", [this] { return Status() == RestoreWaitText; }, [this] { rig.instrument.PressWrite(); });
        Then("the restore is done", [this] { return OpenBoxSays(RestoreCompleteText); }, [this] {
            rig.instrument.ReleaseWrite();
            bench.ui.AnswerMessageBox(IDOK);
        }, 60s);
        Then("found after the restore", [this] { return Found(); }, [&privateAfter] { privateAfter = ToolPrivateMiB(); });
    }

    harness::InstrumentRig rig;
    harness::UpdaterBench bench;
    WithoutProgressRecord renderer{bench.ui};
};

void PrivateMemoryOfASession(benchmark::State& state)
{
    double started = 0, firstBackup = 0, secondBackup = 0, thirdBackup = 0, fourthBackup = 0, restored = 0;
    for (auto _ : state) {
        Session session;
        session.rig.instrument.PowerOn();
        const std::string path = (session.bench.settings.Folder() / "memory.kv512bak").string();
        session.Then("found after start-up", [&] { return session.Found(); }, [&] { started = ToolPrivateMiB(); });
        session.BackUp(path, firstBackup);
        session.BackUp(path, secondBackup);
        session.BackUp(path, thirdBackup);
        session.BackUp(path, fourthBackup);
        session.Restore(path, restored);
        session.Then("closed", [&] { return session.Found(); }, [&] { session.bench.ui.Close(session.bench.MainDialog()); });
        session.bench.ui.Run([] { mfc::RunApplication(); });
    }
    bench::ReportFigure(state, "private_after_start_MiB", started, bench::Target::AtMost(PrivateTargetMiB));
    bench::ReportFigure(state, "private_after_backup_MiB", firstBackup, bench::Target::AtMost(PrivateTargetMiB));
    bench::ReportFigure(state, "private_after_fourth_backup_MiB", fourthBackup, bench::Target::AtMost(PrivateTargetMiB));
    bench::ReportFigure(state, "private_after_restore_MiB", restored, bench::Target::AtMost(PrivateTargetMiB));
    // The heap grows to its working size over the first backups (the allocator keeps what it was
    // given); a leak grows with every backup, so the last two tell.
    bench::ReportFigure(state, "growth_first_to_second_backup_MiB", secondBackup - firstBackup);
    bench::ReportFigure(state, "growth_third_to_fourth_backup_MiB", fourthBackup - thirdBackup, bench::Target::AtMost(GrowthTargetMiB));
}
BENCHMARK(PrivateMemoryOfASession)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
