// The command menu with real widgets against a simulated camera.
#include "command_menu_dlg.h"
#include "register_payload.h"
#include "service_control_ids.h"
#include "service_dialog_support.h"
#include "template_form.h"

#include <QPointer>
#include <cstdio>

namespace {

using namespace service_test;
using namespace CommandMenuId;

// Mode indices, matching the first argument of the camera's SetRegister and Register and the
// leading byte of each payload: 00 for FPGA, 01 for EEPROM.
constexpr int kFpga = 0;
constexpr int kEeprom = 1;

// Two upper-case hex digits, as the dialog shows them; snprintf cuts a value above 0xFF to its
// first two digits.
std::string Hex2(int value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

class CommandMenuTest : public CameraDialogTest {
protected:
    // Create must succeed before any test, and the dialog is shown so that visibility and focus
    // can be checked.
    void SetUp() override {
        CameraDialogTest::SetUp();
        ASSERT_TRUE(dialog.Create());
        dialog.show();
    }

    TemplateForm& Form() { return dialog.Form(); }
    void ClickId(int id) { Click(Form().Control(id)); }
    // Page radios have consecutive ids from kFirstPage, so page n is kFirstPage + n.
    void ClickPage(int page) { ClickId(kFirstPage + page); }
    std::string Address(int row) { return Form().Text(AddressBox(row)); }
    std::string Data(int row) { return Form().Text(DataBox(row)); }
    void TypeRow(int row, const char* address, const char* data) {
        Type(Form().Control(AddressBox(row)), QString::fromUtf8(address));
        Type(Form().Control(DataBox(row)), QString::fromUtf8(data));
    }
    // Exclamation boxes are the rejected inputs; camera errors are read through ErrorBoxes.
    std::vector<std::string> InputBoxes() const { return Boxes(MessageIcon::Exclamation); }

    CCommandMenuDlg dialog;
};

// Opening reads nothing from the camera: the rows list addresses 00 to 1F of page 0 with data 00,
// two digits as TG takes, and the six area radios form one group.
TEST_F(CommandMenuTest, OpensOnTgFirstPageAndFpgaWithTheRowsListed) {
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(Form().IsChecked(kAreaTg));
    EXPECT_TRUE(Form().IsChecked(kFirstPage));
    EXPECT_TRUE(Form().IsChecked(kModeFpga));
    EXPECT_EQ(Form().GroupIds(kAreaCommon).size(), 6u);
    for (int row = 0; row < kRowsPerPage; ++row) {
        EXPECT_EQ(Address(row), Hex2(row));
        EXPECT_EQ(Data(row), "00");
    }
    EXPECT_EQ(dialog.focusWidget(), Form().Control(kAllDataRead));
    EXPECT_TRUE(camera->ReceivedMessages().empty());
}

// A payload is the mode byte, FF, the area's command (0x80 added for a read), the address and the
// data padded with zeros to six digits; data typed in lower case is sent and shown in upper case.
TEST_F(CommandMenuTest, RowButtonsSendTheFourteenCharacterPayloads) {
    // The Info read of row 16 on page 0, address 10, shows the first two of these three bytes,
    // 9876.
    camera->SetRegister(0, 0x10, 0x10, {0x98, 0x76, 0x54});
    const struct {
        int mode;
        int area;
        int row;
        const char* address; // nullptr: as listed
        const char* data;    // nullptr: as listed
        bool write;
        const char* payload;
        const char* dataShown;
    } cases[] = {
        {kEeprom, kAreaCommon, 0, "1a", "0123", true, "01FF011A012300", "0123"},
        {kFpga, kAreaTg, 5, nullptr, "7f", true, "00FF03057F0000", "7F"},
        {kFpga, kAreaInfo, 16, nullptr, nullptr, false, "00FF9010000000", "9876"},
        // An address outside the page goes out as typed.
        {kFpga, kAreaTg, 0, "f0", "5a", true, "00FF03F05A0000", "5A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        ClickId(c.mode == kFpga ? kModeFpga : kModeEeprom);
        ClickId(c.area);
        if (c.address) {
            Type(Form().Control(AddressBox(c.row)), QString::fromUtf8(c.address));
        }
        if (c.data) {
            Type(Form().Control(DataBox(c.row)), QString::fromUtf8(c.data));
        }
        camera->ClearReceived();
        ClickId(c.write ? WriteButton(c.row) : ReadButton(c.row));
        EXPECT_EQ(camera->ReceivedMessages(), std::vector<std::string>{c.payload});
        EXPECT_EQ(Data(c.row), c.dataShown);
    }
    // The typed digits 0123 land as the register's first two bytes, and the third stays 0.
    EXPECT_EQ(camera->Register(1, 0x01, 0x1A), (CameraEngine::RegisterBytes{0x01, 0x23, 0x00}));
    EXPECT_EQ(camera->Register(0, 0x03, 0x05), (CameraEngine::RegisterBytes{0x7F, 0x00, 0x00}));
    EXPECT_EQ(camera->Register(0, 0x03, 0xF0), (CameraEngine::RegisterBytes{0x5A, 0x00, 0x00}));
    EXPECT_TRUE(prompts.messages.empty());
}

// Page p lists addresses from p * 0x20, and rows past the area's end show empty boxes; data boxes
// show four digits for Common, Info and AFE and two for DDR, DSP and TG.
TEST_F(CommandMenuTest, AreaAndPageClicksListTheAreasAddresses) {
    const struct {
        int area;
        int page;
        int listed; // rows from the top that list an address
        const char* data;
    } cases[] = {
        {kAreaCommon, 3, 31, "0000"}, // COMMON ends at 7E
        {kAreaInfo, 3, 32, "0000"},   // INFO ends at 7F
        {kAreaAfe, 7, 32, "0000"},    {kAreaDdr, 5, 32, "00"}, {kAreaDsp, 1, 32, "00"},
        {kAreaCommon, 4, 0, ""},      {kAreaInfo, 7, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " page " << c.page);
        ClickId(c.area);
        ClickPage(c.page);
        for (int row = 0; row < kRowsPerPage; ++row) {
            const bool listed = row < c.listed;
            EXPECT_EQ(Address(row), listed ? Hex2(c.page * 0x20 + row) : "") << row;
            EXPECT_EQ(Data(row), listed ? c.data : "") << row;
        }
    }
    EXPECT_TRUE(camera->ReceivedMessages().empty());
}

// Row 0x10 of page 3 is address 0x70, where ABCDEF shows as ABCD. The read run covers the 31
// listed rows and then rejects the empty 32nd with one box; the write run sends back the data just
// read and rejects the same row, so two boxes in all, as prompts are not cleared.
TEST_F(CommandMenuTest, CommonLastPageHandlesThirtyOneRowsThenRejectsTheEmptyOne) {
    camera->SetRegister(0, 0x01, 0x70, {0xAB, 0xCD, 0xEF});
    ClickId(kAreaCommon);
    ClickPage(3);
    ClickId(kAllDataRead);
    std::vector<std::string> reads;
    for (int row = 0; row < 31; ++row) {
        reads.push_back("00FF81" + Hex2(0x60 + row) + "000000");
    }
    EXPECT_EQ(camera->ReceivedMessages(), reads);
    EXPECT_EQ(Data(0x10), "ABCD");
    EXPECT_EQ(Data(0x11), "0000");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, kInvalidAddressMessage);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(prompts.messages[0].caption, LoadString(StringId::kAppTitle));

    camera->ClearReceived();
    ClickId(kAllDataWrite);
    EXPECT_EQ(camera->ReceivedMessages().size(), 31u);
    EXPECT_EQ(camera->ReceivedMessages().back(), "00FF017E000000");
    EXPECT_EQ(camera->ReceivedMessages()[0x10], "00FF0170ABCD00");
    EXPECT_EQ(InputBoxes(),
              (std::vector<std::string>{kInvalidAddressMessage, kInvalidAddressMessage}));
}

// Each bulk click on an empty page shows one box and sends nothing, so a run that rejects its
// first row goes no further.
TEST_F(CommandMenuTest, PagesPastCommonAndInfoSendNothing) {
    int expectedBoxes = 0;
    for (const int area : {kAreaCommon, kAreaInfo}) {
        for (int page = 4; page < kPageCount; ++page) {
            ClickId(area);
            ClickPage(page);
            for (const int bulk : {kAllDataWrite, kAllDataRead}) {
                ClickId(bulk);
                expectedBoxes += 1;
                ASSERT_EQ(InputBoxes().size(), static_cast<std::size_t>(expectedBoxes));
                EXPECT_EQ(InputBoxes().back(), kInvalidAddressMessage);
            }
        }
    }
    EXPECT_TRUE(camera->ReceivedMessages().empty());
}

// The address must be two hex digits and is checked before the data; the data must have the area's
// width, two digits for TG, DSP and DDR, four for Common, AFE and Info. A rejected row keeps its
// boxes and sends nothing.
TEST_F(CommandMenuTest, RowInputIsCheckedAddressFirst) {
    const struct {
        int area;
        const char* address;
        const char* data;
        bool write;
        const char* message; // nullptr: accepted, `payload` sent
        const char* payload;
    } cases[] = {
        {kAreaTg, "1", "00", true, kInvalidAddressMessage, nullptr},
        {kAreaTg, "1G", "00", true, kInvalidAddressMessage, nullptr},
        {kAreaTg, "123", "00", true, kInvalidAddressMessage, nullptr},
        {kAreaTg, "1G", "00", false, kInvalidAddressMessage, nullptr},
        {kAreaDsp, "00", "0012", true, kInvalidDataMessage, nullptr},
        {kAreaCommon, "00", "12", true, kInvalidDataMessage, nullptr},
        {kAreaAfe, "00", "12G4", true, kInvalidDataMessage, nullptr},
        {kAreaCommon, "ZZ", "12", true, kInvalidAddressMessage, nullptr}, // both wrong
        // A read does not look at the data box.
        {kAreaTg, "05", "ZZ", false, nullptr, "00FF8305000000"},
    };
    const int row = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address << "/" << c.data << (c.write ? " W" : " R"));
        prompts.messages.clear();
        camera->ClearReceived();
        ClickId(c.area);
        TypeRow(row, c.address, c.data);
        ClickId(c.write ? WriteButton(row) : ReadButton(row));
        EXPECT_EQ(Address(row), c.address);
        if (c.message) {
            EXPECT_EQ(InputBoxes(), std::vector<std::string>{c.message});
            EXPECT_TRUE(camera->ReceivedMessages().empty());
            EXPECT_EQ(Data(row), c.data);
        } else {
            EXPECT_TRUE(prompts.messages.empty());
            EXPECT_EQ(camera->ReceivedMessages(), std::vector<std::string>{c.payload});
        }
    }
}

