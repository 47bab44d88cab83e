/*
 * Checks how the FLTK user interface turns raw input into decisions: what a key press means to a
 * dialog, and what a typed file name means to a file chooser. The key, pattern and extension tests
 * feed tables or single strings to functions and compare the results. The outcome tests need real
 * files, because the answer depends on what exists on disk, so their fixture builds a small folder
 * before each test and removes it afterwards.
 */
#include "ui/fltk/file_choice.h"
#include "ui/fltk/key_codes.h"
#include "window/file_dialog.h"
#include "window/message_ids.h"

#include <FL/Enumerations.H>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using fltk_ui::KeyMeaning;

TEST(Keys, DialogKeysGoToTheServicesAndAltKeysToTheWindow)
{
    // virtualKey is 0 in each row whose meaning is not KeyDown, so the loop can compare both
    // fields without a special case.
    struct Case {
        int key;
        int state;
        KeyMeaning meaning;
        WPARAM virtualKey;
    };
    // The modifier counts as much as the key: F4 and space act only with Alt, while Tab with Shift
    // is ignored.
    const Case cases[] = {
        {FL_Tab, 0, KeyMeaning::KeyDown, VK_TAB},
        {FL_Tab, FL_SHIFT, KeyMeaning::Ignored, 0},
        {FL_Enter, 0, KeyMeaning::KeyDown, VK_RETURN},
        {FL_KP_Enter, 0, KeyMeaning::KeyDown, VK_RETURN},
        {FL_Escape, 0, KeyMeaning::KeyDown, VK_ESCAPE},
        {FL_F + 4, FL_ALT, KeyMeaning::CloseWindow, 0},
        {FL_F + 4, 0, KeyMeaning::Ignored, 0},
        {' ', FL_ALT, KeyMeaning::SystemMenu, 0},
        {' ', 0, KeyMeaning::Ignored, 0},
        {'a', 0, KeyMeaning::Ignored, 0},
    };
    for (const Case& c : cases) {
        fltk_ui::KeyAction action = fltk_ui::KeyActionOf(c.key, c.state);
        EXPECT_EQ(action.meaning, c.meaning) << c.key << " " << c.state;
        EXPECT_EQ(action.virtualKey, c.virtualKey) << c.key << " " << c.state;
    }
}

TEST(FileChoice, PlatformPatternsBecomeFltkPatterns)
{
    EXPECT_EQ(fltk_ui::FltkPattern("*.kv512bak"), "*.kv512bak");
    EXPECT_EQ(fltk_ui::FltkPattern("*.kv512fw;*.bin"), "{*.kv512fw,*.bin}");
    // Spaces around the entries go, and the empty entry after the last semicolon adds no empty
    // alternative to the braces.
    EXPECT_EQ(fltk_ui::FltkPattern(" *.a ; *.b ;"), "{*.a,*.b}");
    // Taken literally, "*.*" would demand a dot in the name; "*" also matches a name such as
    // "backup".
    EXPECT_EQ(fltk_ui::FltkPattern("*.*"), "*");
    EXPECT_EQ(fltk_ui::FltkPattern(""), "*");
}

