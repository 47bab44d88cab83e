/*
 * Checks that integer profile settings are kept in an ini file below the user's configuration
 * folder. The fixture points XDG_CONFIG_HOME at a temporary directory, so each test starts without
 * settings and leaves the user's own alone. Values go through WriteProfileInt and GetProfileInt,
 * while WriteFile plants raw text to test the parsing. The environment is shared by the whole
 * process, so whatever a test changes has to be put back.
 */
#include "mfc/win_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* Key = "Local AppWizard-Generated Applications";

// A configuration home of the test's own, set as XDG_CONFIG_HOME while it lives.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the real path.
        std::string pattern = (fs::temp_directory_path() / "qs-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        // Copied at once, since the setenv below may invalidate the pointer. The optional tells an
        // unset variable from an empty one, so TearDown can restore either state.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            savedConfigHome = old;
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        application.SetRegistryKey(Key);
    }

    void TearDown() override
    {
        if (savedConfigHome)
            setenv("XDG_CONFIG_HOME", savedConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(home);
    }

    // The registry key becomes the folder and the application's name the file.
    fs::path SettingsFile() const { return home / Key / "Quellin Test.ini"; }

    void WriteFile(const std::string& text)
    {
        fs::create_directories(SettingsFile().parent_path());
        std::ofstream(SettingsFile()) << text;
    }

    // GetProfileInt returns an unsigned value, and the cast turns 0xFFFFFFFF back into -1, the
    // default that marks a missing entry here.
    int Read(const char* entry) { return static_cast<int>(application.GetProfileInt("Midi", entry, -1)); }

    fs::path home;
    std::optional<std::string> savedConfigHome;
    CWinApp application{"Quellin Test"};
};

TEST_F(Settings, ValuesRoundTripMinusOneIncludedAndOutliveTheApplicationObject)
{
    EXPECT_TRUE(application.WriteProfileInt("Midi", "outPort", -1));
    EXPECT_TRUE(application.WriteProfileInt("Midi", "inPort", 3));
    // The same entry name in another section, to show that the 3 and the 9 do not overwrite each
    // other.
    EXPECT_TRUE(application.WriteProfileInt("Other", "inPort", 9));
    EXPECT_EQ(application.GetProfileInt("Midi", "outPort", 7), 0xFFFFFFFFu);
    EXPECT_TRUE(fs::exists(SettingsFile()));

    // Shares just the name and the registry key with the first object, which is enough to arrive
    // at the same file.
    CWinApp nextRun("Quellin Test");
    nextRun.SetRegistryKey(Key);
    EXPECT_EQ(static_cast<int>(nextRun.GetProfileInt("Midi", "outPort", 7)), -1);
    EXPECT_EQ(static_cast<int>(nextRun.GetProfileInt("midi", "INPORT", 7)), 3) << "names compare without case";
    EXPECT_EQ(static_cast<int>(nextRun.GetProfileInt("Other", "inPort", 7)), 9);
}

TEST_F(Settings, AMissingFileOrEntryReadsAsTheDefault)
{
    EXPECT_EQ(Read("inPort"), -1);
    EXPECT_EQ(application.GetProfileInt("Midi", "inPort", 4), 4u);
    application.WriteProfileInt("Midi", "outPort", 2);
    EXPECT_EQ(application.GetProfileInt("Midi", "inPort", 4), 4u);
}

TEST_F(Settings, UnreadableContentReadsAsTheDefaultAndAWriteRepairsTheFile)
{
    // "abc" and "12x" are not whole numbers, so both read as the default; 12x is not cut down to
    // 12. "[Midi" lacks its bracket and opens no section, so valid=5 still belongs to the [Midi]
    // above it.
    WriteFile("\x01\x02 garbage\n[Midi]\ninPort=abc\noutPort=12x\nno equals sign\n[Midi\nvalid=5\n");
    EXPECT_EQ(Read("inPort"), -1);
    EXPECT_EQ(Read("outPort"), -1);
    EXPECT_EQ(Read("valid"), 5);
    EXPECT_TRUE(application.WriteProfileInt("Midi", "inPort", 1));
    EXPECT_EQ(Read("inPort"), 1);
    EXPECT_EQ(Read("valid"), 5) << "the readable values are kept";
}

TEST_F(Settings, AnUnwritablePlaceLosesOnlyThatWrite)
{
    // A plain file used as the configuration home makes it impossible to create a folder below it,
    // whatever the user's permissions are.
    fs::path blocker = home / "not-a-directory";
    std::ofstream(blocker) << "a file where the settings directory would go";
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    EXPECT_FALSE(application.WriteProfileInt("Midi", "inPort", 5));
    EXPECT_EQ(Read("inPort"), -1);

    // The same application object writes successfully after this, so the earlier failure does not
    // stick and the location follows the variable.
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    EXPECT_TRUE(application.WriteProfileInt("Midi", "inPort", 6));
    EXPECT_EQ(Read("inPort"), 6);
    for (const fs::directory_entry& entry : fs::directory_iterator(SettingsFile().parent_path()))
        EXPECT_EQ(entry.path().filename(), "Quellin Test.ini") << "no temporary file is left behind";
}

TEST_F(Settings, WithoutXdgConfigHomeTheyLiveInTheHomesConfigFolder)
{
    std::optional<std::string> savedHome;
    if (const char* old = std::getenv("HOME"))
        savedHome = old;
    unsetenv("XDG_CONFIG_HOME");
    // HOME points into the temporary directory too, so the fallback folder is created there and
    // TearDown removes it.
    setenv("HOME", home.c_str(), 1);
    EXPECT_TRUE(application.WriteProfileInt("Midi", "inPort", 2));
    EXPECT_TRUE(fs::exists(home / ".config" / Key / "Quellin Test.ini"));
    if (savedHome)
        setenv("HOME", savedHome->c_str(), 1);
}

} // namespace