// In EEPROM mode each area's register 03 holds three bytes; a read shows the first byte for DSP,
// TG and DDR and the first two for Common, AFE and Info.
TEST_F(CommandMenuTest, ReadShowsTwoOrFourReplyDigitsByArea) {
    const struct {
        int area;
        int command;
        CameraEngine::RegisterBytes value;
        const char* shown;
    } cases[] = {
        {kAreaCommon, 0x01, {0x1A, 0x2B, 0x3C}, "1A2B"},
        {kAreaDsp, 0x02, {0x4D, 0x5E, 0x6F}, "4D"},
        {kAreaTg, 0x03, {0x70, 0x81, 0x92}, "70"},
        {kAreaAfe, 0x04, {0xA3, 0xB4, 0xC5}, "A3B4"},
        {kAreaDdr, 0x05, {0xD6, 0xE7, 0xF8}, "D6"},
        {kAreaInfo, 0x10, {0x09, 0x1A, 0x2B}, "091A"},
    };
    for (const auto& c : cases) {
        camera->SetRegister(1, c.command, 0x03, c.value);
    }
    ClickId(kModeEeprom);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ClickId(c.area);
        camera->ClearReceived();
        ClickId(ReadButton(3));
        EXPECT_EQ(Data(3), c.shown);
        EXPECT_EQ(camera->ReceivedMessages(),
                  std::vector<std::string>{"01FF" + Hex2(c.command + 0x80) + "03000000"});
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// Page 1 of TG covers 0x20 to 0x3F, so row 31 writes 9F to register 0x3F. Clicking page 1 again
// lists the rows afresh with 00 and reads nothing, and the read run then brings every written
// value back.
TEST_F(CommandMenuTest, WriteThenReadAPageRoundTripsEveryRow) {
    std::vector<std::string> writes;
    std::vector<std::string> reads;
    for (int row = 0; row < kRowsPerPage; ++row) {
        writes.push_back("00FF03" + Hex2(0x20 + row) + Hex2(0x80 + row) + "0000");
        reads.push_back("00FF83" + Hex2(0x20 + row) + "000000");
    }
    ClickPage(1);
    for (int row = 0; row < kRowsPerPage; ++row) {
        Type(Form().Control(DataBox(row)), QString::fromStdString(Hex2(0x80 + row)));
    }
    ClickId(kAllDataWrite);
    EXPECT_EQ(camera->ReceivedMessages(), writes);
    EXPECT_EQ(camera->Register(0, 0x03, 0x3F), (CameraEngine::RegisterBytes{0x9F, 0x00, 0x00}));

    ClickPage(1);
    EXPECT_EQ(Data(5), "00");
    camera->ClearReceived();
    ClickId(kAllDataRead);
    EXPECT_EQ(camera->ReceivedMessages(), reads);
    for (int row = 0; row < kRowsPerPage; ++row) {
        EXPECT_EQ(Data(row), Hex2(0x80 + row)) << row;
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// Row 5's single digit fails TG's two-digit check, so rows 0 to 4 are written and the run ends
// with one box.
TEST_F(CommandMenuTest, WriteStopsAtTheFirstRejectedRow) {
    Type(Form().Control(DataBox(5)), QStringLiteral("1"));
    ClickId(kAllDataWrite);
    ASSERT_EQ(camera->ReceivedMessages().size(), 5u);
    EXPECT_EQ(camera->ReceivedMessages()[4], "00FF0304000000");
    EXPECT_EQ(InputBoxes(), std::vector<std::string>{kInvalidDataMessage});
}

// Mode radios leave typed rows alone and change only the payload's leading byte; area and page
// radios list the rows afresh. The page click keeps AFE, so row 2 of page 2 lists 42 with four
// data digits.
TEST_F(CommandMenuTest, ModeClicksKeepTheBoxesAreaAndPageClicksResetThem) {
    TypeRow(2, "F0", "AB");
    ClickId(kModeEeprom);
    EXPECT_EQ(Address(2), "F0");
    EXPECT_EQ(Data(2), "AB");
    ClickId(WriteButton(2));
    ClickId(kModeFpga);
    ClickId(WriteButton(2));
    EXPECT_EQ(camera->ReceivedMessages(),
              (std::vector<std::string>{"01FF03F0AB0000", "00FF03F0AB0000"}));

    // Even a click on the radio that is already checked lists the rows afresh.
    const struct {
        int radio;
        const char* address;
        const char* data;
    } clicks[] = {
        {kAreaTg, "02", "00"},
        {kFirstPage, "02", "00"},
        {kAreaAfe, "02", "0000"},
        {kFirstPage + 2, "42", "0000"},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.radio);
        TypeRow(2, "F0", "AB");
        ClickId(c.radio);
        EXPECT_EQ(Address(2), c.address);
        EXPECT_EQ(Data(2), c.data);
    }
}

// With the camera silent one timeout error is shown, row 1 keeps its data, and no message reaches
// the camera.
TEST_F(CommandMenuTest, SilentCameraFailsARowReadOnceAndKeepsItsData) {
    Type(Form().Control(DataBox(1)), QStringLiteral("AB"));
    SetFaults([](FaultSet& f) { f.silent = true; });
    ClickId(ReadButton(1));
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(ErrTimeout)});
    EXPECT_EQ(Data(1), "AB");
    EXPECT_TRUE(camera->ReceivedMessages().empty());
}