TEST(FileChoice, TheDefaultExtensionIsAddedOnlyToANameWithoutOne)
{
    struct Case {
        const char* name;
        const char* extension;
        const char* expected;
    };
    // Only a dot inside the last path component counts as the start of an extension: the dot in
    // "dir.d" and the leading one of ".hidden" do not. A trailing dot is completed rather than
    // doubled.
    const Case cases[] = {
        {"backup", "kv512bak", "backup.kv512bak"},
        {"backup", ".kv512bak", "backup.kv512bak"},
        {"backup.", "kv512bak", "backup.kv512bak"},
        {"backup.kv512bak", "kv512bak", "backup.kv512bak"},
        {"backup.old", "kv512bak", "backup.old"},
        {"/home/me/dir.d/backup", "kv512bak", "/home/me/dir.d/backup.kv512bak"},
        {".hidden", "kv512bak", ".hidden.kv512bak"},
        {"backup", "", "backup"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fltk_ui::WithDefaultExtension(c.name, c.extension), c.expected) << c.name;
}

class FileChoiceOutcome : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("qs_chooser_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "sub");
        // The temporary stream is closed at the end of this statement, so the file is on disk
        // before a test looks for it.
        std::ofstream(folder / "old.kv512bak") << "x";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    window::FileDialogRequest Save(DWORD flags)
    {
        window::FileDialogRequest request;
        request.open = false;
        request.defaultExtension = "kv512bak";
        request.flags = flags;
        return request;
    }

    std::filesystem::path folder;
};

TEST_F(FileChoiceOutcome, SaveAsksBeforeReplacingOnlyWhenTold)
{
    using Kind = fltk_ui::ChoiceOutcome::Kind;
    auto asking = Save(OFN_OVERWRITEPROMPT);
    // The extension has to be added before the check for an existing file: "old" itself does not
    // exist, "old.kv512bak" does.
    fltk_ui::ChoiceOutcome replace = fltk_ui::OutcomeOf(asking, folder, "old");
    EXPECT_EQ(replace.kind, Kind::AskOverwrite);
    EXPECT_EQ(replace.path, folder / "old.kv512bak");
    fltk_ui::ChoiceOutcome fresh = fltk_ui::OutcomeOf(asking, folder, " new ");
    EXPECT_EQ(fresh.kind, Kind::Answer);
    EXPECT_EQ(fresh.path, folder / "new.kv512bak");
    // Without the prompt flag the same existing file is answered at once.
    EXPECT_EQ(fltk_ui::OutcomeOf(Save(0), folder, "old").kind, Kind::Answer);
}

TEST_F(FileChoiceOutcome, FoldersEmptyNamesAndMissingFiles)
{
    using Kind = fltk_ui::ChoiceOutcome::Kind;
    window::FileDialogRequest open;
    open.open = true;
    open.flags = OFN_FILEMUSTEXIST;
    open.defaultExtension = "kv512bak";
    EXPECT_EQ(fltk_ui::OutcomeOf(open, folder, "  ").kind, Kind::Nothing);
    // A folder name wins over the default extension; "sub.kv512bak" would only be reported as
    // missing.
    fltk_ui::ChoiceOutcome into = fltk_ui::OutcomeOf(open, folder, "sub");
    EXPECT_EQ(into.kind, Kind::EnterDirectory);
    EXPECT_EQ(into.path, folder / "sub");
    EXPECT_EQ(fltk_ui::OutcomeOf(open, folder, "missing").kind, Kind::MissingFile);
    // A full path replaces the current folder, yet still gets the default extension.
    fltk_ui::ChoiceOutcome existing = fltk_ui::OutcomeOf(open, folder, (folder / "old").string());
    EXPECT_EQ(existing.kind, Kind::Answer);
    EXPECT_EQ(existing.path, folder / "old.kv512bak");
    // A file to be saved may be missing, but the folder it goes into may not, even with no flags
    // set.
    EXPECT_EQ(fltk_ui::OutcomeOf(Save(0), folder, "nowhere/new").kind, Kind::MissingFolder);
    // A name with wildcards, like the one a backup dialog offers, filters the list and saves nothing.
    fltk_ui::ChoiceOutcome pattern = fltk_ui::OutcomeOf(Save(OFN_OVERWRITEPROMPT), folder, "*.kv512bak");
    EXPECT_EQ(pattern.kind, Kind::ApplyPattern);
    EXPECT_EQ(pattern.path, "*.kv512bak");
}

TEST_F(FileChoiceOutcome, TheChooserStartsWhereTheInitialNameSays)
{
    window::FileDialogRequest request;
    request.initialName = "Backup.kv512bak";
    fltk_ui::StartingPoint plain = fltk_ui::StartingPointOf(request, folder);
    EXPECT_EQ(plain.directory, folder);
    EXPECT_EQ(plain.name, "Backup.kv512bak");
    request.initialName = (folder / "sub" / "x.kv512fw").string();
    // The fallback is "/" here, so the expected folder can only come from the initial name.
    fltk_ui::StartingPoint inFolder = fltk_ui::StartingPointOf(request, "/");
    EXPECT_EQ(inFolder.directory, folder / "sub");
    EXPECT_EQ(inFolder.name, "x.kv512fw");
    request.initialName = "/no/such/folder/x";
    EXPECT_EQ(fltk_ui::StartingPointOf(request, folder).directory, folder);
}

} // namespace
