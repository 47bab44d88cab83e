/*
 * Runs ReadSysExFile and WriteSysExFile on real files in a temporary folder made anew for each
 * test and removed afterwards. Writes go through a headless renderer with an answer already
 * queued, so the box for a failed write can be inspected instead of stopping the test. The first
 * tests cover how bytes split into messages and how messages go back to bytes. The later ones make
 * a save fail at different points and check that the target stays as it was and no extra file
 * remains. The parameterized suite at the end saves successfully over different kinds of target
 * and checks what besides the bytes must survive.
 */
#include "app/sysex_file.h"
#include "ui/headless/headless_renderer.h"
#include "window/message_ids.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

class SysExFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string; folder takes the finished name only after success.
        std::string pattern = (fs::temp_directory_path() / "qs-sysex-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string PathOf(const char* name) const { return (folder / name).string(); }

    // An existing file is truncated first. The stream closes on return, so the code under test
    // finds the bytes on disk.
    static void Store(const std::string& path, const Bytes& bytes)
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Stream buffer iterators copy raw bytes without skipping whitespace values such as 0x0A or
    // 0x20. A file that cannot be opened gives an empty result, the same as an empty file.
    static Bytes Load(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Gives bare names, in whatever order the directory yields them, so the tests compare it only
    // with lists of one name.
    std::vector<fs::path> FilesInFolder() const
    {
        std::vector<fs::path> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        return names;
    }

    // Writes on the test thread, answering the box that a failure shows.
    void Write(const std::string& path, const SysExMessageList& messages)
    {
        // Must come before Run: the box opens inside WriteSysExFile, when the test can no longer
        // step in.
        ui.QueueMessageBoxAnswer(IDOK);
        ui.Run([&] { WriteSysExFile(path.c_str(), messages); });
    }

    headless::HeadlessRenderer ui;
    fs::path folder;
};

TEST_F(SysExFiles, FileBytesSplitIntoMessages)
{
    struct Case {
        const char* what;
        Bytes file;
        SysExMessageList messages;
    };
    // In the real-time case, F8 closes F0 01 02 and an F7 takes its place; the 03 and F7 that
    // follow then lie outside a message and are skipped. The 90 in the next case acts the same
    // way.
    const Case cases[] = {
        {"one message", {0xF0, 0x01, 0x02, 0xF7}, {{0xF0, 0x01, 0x02, 0xF7}}},
        {"the shortest message", {0xF0, 0xF7}, {{0xF0, 0xF7}}},
        {"a second F0 drops the message begun", {0xF0, 0x01, 0xF0, 0x02, 0xF7}, {{0xF0, 0x02, 0xF7}}},
        {"bytes outside messages are skipped", {0x01, 0xF7, 0xF0, 0x03, 0xF7, 0x04, 0x05}, {{0xF0, 0x03, 0xF7}}},
        {"a real-time byte ends the message", {0xF0, 0x01, 0x02, 0xF8, 0x03, 0xF7}, {{0xF0, 0x01, 0x02, 0xF7}}},
        {"a status byte ends the message", {0xF0, 0x01, 0x90, 0x02, 0xF7}, {{0xF0, 0x01, 0xF7}}},
        {"an unended message is dropped", {0xF0, 0x01, 0x02}, {}},
        {"no F0 at all", {0x01, 0x02, 0xF7}, {}},
        {"an empty file", {}, {}},
        {"messages back to back", {0xF0, 0x01, 0xF7, 0xF0, 0x7F, 0x00, 0xF7}, {{0xF0, 0x01, 0xF7}, {0xF0, 0x7F, 0x00, 0xF7}}},
    };
    for (const Case& fileCase : cases) {
        SCOPED_TRACE(fileCase.what);
        std::string path = PathOf("case.kv512fw");
        // The cases share one path, which works because Store truncates what the case before left
        // there.
        Store(path, fileCase.file);
        // Declared inside the loop because reading appends; a shared list would still hold the
        // messages of earlier cases.
        SysExMessageList read;
        EXPECT_TRUE(ReadSysExFile(path.c_str(), read));
        EXPECT_EQ(read, fileCase.messages);
    }
}

TEST_F(SysExFiles, WrittenMessagesStandBackToBackAndReadBackTheSame)
{
    // The second message is empty. It adds no bytes, so the file holds 8 + 2 + 4 = 14 bytes and
    // reads back as three messages, not four.
    SysExMessageList messages = {{0xF0, 0x00, 0x03, 0x4E, 0x01, 0x14, 0x7F, 0xF7}, {}, {0xF0, 0xF7}, {0xF0, 0x10, 0x20, 0xF7}};
    std::string path = PathOf("memory.kv512bak");
    Write(path, messages);
    EXPECT_EQ(Load(path), (Bytes{0xF0, 0x00, 0x03, 0x4E, 0x01, 0x14, 0x7F, 0xF7, 0xF0, 0xF7, 0xF0, 0x10, 0x20, 0xF7}));
    SysExMessageList read;
    ASSERT_TRUE(ReadSysExFile(path.c_str(), read));
    SysExMessageList expected = {messages[0], messages[2], messages[3]};
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_EQ(FilesInFolder(), std::vector<fs::path>{"memory.kv512bak"}) << "no temporary file is left behind";
}

TEST_F(SysExFiles, AnEmptyListReplacesAFileWithAnEmptyOne)
{
    std::string path = PathOf("old.kv512bak");
    Store(path, {0xF0, 0x01, 0xF7});
    Write(path, {});
    EXPECT_TRUE(fs::exists(path));
    // Size 0 shows that the three old bytes are gone; the empty file then reads as success with no
    // messages, unlike a missing file.
    EXPECT_EQ(fs::file_size(path), 0u);
    SysExMessageList read;
    EXPECT_TRUE(ReadSysExFile(path.c_str(), read));
    EXPECT_TRUE(read.empty());
}

TEST_F(SysExFiles, ReadingAppendsToWhatTheListHolds)
{
    std::string path = PathOf("more.kv512fw");
    Store(path, {0xF0, 0x02, 0xF7});
    // A caller that wants only the file's messages has to pass an empty list.
    SysExMessageList list = {{0xF0, 0x01, 0xF7}};
    ASSERT_TRUE(ReadSysExFile(path.c_str(), list));
    EXPECT_EQ(list, (SysExMessageList{{0xF0, 0x01, 0xF7}, {0xF0, 0x02, 0xF7}}));
}

TEST_F(SysExFiles, AFileThatCannotBeOpenedReadsAsFalseAndLeavesTheList)
{
    SysExMessageList list = {{0xF0, 0x01, 0xF7}};
    EXPECT_FALSE(ReadSysExFile(PathOf("missing.kv512fw").c_str(), list));
    // On Linux a directory can be opened for reading and only the read itself fails, so a check of
    // the open alone would not give false here.
    EXPECT_FALSE(ReadSysExFile(folder.c_str(), list)) << "a directory is no file";
    EXPECT_EQ(list, (SysExMessageList{{0xF0, 0x01, 0xF7}}));
}

TEST_F(SysExFiles, AFileThatCannotBeCreatedIsReportedWithItsPathInQuotes)
{
    // The parent folder does not exist, so neither the target nor a temporary file beside it can
    // be created.
    std::string path = (folder / "no such folder" / "backup.kv512bak").string();
    Write(path, {{0xF0, 0x01, 0xF7}});
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, "ERROR: unable to write file \"" + path + "\"");
    EXPECT_EQ(ui.MessageBoxes()[0].type, MB_OK);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(SysExFiles, AWriteThatFailsMidwayLeavesTheOldFileAsItWas)
{
    std::string path = PathOf("precious.kv512bak");
    const Bytes old = {0xF0, 0x11, 0x22, 0x33, 0xF7};
    Store(path, old);
    // Two messages of 64 bytes make 128, well past the limit of 32 set below, while the 5 old
    // bytes are stored before the limit applies.
    SysExMessageList large = {SysExMessage(64, 0x10), SysExMessage(64, 0x20)};
    large[0].front() = 0xF0;
    large[0].back() = 0xF7;

    // The file system takes no more than 32 bytes per file from this process for the time of the write.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write over the limit fail with an
    // error that the code can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
    // without privileges.
    small.rlim_cur = 32;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Write(path, large);
    // Put back before the checks, since the limit holds for any file this process writes, which
    // can include the test's own output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The old bytes survive only if the new ones go to another file first and the target is
    // replaced after they are complete.
    EXPECT_EQ(Load(path), old);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, "ERROR: unable to write file \"" + path + "\"");
    EXPECT_EQ(FilesInFolder(), std::vector<fs::path>{"precious.kv512bak"}) << "the temporary file is removed";
}