// Every frame refused: each row fails at once after the link's retries, so a
// bulk run shows the error for all 32 rows and ends.
TEST_F(CommandMenuTest, RefusedFramesShowTheErrorForEveryRowOfABulkRun) {
    // Each round clicks TG, which lists every row afresh with 00, before typing 7E into row 3, so
    // both runs start from the same rows.
    for (const int bulk : {kAllDataRead, kAllDataWrite}) {
        SCOPED_TRACE(bulk);
        prompts.messages.clear();
        ClickId(kAreaTg);
        Type(Form().Control(DataBox(3)), QStringLiteral("7E"));
        SetFaults([](FaultSet& f) { f.nakFrames = 1000; });
        ClickId(bulk);
        // ErrUnexpectedChar is the failure the framing tests give a frame NAKed four times; both
        // runs show it once per row and change no data box.
        EXPECT_EQ(ErrorBoxes(),
                  std::vector<std::string>(kRowsPerPage, ErrorText(ErrUnexpectedChar)));
        EXPECT_EQ(prompts.messages.size(), static_cast<std::size_t>(kRowsPerPage));
        EXPECT_EQ(Data(3), "7E");
        EXPECT_EQ(Data(4), "00");
        EXPECT_TRUE(dialog.isVisible());
    }
    // Refused frames never count as received by the camera, in either run.
    EXPECT_TRUE(camera->ReceivedMessages().empty());
}

