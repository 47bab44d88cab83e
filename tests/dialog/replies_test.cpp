// The instrument's replies through the receive path: identity into the device information, status
// into the stored status; everything else is dropped without a trace.
#include "dialog_fixture.h"

#include <functional>

namespace {

using namespace dialog_test;
using Posted = std::vector<WPARAM>;
using korvane::DataBytes;

// Identity and status replies share this command; payload byte 8 tells them apart, 0x10 for
// identity and 0x13 for status.
constexpr unsigned char CmdReply = 0x11;

// An identity reply in full: instrument id 0x0A0B0C0D, serial 1A..CF, firmware
// 0x0107, a second version word 0, revision 0x0102.
DataBytes SampleIdentityPayload()
{
    // The byte order differs by field: the id is stored low byte first (0D 0C 0B 0A is
    // 0x0A0B0C0D), the version words high byte first (01 07 is 0x0107). Data begins at payload
    // byte 10, so the serial is at 12 to 23, the firmware at 24 and the revision at 28, 30 bytes
    // altogether. The tests below change bytes by these positions.
    return {0x0D, 0x0C, 0x0B, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x00,                   // id, second id, kind, param
            0x00, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x8B, 0x9C, 0xAD, 0xBE, 0xCF, // data 0 to 13
            0x01, 0x07, 0x00, 0x00, 0x01, 0x02};                                            // data 14 to 19
}

// What the dialog knew before a reply came: different from the sample reply in every field.
DeviceInfo EarlierInfo()
{
    DeviceInfo info;
    info.instrumentId = 0x11111111;
    info.firmwareVersion = 0x0909;
    info.revision = 0x0808;
    info.serial.assign(12, 0x77);
    return info;
}

// Compares field by field, so a failure names the one that is wrong.
void ExpectInfo(const DeviceInfo& actual, const DeviceInfo& expected)
{
    EXPECT_EQ(actual.instrumentId, expected.instrumentId);
    EXPECT_EQ(actual.firmwareVersion, expected.firmwareVersion);
    EXPECT_EQ(actual.revision, expected.revision);
    EXPECT_EQ(actual.serial, expected.serial);
}

DeviceInfo SampleInfo()
{
    // Written out by hand, not computed from the payload, so a wrong offset or byte order in the
    // dialog cannot cancel itself out.
    DeviceInfo info;
    info.instrumentId = 0x0A0B0C0D;
    info.firmwareVersion = 0x0107;
    info.revision = 0x0102;
    info.serial = {0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x8B, 0x9C, 0xAD, 0xBE, 0xCF};
    return info;
}

class DeviceReplies : public DialogFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenDialog());
        // Starting from known, different values shows both a field that was not overwritten and a
        // reply that should have been dropped.
        dialog->m_deviceInfo = EarlierInfo();
    }

    void ReceiveReply(const DataBytes& payload, unsigned char command = CmdReply)
    {
        Receive(korvane::FrameDeviceMessage(command, payload));
    }
};

TEST_F(DeviceReplies, AnIdentityReplyInIdentifyIsStoredWholeAndPostsFound)
{
    // Stored rather than entered, so the one post expected below can come only from the reply.
    dialog->m_state.store(StateIdentify);
    ReceiveReply(SampleIdentityPayload());
    ExpectInfo(dialog->m_deviceInfo, SampleInfo());
    EXPECT_EQ(TakePostedStates(), Posted{StateFound});
    EXPECT_EQ(dialog->m_state, StateIdentify) << "the reply only posts";
}

TEST_F(DeviceReplies, IdentityRepliesThatDifferOnlyInUnusedBytesGiveTheSameInformation)
{
    // Surplus data after the 20 bytes is accepted. Data byte 1 is ignored, although byte 0 has to
    // be 0, and payload bytes 26 and 27 lie between firmware and revision and reach neither.
    const std::function<void(DataBytes&)> variants[] = {
        [](DataBytes& payload) { payload.insert(payload.end(), {0x55, 0x66}); }, // 22 data bytes
        [](DataBytes& payload) { payload[11] = 0x42; },                          // data byte 1
        [](DataBytes& payload) { payload[26] = 0x09, payload[27] = 0x09; },      // the second version word
    };
    for (std::size_t i = 0; i < std::size(variants); ++i) {
        SCOPED_TRACE("variant " + std::to_string(i));
        // Restored for each variant; otherwise the correct result of the variant before would hide
        // a reply that was dropped.
        dialog->m_deviceInfo = EarlierInfo();
        dialog->m_state.store(StateIdentify);
        DataBytes payload = SampleIdentityPayload();
        variants[i](payload);
        ReceiveReply(payload);
        ExpectInfo(dialog->m_deviceInfo, SampleInfo());
        EXPECT_EQ(TakePostedStates(), Posted{StateFound});
    }
}

