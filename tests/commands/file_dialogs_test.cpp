// The three file dialogs of the commands, as the user's dialog receives them: kind, title, filter,
// default extension, initial name and flags. Each is cancelled, which ends its command.
#include "command_bench.h"

#include "harness/every_look.h"
#include "mfc/file_dialog.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using commands::CommandBench;
using commands::DumpBlock;
using commands::EndMarker;

// The stand-in of CFileDialog adds OFN_EXPLORER to the flags given, as the platform's does.
constexpr DWORD AskedFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
const std::vector<window::FileFilter> BackupFilter{{"KV512 Backup Files (*.kv512bak)", "*.kv512bak"}};

struct DialogCase {
    const char* command;
    std::function<void(CommandBench&)> press;
    bool open;
    const char* title;
    std::vector<window::FileFilter> filters;
    const char* defaultExtension;
    const char* initialName;
};

// A whole dump arrives at the first look of the loop, so the save dialog opens.
void BackUpCompleteDump(CommandBench& bench)
{
    harness::EveryLook(bench.bench.ui, "the dump arrives", [&bench] {
        for (int block = 0; block < 224; ++block)
            bench.Receive(DumpBlock(block));
        bench.Receive(EndMarker());
        return false;
    });
    bench.dialog.OnBnClickedBackup();
}

TEST(FileDialogs, AskWithTheCommandsOwnKindTitleFilterExtensionNameAndFlags)
{
    const DialogCase cases[] = {
        {"firmware update", [](CommandBench& bench) { bench.dialog.OnBnClickedOk(); }, true, "Select Firmware File", {},
         "kv512fw", "*.kv512fw"},
        {"backup", BackUpCompleteDump, false, "", BackupFilter, "kv512bak", "*.kv512bak"},
        {"restore", [](CommandBench& bench) { bench.dialog.OnBnClickedRestore(); }, true, "", BackupFilter, "kv512bak",
         "*.kv512bak"},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.command);
        CommandBench bench;
        bench.OpenInFound();
        bench.bench.ui.QueueFileDialogAnswer(std::nullopt);
        c.press(bench);
        ASSERT_EQ(bench.bench.ui.FileDialogs().size(), 1u);
        const window::FileDialogRequest& asked = bench.bench.ui.FileDialogs()[0].request;
        EXPECT_EQ(asked.open, c.open);
        EXPECT_EQ(asked.title, c.title);
        ASSERT_EQ(asked.filters.size(), c.filters.size());
        for (std::size_t i = 0; i < c.filters.size(); ++i) {
            EXPECT_EQ(asked.filters[i].description, c.filters[i].description) << "filter " << i;
            EXPECT_EQ(asked.filters[i].pattern, c.filters[i].pattern) << "filter " << i;
        }
        EXPECT_EQ(asked.defaultExtension, c.defaultExtension);
        EXPECT_EQ(asked.initialName, c.initialName);
        EXPECT_EQ(asked.flags, AskedFlags);
        EXPECT_TRUE(bench.BoxTexts().empty()) << "a cancelled dialog ends the command without a box";
    }
}

} // namespace