TEST_F(CommandMenuTest, CloseBoxEscapeAndEnterHideWithoutDestroying) {
    const struct {
        const char* way;
        std::function<void(CCommandMenuDlg&)> end;
    } cases[] = {
        {"close box", [](CCommandMenuDlg& d) { d.close(); }},
        {"Escape",
         [](CCommandMenuDlg& d) { QTest::keyClick(d.Form().Control(DataBox(2)), Qt::Key_Escape); }},
        {"Enter",
         [](CCommandMenuDlg& d) { QTest::keyClick(d.Form().Control(DataBox(2)), Qt::Key_Return); }},
    };
    // A QPointer turns null when its dialog is destroyed, so it shows that each way of ending only
    // hides the dialog.
    QPointer<CCommandMenuDlg> alive(&dialog);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        dialog.show();
        Type(Form().Control(DataBox(2)), QStringLiteral("AB"));
        ASSERT_EQ(dialog.focusWidget(), Form().Control(DataBox(2)));
        c.end(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(alive.isNull());
        EXPECT_EQ(Data(2), "AB") << "hidden, the dialog keeps its rows";
    }
    EXPECT_TRUE(camera->ReceivedMessages().empty());

    dialog.show();
    Form().Control(ReadButton(2))->setFocus();
    // Enter in a data box hides the dialog, but on the focused Read button it reads row 2, address
    // 02 of TG, and the dialog stays shown.
    QTest::keyClick(Form().Control(ReadButton(2)), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter on a focused button presses it";
    EXPECT_EQ(camera->ReceivedMessages(), std::vector<std::string>{"00FF8302000000"});
}

} // namespace
