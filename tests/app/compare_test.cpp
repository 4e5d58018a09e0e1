// Compare with Camera: the differences between the document and the camera
// in a dialog with real widgets, against the simulated camera on a pty.
#include "app_fixture.h"
#include "audit_recording.h"
#include "camera_readback.h"
#include "compare_dlg.h"
#include "value_text.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace {

using namespace app_test;

// Runs the Compare with Camera command against the simulated camera and answers its dialog with
// real widgets. Each test reads the camera at start-up, gives the document a different gain and
// trigger mode without writing them, and routes the command through the frame. A polling watch
// then acts on the dialog once the camera has been read. Afterwards the tests check the listed
// rows, the messages the camera received, the audit log, the document values, the panel and the
// modified flag. They cover Esc, Write Differences, Take Camera Values, a stopped read and the
// Japanese texts. kCompareWithCamera is the command id routed to the frame.
constexpr int kCompareWithCamera = 32781;
// The panel's gain slider and its trigger-mode buttons.
constexpr int kGainSlider = 1024;
constexpr int kTriggerModeButtons = 1066;

// Answers the compare dialog once it opens, after the camera has been read;
// records whether it opened.
class CompareDialogWatch {
public:
    // RouteCommand blocks while it reads the camera and while the dialog runs modally. Polling
    // every 20 ms is how the step gets to run inside that loop. The timer stops at the first
    // compare dialog, so the step runs once. A dialog the step leaves open is closed, so the
    // command can return. Destroying the watch stops the polling.
    explicit CompareDialogWatch(std::function<void(CCompareDlg&)> step) : m_step(std::move(step)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = dynamic_cast<CCompareDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            m_timer.stop();
            shown = true;
            m_step(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the compare dialog was left open";
                dialog->done(CCompareDlg::kClose);
            }
        });
        m_timer.start();
    }
    bool shown = false;

private:
    std::function<void(CCompareDlg&)> m_step;
    QTimer m_timer;
};

struct TableRow {
    std::string name, document, camera;
    // Defaulted ==, together with PrintTo below, lets gtest compare rows and print them readably.
    bool operator==(const TableRow&) const = default;
};

void PrintTo(const TableRow& row, std::ostream* out) {
    *out << row.name << " | " << row.document << " | " << row.camera;
}

// Reads the name, document and camera columns of each row. Every cell must hold an item.
std::vector<TableRow> TableRows(const QTableWidget& table) {
    std::vector<TableRow> rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        rows.push_back({table.item(row, 0)->text().toStdString(),
                        table.item(row, 1)->text().toStdString(),
                        table.item(row, 2)->text().toStdString()});
    }
    return rows;
}

std::string ReadMessage(int index) {
    const ParamEntry& row = theCamera.Entry(index);
    // A read message built from the entry's read command and address in hex, between a fixed
    // prefix and suffix.
    return "01FF" + traffic::Hex(row.readCommand) + traffic::Hex(row.address) + "000000";
}

std::vector<std::string> ReadMessages(const std::vector<int>& rows) {
    std::vector<std::string> messages;
    for (int index : rows) {
        messages.push_back(ReadMessage(index));
    }
    return messages;
}

std::string Name(int index) {
    std::string name;
    theCamera.GetName(index, name);
    return name;
}

class CompareTest : public AppTest {
protected:
    // The camera read by start-up; then the document's gain and trigger mode
    // changed without a write, as a settings file opened elsewhere might.
    void StartWithTwoDifferences() {
        // Start-up reads the camera on COM1. RunUntilIdle lets that finish before the values are
        // taken.
        StartOnCom1();
        RunUntilIdle();
        cameraGain = theCamera.GetValue(Param::Gain, false);
        cameraTrigger = theCamera.GetValue(Param::TriggerMode, false);
        documentGain = OtherValue(Param::Gain, cameraGain);
        documentTrigger = OtherValue(Param::TriggerMode, cameraTrigger);
        // Values are set without sending, so only the document differs from the camera.
        theCamera.SetValue(Param::Gain, documentGain, false);
        theCamera.SetValue(Param::TriggerMode, documentTrigger, false);
        // The views are refreshed so the panel shows the changed values. The modified flag is
        // cleared so each test can see whether the compare set it.
        Doc().RefreshAllViews();
        Doc().SetModifiedFlag(false);
        before = CurrentValues();
    }

    static int OtherValue(int index, int value) {
        const ParamEntry& row = theCamera.Entry(index);
        // Steps to the next value and wraps at the top. For a range of 0..10: 4 gives 5, and 10
        // gives 0.
        return value == row.maximum ? row.minimum : value + 1;
    }

    static std::vector<int> ComparedRows() {
        // The rows a compare reads: the full-write rows, filtered by RowsToCompare.
        return RowsToCompare(theCamera, FullWriteRows(theCamera));
    }

    int GainShown() {
        // The gain slider is a QScrollBar, and its position is the gain value.
        return qobject_cast<QScrollBar*>(View().Form().Control(kGainSlider))->value();
    }

    int cameraGain = 0, cameraTrigger = 0, documentGain = 0, documentTrigger = 0;
    std::vector<std::int32_t> before;
};