TEST_F(DeviceReplies, RepliesThatDoNotFitOrComeOutsideIdentifyChangeNothing)
{
    // The defaults describe a reply that would be accepted, so a row states just its one
    // deviation.
    struct Case {
        const char* what;
        std::function<void(DataBytes&)> change;
        unsigned char command = CmdReply;
        int state = StateIdentify;
    };
    // The sizes count the ten bytes before the data: 28 bytes leave 18 of data and cut off the
    // revision, and 8 bytes end just before the kind. The rows with an empty change send a perfect
    // reply, so the command or the state alone must stop it.
    const Case cases[] = {
        {"first data byte 1", [](DataBytes& p) { p[10] = 0x01; }},
        {"18 data bytes", [](DataBytes& p) { p.resize(28); }},
        {"param 1", [](DataBytes& p) { p[9] = 0x01; }},
        {"second id 0", [](DataBytes& p) { std::fill(p.begin() + 4, p.begin() + 8, 0x00); }},
        {"8 payload bytes", [](DataBytes& p) { p.resize(8); }},
        {"another kind", [](DataBytes& p) { p[8] = 0x12; }},
        {"a status reply's kind with another param", [](DataBytes& p) { p[8] = 0x13, p[9] = 0x01; }},
        {"a dump message's command", [](DataBytes&) {}, 0x14},
        {"in StateFound", [](DataBytes&) {}, CmdReply, StateFound},
        {"in StateNotFound", [](DataBytes&) {}, CmdReply, StateNotFound},
        {"in StateTurnOff", [](DataBytes&) {}, CmdReply, StateTurnOff},
        {"in StateBackingUp", [](DataBytes&) {}, CmdReply, StateBackingUp},
        {"in StateRestoreWait", [](DataBytes&) {}, CmdReply, StateRestoreWait},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        dialog->m_state.store(row.state);
        DataBytes payload = SampleIdentityPayload();
        row.change(payload);
        ReceiveReply(payload, row.command);
        ExpectInfo(dialog->m_deviceInfo, EarlierInfo());
        EXPECT_TRUE(dialog->m_statusBytes.empty());
        EXPECT_EQ(TakePostedStates(), Posted{});
        EXPECT_EQ(dialog->m_state, row.state);
    }
}

TEST_F(DeviceReplies, AStatusReplyWithParamStatusReplacesTheStoredStatusWholeWhenItDiffers)
{
    // Status replies are taken in every state; their ids are not looked at.
    dialog->m_state.store(StateBackingUp);
    // `stored` is what m_statusBytes must hold after the step, which is not the data just sent
    // when the reply is ignored.
    struct Step {
        const char* what;
        unsigned char param;
        DataBytes data;
        DataBytes stored;
    };
    // The steps build on each other, so their order matters. The reply with another param must
    // leave the bytes of the step before, the shorter one must not keep an old tail, and the one
    // without data empties the stored status.
    const Step steps[] = {
        {"[ Write ] held", 0x40, {0x00, 0x00, 0x40, 0x00}, {0x00, 0x00, 0x40, 0x00}},
        {"the same again", 0x40, {0x00, 0x00, 0x40, 0x00}, {0x00, 0x00, 0x40, 0x00}},
        {"another param", 0x01, {0x09, 0x09, 0x09, 0x09}, {0x00, 0x00, 0x40, 0x00}},
        {"shorter", 0x40, {0x01, 0x02}, {0x01, 0x02}},
        {"longer, released", 0x40, {0x00, 0x00, 0xBF, 0x00, 0x00, 0x00}, {0x00, 0x00, 0xBF, 0x00, 0x00, 0x00}},
        {"no data at all", 0x40, {}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The second id is 0 here. An identity reply is refused for that, a status reply is not.
        DataBytes payload{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x13, step.param};
        for (unsigned char byte : step.data)
            payload.push_back(byte);
        ReceiveReply(payload);
        EXPECT_EQ(dialog->m_statusBytes, step.stored);
        ExpectInfo(dialog->m_deviceInfo, EarlierInfo());
        EXPECT_EQ(TakePostedStates(), Posted{});
    }
}

} // namespace
