// The Firmware Update button: the port checks, the file choice, and a file that gives no image.
#include "command_bench.h"

#include "harness/message_files.h"
#include "simulator/firmware_image.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using commands::CommandBench;

// Stands for an image loaded by an earlier command. The tests put it in the dialog first, so a
// list still equal to it afterwards was left alone and a different one was replaced.
const korvane::MessageList Sentinel{{0xF0, 0x01, 0xF7}};

// A port of -1 means none is selected, 0 is the first device. `box` is the whole text of the
// expected message box.
struct PortCase {
    const char* name;
    int outPort;
    int inPort;
    const char* box;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PortCase. Without it a failure would print the raw bytes of the struct, pointers included.
void PrintTo(const PortCase& param, std::ostream* out) { *out << param.name; }

class FirmwareButtonPorts : public ::testing::TestWithParam<PortCase> {};

TEST_P(FirmwareButtonPorts, AMissingPortIsReportedAndNoFileIsAskedFor)
{
    CommandBench bench;
    bench.OpenInFound();
    bench.dialog.m_outPort = GetParam().outPort;
    bench.dialog.m_inPort = GetParam().inPort;
    // Queued before the click, because the handler is called directly and has shown its box by the
    // time it returns.
    bench.bench.ui.QueueMessageBoxAnswer(IDOK);

    bench.dialog.OnBnClickedOk();

    // Comparing the whole list also rules out a second box, such as one for the input port after
    // the one for the output port.
    EXPECT_EQ(bench.BoxTexts(), std::vector<std::string>{GetParam().box});
    EXPECT_TRUE(bench.bench.ui.FileDialogs().empty());
    EXPECT_EQ(bench.State(), StateFound);
}

// With both ports missing only the output port is reported, so that check comes first and ends the
// command.
INSTANTIATE_TEST_SUITE_P(
    Ports, FirmwareButtonPorts,
    ::testing::Values(PortCase{"Neither", -1, -1, "ERROR: No Midi OUTPUT Device Selected"},
                      PortCase{"NoOutput", -1, 0, "ERROR: No Midi OUTPUT Device Selected"},
                      PortCase{"NoInput", 0, -1, "ERROR: No Midi INPUT Device Selected"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FirmwareButton, CancellingTheFileDialogChangesNothing)
{
    CommandBench bench;
    bench.OpenInFound();
    bench.dialog.m_firmwareMessages = Sentinel;
    bench.dialog.GetDlgItem(IDC_FIRMWARE_PATH)->SetWindowText("/earlier/choice.kv512fw");
    // An empty optional is the answer of a cancelled dialog.
    bench.bench.ui.QueueFileDialogAnswer(std::nullopt);

    bench.dialog.OnBnClickedOk();

    // An ASSERT, as the next line indexes the first dialog.
    ASSERT_EQ(bench.bench.ui.FileDialogs().size(), 1u);
    EXPECT_EQ(bench.bench.ui.FileDialogs()[0].request.title, "Select Firmware File");
    EXPECT_EQ(bench.dialog.m_firmwareMessages, Sentinel);
    EXPECT_EQ(bench.bench.ui.Text(bench.Window(), IDC_FIRMWARE_PATH), "/earlier/choice.kv512fw");
    EXPECT_EQ(bench.State(), StateFound);
    EXPECT_TRUE(bench.BoxTexts().empty());
}

TEST(FirmwareButton, AChosenImageReplacesTheOneBeforeAndStartsTheRoad)
{
    CommandBench bench;
    bench.OpenInFound();
    bench.dialog.m_firmwareMessages = Sentinel;
    const korvane::MessageList image = korvane::BuildFirmwareImage(3, 0x0209);
    const std::string path = bench.File("update.kv512fw").string();
    // The file is written from the list that the dialog must hold afterwards, so the comparison
    // below covers order, framing and content of every message.
    harness::WriteMessageFile(path, image);
    bench.bench.ui.QueueFileDialogAnswer(path);

    bench.dialog.OnBnClickedOk();

    EXPECT_EQ(bench.dialog.m_firmwareMessages, image);
    EXPECT_EQ(bench.bench.ui.Text(bench.Window(), IDC_FIRMWARE_PATH), path);
    EXPECT_EQ(bench.State(), StateTurnOff);
    EXPECT_TRUE(bench.BoxTexts().empty());
}

struct UnusableFileCase {
    const char* name;
    std::optional<korvane::Message> content;  // nothing: no such file
    const char* box;                          // the box's text before the quoted path
};

void PrintTo(const UnusableFileCase& param, std::ostream* out) { *out << param.name; }

class FirmwareButtonUnusableFile : public ::testing::TestWithParam<UnusableFileCase> {};

// Without a message to send, the road would end in "Firmware Update Complete!" with nothing sent.
TEST_P(FirmwareButtonUnusableFile, IsReportedByNameAndTheRoadDoesNotStart)
{
    CommandBench bench;
    bench.OpenInFound();
    const std::string path = bench.File("update.kv512fw").string();
    if (GetParam().content)
        harness::WriteRawFile(path, *GetParam().content);
    bench.bench.ui.QueueFileDialogAnswer(path);
    bench.bench.ui.QueueMessageBoxAnswer(IDOK);
    const std::size_t picturesBefore = bench.Pictures().size();

    bench.dialog.OnBnClickedOk();

    ASSERT_EQ(bench.BoxTexts().size(), 1u);
    EXPECT_EQ(bench.BoxTexts()[0], GetParam().box + ("\"" + path + "\""));
    EXPECT_EQ(bench.State(), StateFound);
    EXPECT_EQ(bench.Pictures().size(), picturesBefore);
    EXPECT_TRUE(bench.bench.ui.IsEnabled(bench.Window(), IDOK));
    EXPECT_TRUE(bench.bench.ui.IsEnabled(bench.Window(), IDC_BACKUP));
}

INSTANTIATE_TEST_SUITE_P(Files, FirmwareButtonUnusableFile,
                         ::testing::Values(UnusableFileCase{"Missing", std::nullopt, "ERROR: unable to read file "},
                                           UnusableFileCase{"Empty", korvane::Message{}, "ERROR: no firmware found in file "},
                                           UnusableFileCase{"NoMessageInIt", korvane::Message{0x01, 0x02, 0xF7, 0xF0, 0x03},
                                                            "ERROR: no firmware found in file "}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