TEST_F(SysExFiles, ATargetThatCannotBeReplacedIsReportedAndKept)
{
    std::string path = PathOf("a folder.kv512bak");
    // A plain file cannot be renamed over a directory, so the save has to fail even though the
    // folder around it is writable.
    fs::create_directory(path);
    Write(path, {{0xF0, 0x01, 0xF7}});
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(FilesInFolder(), std::vector<fs::path>{"a folder.kv512bak"});
}

TEST_F(SysExFiles, ALinkThatLeadsRoundInACircleIsReportedAndKept)
{
    const fs::path path = folder / "circle.kv512bak";
    // The link names itself, so following it never reaches a file; a save that resolves links has
    // to give up and report it.
    fs::create_symlink("circle.kv512bak", path);
    Write(path.string(), {{0xF0, 0x01, 0xF7}});
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, "ERROR: unable to write file \"" + path.string() + "\"");
    // is_symlink looks at the link itself, so it works although the link cannot be resolved.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(FilesInFolder(), std::vector<fs::path>{"circle.kv512bak"});
}

const SysExMessageList NewContent = {{0xF0, 0x0A, 0x0B, 0xF7}};
const Bytes NewBytes = {0xF0, 0x0A, 0x0B, 0xF7};
// Differs from NewBytes, so a save that leaves the target untouched cannot pass.
const Bytes OldBytes = {0xF0, 0x01, 0xF7};