// Gain has a text with its unit on the panel; trigger mode is a group of
// buttons, shown as its count. Closing (Esc) changes and sends nothing more.
TEST_F(CompareTest, DifferencesAreListedWithThePanelsTextsAndEscChangesNothing) {
    StartWithTwoDifferences();
    const auto gainText = [](int value) {
        return *ParameterValueText(theCamera, CameraModel, Param::Gain, value);
    };
    std::vector<TableRow> shown;
    std::string focused, title;
    bool busyCursor = true;
    std::vector<std::string> names;
    std::vector<QWidget*> tabOrder;
    CompareDialogWatch watch([&](CCompareDlg& dialog) {
        title = dialog.windowTitle().toStdString();
        shown = TableRows(*dialog.Table());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The table must hold the focus when the dialog opens.
        focused = dialog.focusWidget() == dialog.Table() ? "table" : "other";
        busyCursor = QApplication::overrideCursor() &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        for (QWidget* w : {static_cast<QWidget*>(dialog.Table()),
                           static_cast<QWidget*>(dialog.WriteButton()),
                           static_cast<QWidget*>(dialog.TakeButton()),
                           static_cast<QWidget*>(dialog.CloseButton())}) {
            names.push_back(w->accessibleName().toStdString());
        }
        // Five Tabs visit the four controls and come back to the table.
        for (int i = 0; i < 5; ++i) {
            tabOrder.push_back(dialog.focusWidget());
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(tabOrder,
                  (std::vector<QWidget*>{dialog.Table(), dialog.WriteButton(), dialog.TakeButton(),
                                         dialog.CloseButton(), dialog.Table()}));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << "Esc closes";
    });
    ASSERT_TRUE(Frame().RouteCommand(kCompareWithCamera));

    ASSERT_TRUE(watch.shown);
    EXPECT_EQ(title, "Compare with Camera");
    // Trigger mode comes first and shows its plain number; gain shows the panel's text with its
    // unit.
    EXPECT_EQ(shown, (std::vector<TableRow>{
                         {Name(Param::TriggerMode), std::to_string(documentTrigger),
                          std::to_string(cameraTrigger)},
                         {Name(Param::Gain), gainText(documentGain), gainText(cameraGain)},
                     }));
    EXPECT_NE(gainText(cameraGain).find("dB"), std::string::npos) << gainText(cameraGain);
    EXPECT_EQ(focused, "table");
    EXPECT_FALSE(busyCursor) << "the dialog waits for the operator";
    EXPECT_EQ(names, (std::vector<std::string>{"Differences between the document and the camera",
                                               "Write Differences to Camera", "Take Camera Values",
                                               "Close"}));
    // Only the compare reads reached the camera.
    EXPECT_EQ(Received(), ReadMessages(ComparedRows())) << "read, nothing written";
    EXPECT_EQ(CurrentValues(), before) << "the document keeps its values";
    EXPECT_EQ(GainShown(), documentGain);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(prompts.messages.empty());
}

// Only the two rows are written, through the camera unit (the audit log
// records each), then read back; the next compare finds nothing.
TEST_F(CompareTest, WriteDifferencesSendsOnlyThoseRowsAndReadsThemBack) {
    const std::string log = Path("audit.jsonl");
    // The audit log is recorded into the file for this test.
    audittest::RecordingInto recording(log);
    StartWithTwoDifferences();
    CompareDialogWatch watch([](CCompareDlg& dialog) { Click(dialog.WriteButton()); });
    ASSERT_TRUE(Frame().RouteCommand(kCompareWithCamera));
    ASSERT_TRUE(watch.shown);

    // The compare reads, then the two writes in row order, trigger mode before gain, then one
    // read-back of each.
    const std::vector<std::string> expected =
        Concat(ReadMessages(ComparedRows()),
               {WriteMessage(Param::TriggerMode, documentTrigger),
                WriteMessage(Param::Gain, documentGain), ReadMessage(Param::TriggerMode),
                ReadMessage(Param::Gain)});
    EXPECT_EQ(Received(), expected);
    const std::vector<std::string> records = audittest::Lines(log);
    ASSERT_EQ(records.size(), 2u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The first audit record is the trigger-mode write and the second is the gain write.
        const int index = i == 0 ? Param::TriggerMode : Param::Gain;
        EXPECT_NE(records[i].find("{\"index\":" + std::to_string(index) + ","), std::string::npos)
            << records[i];
    }
    EXPECT_EQ(CurrentValues(), before);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().front();

    // Cleared so the second compare's traffic can be checked on its own.
    camera->ClearReceived();
    // The second compare must find no difference and open no dialog, only an information box.
    CompareDialogWatch none([](CCompareDlg&) { ADD_FAILURE() << "a dialog with no difference"; });
    ASSERT_TRUE(Frame().RouteCommand(kCompareWithCamera));
    EXPECT_EQ(prompts.Texts(),
              std::vector<std::string>{"The camera holds the same settings as the document."});
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(Received(), ReadMessages(ComparedRows()));
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(CompareTest, AValueTheCameraDoesNotKeepIsNamedInABox) {
    StartWithTwoDifferences();
    FaultSet faults;
    // The camera takes gain writes but keeps its old value, so the read-back still shows
    // cameraGain.
    faults.ignoredWrites = {Param::Gain};
    camera->SetFaults(faults);
    CompareDialogWatch watch([](CCompareDlg& dialog) {
        // Return on the focused Write button activates it, as a click would.
        dialog.WriteButton()->setFocus();
        QTest::keyClick(dialog.WriteButton(), Qt::Key_Return);
    });
    ASSERT_TRUE(Frame().RouteCommand(kCompareWithCamera));
    ASSERT_TRUE(watch.shown);
    const auto gainText = [](int value) {
        return *ParameterValueText(theCamera, CameraModel, Param::Gain, value);
    };
    // The box names each value that was not kept, as its document value followed by the camera
    // value.
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"The camera did not keep these values:\n" +
                                                        Name(Param::Gain) + ": " +
                                                        gainText(documentGain) + " -> " +
                                                        gainText(cameraGain)});
    EXPECT_EQ(CurrentValues(), before);
}

