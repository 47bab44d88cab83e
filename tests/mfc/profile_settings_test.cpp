/*
 * Tests the integer settings that CWinApp keeps in an INI file below the configuration home, in a
 * folder named after the registry key. The fixture points XDG_CONFIG_HOME at a fresh temporary
 * directory and puts the old value back afterwards, because the environment is shared by the whole
 * process. The tests write through the application, or place text, a FIFO or a directory at the
 * path themselves, and then check both the values read and what lies on disk.
 */
#include "mfc/win_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* Key = "Local AppWizard-Generated Applications";

// A configuration home of the test's own, set as XDG_CONFIG_HOME while it lives.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qs-settings-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and the pattern holds
        // the real directory name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        // Copied, because the setenv below may invalidate the pointer from getenv. The optional
        // keeps a variable that was not set apart from an empty one, so that TearDown can unset it
        // again.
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

    fs::path SettingsFile() const { return home / Key / "Quellin Test.ini"; }

    void WriteFile(const std::string& text)
    {
        fs::create_directories(SettingsFile().parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next read.
        std::ofstream(SettingsFile()) << text;
    }

    // GetProfileInt returns an unsigned value; the cast turns 0xFFFFFFFF back into -1, which here
    // means that no usable entry was found.
    int Read(const char* entry) { return static_cast<int>(application.GetProfileInt("Midi", entry, -1)); }

    std::string FileText() const
    {
        std::ostringstream text;
        text << std::ifstream(SettingsFile()).rdbuf();
        return text.str();
    }

    // Runs the call on a thread of its own; when it has not returned after a few seconds, a writer
    // opens and closes the FIFO at the settings path, which releases a call blocked on it.
    bool ReturnsWithoutAWriter(const std::function<void()>& call)
    {
        auto running = std::async(std::launch::async, call);
        if (running.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
            return true;
        // The future of std::async waits in its destructor for the call to end, so a blocked call
        // has to be released before returning. The loop repeats because the call may open the FIFO
        // more than once.
        while (running.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            // On Linux, O_RDWR opens a FIFO without a partner; O_WRONLY with O_NONBLOCK would fail
            // while no reader has it open. Closing it again gives the released reader an end of
            // file.
            int writer = ::open(SettingsFile().c_str(), O_RDWR | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        return false;
    }

    fs::path home;
    std::optional<std::string> savedConfigHome;
    CWinApp application{"Quellin Test"};
};

TEST_F(Settings, ValuesRoundTripMinusOneIncludedAndOutliveTheApplicationObject)
{
    EXPECT_TRUE(application.WriteProfileInt("Midi", "outPort", -1));
    EXPECT_TRUE(application.WriteProfileInt("Midi", "inPort", 3));
    EXPECT_TRUE(application.WriteProfileInt("Other", "inPort", 9));
    // The stored -1 comes back as an unsigned number. The default of 7 shows that it was really
    // read and not taken for a missing entry.
    EXPECT_EQ(application.GetProfileInt("Midi", "outPort", 7), 0xFFFFFFFFu);
    EXPECT_TRUE(fs::exists(SettingsFile()));

    // Stands for the next start of the program: the same name and key lead to the same file.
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
    // Now the file and its section exist and only the entry is missing, which is a different path
    // from the missing file above.
    application.WriteProfileInt("Midi", "outPort", 2);
    EXPECT_EQ(application.GetProfileInt("Midi", "inPort", 4), 4u);
}

TEST_F(Settings, UnreadableContentReadsAsTheDefaultAndAWriteRepairsTheFile)
{
    // A value counts only when all of it is a number, so neither "abc" nor "12x" does. The header
    // without its closing bracket is skipped and does not start a section, so valid=5 still
    // belongs to [Midi].
    WriteFile("\x01\x02 garbage\n[Midi]\ninPort=abc\noutPort=12x\nno equals sign\n[Midi\nvalid=5\n");
    EXPECT_EQ(Read("inPort"), -1);
    EXPECT_EQ(Read("outPort"), -1);
    EXPECT_EQ(Read("valid"), 5);
    EXPECT_TRUE(application.WriteProfileInt("Midi", "inPort", 1));
    EXPECT_EQ(Read("inPort"), 1);
    EXPECT_EQ(Read("valid"), 5) << "the readable values are kept";
}

TEST_F(Settings, AnEntryOrSectionNamedTwiceIsReadAndWrittenOnce)
{
    struct Case {
        const char* text;
        int read;            // before the write: the first of the two
        const char* written; // the file after the write of 5
    };
    // In the last row [Midi] and [MIDI] are one section: the first outPort is read as 1 and
    // rewritten as 5, OUTPORT=2 is dropped, and inPort=3 moves up into the first [Midi].
    const Case cases[] = {
        {"[Midi]\noutPort=1\noutPort=2\n", 1, "[Midi]\noutPort=5\n"},
        {"[Midi]\noutPort=\noutPort=\n", -1, "[Midi]\noutPort=5\n"},
        {"[Midi]\noutPort=1\n[Other]\nx=1\n[MIDI]\nOUTPORT=2\ninPort=3\n", 1,
         "[Midi]\noutPort=5\ninPort=3\n[Other]\nx=1\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        WriteFile(row.text);
        EXPECT_EQ(Read("outPort"), row.read);
        EXPECT_TRUE(application.WriteProfileInt("Midi", "outPort", 5));
        EXPECT_EQ(Read("outPort"), 5) << "what was written reads back";
        EXPECT_EQ(FileText(), row.written);
    }
}

TEST_F(Settings, AFifoOrDirectoryAtThePathReadsAsNoSettingsAndIsLeftAlone)
{
    fs::create_directories(SettingsFile().parent_path());
    // A plain open of a FIFO for reading blocks until a writer comes, so the settings code has to
    // recognise it without waiting.
    ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0600), 0);
    int read = 0;
    EXPECT_TRUE(ReturnsWithoutAWriter([&] { read = static_cast<int>(application.GetProfileInt("Midi", "inPort", 4)); }))
        << "the start waits for a writer to the FIFO";
    EXPECT_EQ(read, 4);
    // Starts as TRUE, so that the FALSE expected below can only come from the call.
    BOOL written = TRUE;
    EXPECT_TRUE(ReturnsWithoutAWriter([&] { written = application.WriteProfileInt("Midi", "inPort", 2); }));
    EXPECT_FALSE(written);
    EXPECT_TRUE(fs::is_fifo(SettingsFile())) << "the FIFO is not written over";

    fs::remove(SettingsFile());
    fs::create_directory(SettingsFile());
    EXPECT_EQ(Read("inPort"), -1);
    EXPECT_FALSE(application.WriteProfileInt("Midi", "inPort", 2));
    EXPECT_TRUE(fs::is_directory(SettingsFile()));
}

TEST_F(Settings, AnUnwritablePlaceLosesOnlyThatWrite)
{
    // A regular file in the directory's place makes creating the folder fail for root too, which
    // permission bits would not.
    fs::path blocker = home / "not-a-directory";
    std::ofstream(blocker) << "a file where the settings directory would go";
    // The registry key was set back in SetUp, so this works only because the path is worked out
    // anew at each call.
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    EXPECT_FALSE(application.WriteProfileInt("Midi", "inPort", 5));
    EXPECT_EQ(Read("inPort"), -1);

    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    EXPECT_TRUE(application.WriteProfileInt("Midi", "inPort", 6));
    EXPECT_EQ(Read("inPort"), 6);
    for (const fs::directory_entry& entry : fs::directory_iterator(SettingsFile().parent_path()))
        EXPECT_EQ(entry.path().filename(), "Quellin Test.ini") << "no temporary file is left behind";
}

TEST_F(Settings, WithoutXdgConfigHomeTheyLiveInTheHomesConfigFolder)
{
    // TearDown restores only XDG_CONFIG_HOME, so this test saves HOME itself, again as a copy.
    std::optional<std::string> savedHome;
    if (const char* old = std::getenv("HOME"))
        savedHome = old;
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", home.c_str(), 1);
    EXPECT_TRUE(application.WriteProfileInt("Midi", "inPort", 2));
    EXPECT_TRUE(fs::exists(home / ".config" / Key / "Quellin Test.ini"));
    if (savedHome)
        setenv("HOME", savedHome->c_str(), 1);
}

} // namespace