// Follows symbolic links: for a link this gives the permissions of the file it leads to.
fs::perms PermissionsOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }

// The umask can be read only by setting it, so it is set to 0 and put back at once. With a umask
// of 022 the result is 0666 & ~022 = 0644.
fs::perms DefaultPermissions()
{
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<fs::perms>(0666 & ~mask);
}

// The lambdas in the case table are outside the fixture and cannot reach its protected Store and
// Load, hence these free counterparts.
void StoreFile(const fs::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes LoadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What a safe save must keep besides the file's new bytes.
struct SafeSaveCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Prepares the folder and returns the path to save to.
    std::function<fs::path(const fs::path& folder)> prepare;
    // Looks at the folder after the save.
    std::function<void(const fs::path& folder)> check;
};

// GoogleTest finds this through the parameter's namespace and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const SafeSaveCase& param, std::ostream* out) { *out << param.name; }

class SafeSave : public SysExFiles, public ::testing::WithParamInterface<SafeSaveCase> {};

TEST_P(SafeSave, WritesTheNewBytesAndKeepsWhatTheTargetWas)
{
    const fs::path path = GetParam().prepare(folder);

    Write(path.string(), NewContent);

    // The streamed text is evaluated only if the expectation fails, so element 0 exists when it is
    // read.
    EXPECT_TRUE(ui.MessageBoxes().empty()) << ui.MessageBoxes()[0].text;
    // Opening the path follows links, so in the link cases this reads the file at their end.
    EXPECT_EQ(LoadFile(path), NewBytes);
    GetParam().check(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SafeSave,
    ::testing::Values(
        // Names up to 255 bytes are valid; the temporary one beside it must fit too.
        SafeSaveCase{"A249CharacterName",
                     [](const fs::path& folder) { return folder / (std::string(240, 'b') + ".kv512bak"); },
                     [](const fs::path& folder) {
                         // The name has 240 + 9 = 249 bytes, so a temporary name that appends more
                         // than 6 would pass 255. One entry means only the saved file remains.
                         EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
                     }},
        SafeSaveCase{"ANewFileGetsTheUsualPermissions", [](const fs::path& folder) { return folder / "new.kv512bak"; },
                     [](const fs::path& folder) {
                         EXPECT_EQ(PermissionsOf(folder / "new.kv512bak"), DefaultPermissions());
                     }},
        SafeSaveCase{"APrivateFileStaysPrivate",
                     [](const fs::path& folder) {
                         StoreFile(folder / "private.kv512bak", OldBytes);
                         // A replacement file created with default permissions would usually be
                         // readable by others, so the save has to carry these over.
                         fs::permissions(folder / "private.kv512bak", fs::perms::owner_read | fs::perms::owner_write);
                         return folder / "private.kv512bak";
                     },
                     [](const fs::path& folder) {
                         EXPECT_EQ(PermissionsOf(folder / "private.kv512bak"),
                                   fs::perms::owner_read | fs::perms::owner_write);
                     }},
        SafeSaveCase{"ASymbolicLinkStaysALinkAndItsTargetIsReplaced",
                     [](const fs::path& folder) {
                         fs::create_directory(folder / "elsewhere");
                         StoreFile(folder / "elsewhere" / "real.kv512bak", OldBytes);
                         fs::permissions(folder / "elsewhere" / "real.kv512bak", fs::perms::owner_read | fs::perms::owner_write);
                         // A relative target counts from the link's own folder, not from the
                         // working directory of the process.
                         fs::create_symlink("elsewhere/real.kv512bak", folder / "link.kv512bak");
                         return folder / "link.kv512bak";
                     },
                     [](const fs::path& folder) {
                         EXPECT_TRUE(fs::is_symlink(folder / "link.kv512bak"));
                         EXPECT_EQ(fs::read_symlink(folder / "link.kv512bak"), "elsewhere/real.kv512bak");
                         EXPECT_EQ(LoadFile(folder / "elsewhere" / "real.kv512bak"), NewBytes);
                         EXPECT_EQ(PermissionsOf(folder / "elsewhere" / "real.kv512bak"),
                                   fs::perms::owner_read | fs::perms::owner_write);
                         // Looks for leftovers beside the real file, not beside the link.
                         EXPECT_EQ(std::distance(fs::directory_iterator(folder / "elsewhere"), fs::directory_iterator()), 1);
                     }},
        SafeSaveCase{"ALinkToALinkToNothingYetCreatesTheFileAtItsEnd",
                     [](const fs::path& folder) {
                         // The chain mixes an absolute link with a relative one, and made.kv512bak
                         // does not exist until the save creates it.
                         fs::create_symlink(folder / "second.kv512bak", folder / "first.kv512bak");
                         fs::create_symlink("made.kv512bak", folder / "second.kv512bak");
                         return folder / "first.kv512bak";
                     },
                     [](const fs::path& folder) {
                         EXPECT_TRUE(fs::is_symlink(folder / "first.kv512bak"));
                         EXPECT_TRUE(fs::is_symlink(folder / "second.kv512bak"));
                         EXPECT_EQ(LoadFile(folder / "made.kv512bak"), NewBytes);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