TEST_F(CompareTest, TakeCameraValuesUpdatesThePanelAndMarksTheDocumentModified) {
    StartWithTwoDifferences();
    ASSERT_EQ(GainShown(), documentGain);
    CompareDialogWatch watch([](CCompareDlg& dialog) { Click(dialog.TakeButton()); });
    ASSERT_TRUE(Frame().RouteCommand(kCompareWithCamera));
    ASSERT_TRUE(watch.shown);

    EXPECT_EQ(Received(), ReadMessages(ComparedRows())) << "nothing written";
    // Take copies the camera's values into the document without writing anything.
    EXPECT_EQ(theCamera.GetValue(Param::Gain, false), cameraGain);
    EXPECT_EQ(theCamera.GetValue(Param::TriggerMode, false), cameraTrigger);
    EXPECT_EQ(GainShown(), cameraGain);
    // The trigger-mode buttons now check the camera's value.
    EXPECT_EQ(View().Form().CheckedIndex(kTriggerModeButtons), cameraTrigger);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(prompts.messages.empty());
}

// Stopped while the silent camera is waited for: "Stopped." and nothing else.
TEST_F(CompareTest, AStoppedCompareShowsOnlyStoppedAndKeepsTheDocument) {
    StartWithTwoDifferences();
    FaultSet faults;
    faults.silent = true;
    camera->SetFaults(faults);
    CompareDialogWatch watch([](CCompareDlg&) {});
    // Queued before RouteCommand, which blocks while it reads. Esc reaches the frame 500 ms later,
    // while the silent camera is still being waited for.
    QTimer::singleShot(500, [this] { QTest::keyClick(&Frame(), Qt::Key_Escape); });
    ASSERT_TRUE(Frame().RouteCommand(kCompareWithCamera));
    // Lets the status text update after the stop.
    RunUntilIdle();

    EXPECT_FALSE(watch.shown);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().front();
    EXPECT_EQ(StatusText(), "Stopped.");
    EXPECT_EQ(CurrentValues(), before);
    EXPECT_EQ(GainShown(), documentGain);
    EXPECT_FALSE(Doc().IsModified());
}

// The texts follow the message locale as the command menu's do.
TEST_F(CompareTest, JapaneseLocaleGivesJapaneseTexts) {
    StartWithTwoDifferences();
    // LC_ALL and LC_MESSAGES override LANG for message texts, so both are cleared for LANG to
    // decide.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    std::optional<std::string> oldLang;
    if (const char* lang = std::getenv("LANG")) {
        oldLang = lang;
    }
    setenv("LANG", "ja_JP.UTF-8", 1);
    std::vector<std::string> texts;
    CompareDialogWatch watch([&](CCompareDlg& dialog) {
        texts = {dialog.windowTitle().toStdString(),
                 dialog.Table()->horizontalHeaderItem(0)->text().toStdString(),
                 dialog.WriteButton()->text().toStdString(),
                 dialog.TakeButton()->text().toStdString(),
                 dialog.CloseButton()->text().toStdString(),
                 dialog.WriteButton()->accessibleName().toStdString()};
        // Writing removes the differences, so the second compare shows its information box in
        // Japanese.
        Click(dialog.WriteButton());
    });
    ASSERT_TRUE(Frame().RouteCommand(kCompareWithCamera));
    // No dialog should open; if one did, it would be left open and reported by the watch.
    CompareDialogWatch none([](CCompareDlg&) {});
    ASSERT_TRUE(Frame().RouteCommand(kCompareWithCamera));
    if (oldLang) {
        setenv("LANG", oldLang->c_str(), 1);
    } else {
        unsetenv("LANG");
    }

    EXPECT_EQ(texts, (std::vector<std::string>{"カメラと比較", "パラメータ",
                                               "相違をカメラに書き込む(&W)",
                                               "カメラの値を取り込む(&T)", "閉じる",
                                               "相違をカメラに書き込む"}));
    EXPECT_EQ(prompts.Texts(),
              std::vector<std::string>{"カメラはドキュメントと同じ設定を保持しています。"});
}

} // namespace
