/*
 * Tests FrameWindow's menus and accelerators, command routing, status panes, recent-file entries,
 * closing and file drops, along with GuiNotifier, IdleHook and ScriptedPrompts. The view and
 * application are RecordingTargets that write "name:id" into one log shared with TestFrame; the
 * document records ids in its own list. In the fixture, the view handles id 1, the document 2, the
 * frame 3 and the application 4. A routed command stops at the first of them that handles it. log
 * is declared before the frame and targets because they keep references to it.
 */
#include "document_manager.h"
#include "document_test_support.h"
#include "frame_window.h"
#include "gui_notifier.h"
#include "idle_hook.h"
#include "pane_status_bar.h"
#include "profile_store.h"
#include "recent_file_list.h"
#include "scripted_prompts.h"
#include "string_ids.h"
#include "string_table.h"
#include "widget_driving.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Logs every id it sees but handles only the one given.
struct RecordingTarget : CommandTarget {
    RecordingTarget(std::vector<std::string>& log, std::string name, int handles)
        : log(log), name(std::move(name)), handles(handles) {}
    bool OnCommand(CommandMessage& message) override {
        log.push_back(name + ":" + std::to_string(message.id));
        return message.id == handles;
    }
    std::vector<std::string>& log;
    std::string name;
    int handles;
};

class TestFrame : public FrameWindow {
public:
    explicit TestFrame(std::vector<std::string>& log)
        : FrameWindow(MainMenuTemplate(), MainAccelerators()), m_log(log) {}
    // The frame logs every id and handles only 3.
    bool OnCommand(CommandMessage& message) override {
        m_log.push_back("frame:" + std::to_string(message.id));
        return message.id == 3;
    }

private:
    std::vector<std::string>& m_log;
};

// Lists a popup's items as their command ids, using 0 for a separator, so expectations show where
// the separators fall.
std::vector<int> Commands(const QMenu* menu) {
    std::vector<int> ids;
    for (const QAction* action : menu->actions()) {
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    }
    return ids;
}

struct FrameWindowTest : ::testing::Test {
    FrameWindowTest()
        : profile(folder.path + "/profile.ini"), recent(profile, 4),
          manager(document, DocumentTypeFromString(LoadString(StringId::kDocumentTypes)), &recent),
          frame(log), view(log, "view", 1), app(log, "app", 4) {
        // The document handles id 2 and logs to document.commands, not to log.
        document.handledCommand = 2;
        frame.SetView(&view);
        frame.SetApplication(&app);
        frame.SetDocumentManager(&manager);
        // Pane 0 carries status text and menu prompts; the other pane is the one
        // PortPaneIsSizedToItsStringAndUpdatedWhenAsked reads.
        frame.SetIndicators({0, 59142});
    }
    TempFolder folder;
    ScriptedPrompts prompts;
    ProfileStore profile;
    RecentFileList recent;
    BytesDocument document;
    DocumentManager manager;
    std::vector<std::string> log;
    TestFrame frame;
    RecordingTarget view;
    RecordingTarget app;
};

TEST_F(FrameWindowTest, MenuComesFromMenu128) {
    ASSERT_NE(frame.Popup(2), nullptr);
    EXPECT_EQ(frame.Popup(0)->title(), "&File");
    EXPECT_EQ(frame.Popup(1)->title(), "&Interface");
    EXPECT_EQ(frame.Popup(2)->title(), "&Help");
    EXPECT_EQ(frame.Popup(3), nullptr);
    EXPECT_EQ(Commands(frame.Popup(0)),
              (std::vector<int>{57601, 57603, 57604, 0, 57616, 0, 57665}));
    EXPECT_EQ(Commands(frame.Popup(1)), (std::vector<int>{32777, 32773, 32775, 32781, 0, 32772, 32779}));
    // The label keeps its tab and key text, but the action has no shortcut. Keys come only from
    // the accelerator actions.
    EXPECT_EQ(frame.MenuAction(32772)->text(), "Seria&l Port...\tCtrl+L ");
    EXPECT_TRUE(frame.MenuAction(32772)->shortcut().isEmpty());
    // The recent-file entry is disabled here because no file has been opened yet.
    // RecentFilesAppearAtThePlaceholder shows it enabled once one has.
    EXPECT_FALSE(frame.MenuAction(57616)->isEnabled());
    EXPECT_EQ(frame.MenuAction(57664)->text(), "&About VR-QXXLK...");
}

TEST_F(FrameWindowTest, AcceleratorTableBecomesWindowActions) {
    const auto& actions = frame.AcceleratorActions();
    // The checks below pick single entries by position, each giving its key chord and, for index
    // 1, its command id.
    ASSERT_EQ(actions.size(), 17u);
    EXPECT_EQ(actions[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(actions[1]->data().toInt(), 32771);
    EXPECT_EQ(actions[8]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Backspace));
    EXPECT_EQ(actions[9]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    EXPECT_EQ(actions[13]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
}

TEST_F(FrameWindowTest, KeysWorkAfterTheMenuIsTrimmed) {
    // Items can be removed by id or by popup and position. A second removal finds nothing and
    // returns false.
    EXPECT_TRUE(frame.RemoveMenuItem(32777));
    EXPECT_TRUE(frame.RemoveMenuItem(32772));
    EXPECT_TRUE(frame.RemoveMenuItem(32779));
    EXPECT_TRUE(frame.RemoveMenuItemAt(1, 3));
    EXPECT_FALSE(frame.RemoveMenuItem(32777));
    EXPECT_FALSE(frame.RemoveMenuItemAt(1, 3));
    EXPECT_EQ(Commands(frame.Popup(1)), (std::vector<int>{32773, 32775, 32781}));

    frame.show();
    frame.activateWindow();
    // Key clicks reach the accelerators only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(&frame, Qt::Key_P, Qt::ControlModifier);
    // Neither id is handled, so each one visits the view, the document, the frame and the
    // application, even with its menu items removed.
    EXPECT_EQ(log, (std::vector<std::string>{"view:32771", "frame:32771", "app:32771", "view:32780",
                                             "frame:32780", "app:32780"}));
    EXPECT_EQ(document.commands, (std::vector<int>{32771, 32780}));
}

TEST_F(FrameWindowTest, CommandsGoViewDocumentFrameApplication) {
    // Each id traces the chain. 1 stops at the view, and 2 at the document, so only "view:2" is
    // logged. 3 reaches the frame. 5 passes all four and returns false. The document never sees 1.
    EXPECT_TRUE(frame.RouteCommand(1));
    EXPECT_TRUE(frame.RouteCommand(2));
    EXPECT_TRUE(frame.RouteCommand(3));
    EXPECT_TRUE(frame.RouteCommand(4));
    EXPECT_FALSE(frame.RouteCommand(5));
    EXPECT_EQ(log, (std::vector<std::string>{"view:1", "view:2", "view:3", "frame:3", "view:4",
                                             "frame:4", "app:4", "view:5", "frame:5", "app:5"}));
    EXPECT_EQ(document.commands, (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(FrameWindowTest, MenuItemsRouteTheirCommand) {
    frame.MenuAction(32773)->trigger();
    EXPECT_EQ(log.front(), "view:32773");
    // New through the accelerator reaches the framework's handler.
    document.SetModifiedFlag();
    // Accelerator 2 runs New on the modified document. No answer is queued, and an unanswered
    // Yes/No/Cancel box returns Cancel.
    frame.AcceleratorActions()[2]->trigger();
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Save changes to Untitled?"}));
}

TEST_F(FrameWindowTest, PromptOfTheHighlightedItemShowsInPaneZero) {
    frame.SetStatusText("Ready");
    // Hovering shows the item's prompt in pane 0. An item without a prompt clears the pane.
    frame.MenuAction(32773)->hover();
    EXPECT_EQ(frame.StatusText(), "Read Every Camera Data From Camera");
    frame.MenuAction(32779)->hover();
    EXPECT_EQ(frame.StatusText(), "Adjust Camera Data");
    frame.MenuAction(57601)->hover();
    EXPECT_EQ(frame.StatusText(), "");
}

TEST_F(FrameWindowTest, PortPaneIsSizedToItsStringAndUpdatedWhenAsked) {
    QLabel* pane = frame.StatusPanes().Pane(59142);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), "COM8");
    // The pane starts with its string and is at least that string's width.
    EXPECT_GE(pane->minimumWidth(), pane->fontMetrics().horizontalAdvance("COM8"));
    // The callback takes effect only when UpdatePanes runs.
    frame.StatusPanes().SetPaneUpdate(59142, [] { return std::string(" ?"); });
    frame.StatusPanes().UpdatePanes();
    EXPECT_EQ(frame.StatusPanes().PaneText(59142), " ?");
    EXPECT_FALSE(frame.SetIndicators({59142}));
}

TEST_F(FrameWindowTest, StatusTextIsPaintedAtOnce) {
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Pending paints are flushed first, so the counted paint comes from SetStatusText itself,
    // without going back to the event loop.
    QCoreApplication::processEvents();
    widget_test::PaintCounter counter;
    frame.StatusPanes().Pane(0)->installEventFilter(&counter);
    frame.SetStatusText("Sending GAIN data to camera...");
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(frame.StatusText(), "Sending GAIN data to camera...");
}

TEST_F(FrameWindowTest, RecentFilesAppearAtThePlaceholder) {
    const std::string file = folder.File("a&b.h57", "A");
    ASSERT_EQ(manager.OpenDocumentFile(file), OpenResult::Opened);
    QAction* first = frame.MenuAction(57616);
    ASSERT_NE(first, nullptr);
    // The entry is numbered "&1 ", and the '&' in the file name is doubled so it shows literally
    // instead of marking a mnemonic.
    EXPECT_EQ(first->text().toStdString(), "&1 " + folder.path + "/a&&b.h57");
    EXPECT_TRUE(first->isEnabled());
    // The popup holds the seven template items plus the one entry.
    EXPECT_EQ(Commands(frame.Popup(0)).size(), 8u); // the entry and the hidden placeholder
    // OnFileNew clears the path. Triggering the entry then reopens the file through the recent
    // list.
    manager.OnFileNew();
    first->trigger();
    EXPECT_EQ(document.PathName(), file);
}

TEST_F(FrameWindowTest, ClosingAsksToSaveChanges) {
    frame.show();
    document.SetModifiedFlag();
    // Cancel keeps the window open. Then, with No queued, command 57665 closes it, and both
    // questions are recorded.
    prompts.AnswerMessage(MessageResult::Cancel);
    frame.close();
    EXPECT_TRUE(frame.isVisible());
    prompts.AnswerMessage(MessageResult::No);
    frame.RouteCommand(57665);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(FrameWindowTest, DroppedFilesAreOpened) {
    // The frame has to be set to accept files before it accepts the drag's entry.
    frame.SetAcceptFiles(true);
    const std::string file = folder.File("dropped.h57", "DROP");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    // Qt delivers a drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    EXPECT_EQ(document.PathName(), file);
    EXPECT_EQ(document.contents, Bytes("DROP"));
}

TEST_F(FrameWindowTest, NotifierUsesPromptsAndTheStatusPane) {
    GuiNotifier notifier;
    EXPECT_FALSE(notifier.HasMainWindow());
    notifier.SetFrame(&frame);
    EXPECT_TRUE(notifier.HasMainWindow());
    // An error gets the Stop icon, the application caption and the given detail, and is owned by
    // the frame. A board message takes its own caption and has no owner.
    notifier.ShowError("ERROR - Can not open communciation port.", "No such file");
    notifier.ShowBoardMessage("Board not found", "Euresys");
    notifier.SetStatusText("Uploading GAIN data from camera...");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(prompts.messages[0].caption, " VR-QXXPLK/SLK CONTROL");
    EXPECT_EQ(prompts.messages[0].detail, "No such file");
    EXPECT_FALSE(prompts.messages[0].ownerless);
    EXPECT_EQ(prompts.messages[1].caption, "Euresys");
    EXPECT_EQ(prompts.messages[1].icon, MessageIcon::Stop);
    EXPECT_TRUE(prompts.messages[1].ownerless);
    EXPECT_EQ(frame.StatusText(), "Uploading GAIN data from camera...");
}

TEST(NotifierTest, NoMainWindowOnceTheFrameIsGone) {
    GuiNotifier notifier;
    std::vector<std::string> log;
    auto* frame = new TestFrame(log);
    notifier.SetFrame(frame);
    // The frame is deleted without telling the notifier, which must still report no main window.
    // The last call checks that setting text then returns normally.
    delete frame;
    EXPECT_FALSE(notifier.HasMainWindow());
    notifier.SetStatusText("nobody");
}

TEST(IdleHookTest, RunsWhenTheEventQueueRunsEmpty) {
    int calls = 0;
    QEventLoop loop;
    IdleHook hook([&] {
        ++calls;
        loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // If the hook never runs, the five-second deadline quits the loop, so the test fails rather
    // than hanging.
    deadline.start(5000);
    loop.exec();
    EXPECT_GE(calls, 1);
}

TEST(IdleHookTest, WaitsWhileAModalDialogRuns) {
    int calls = 0;
    IdleHook hook([&] { ++calls; });
    QDialog dialog;
    int callsWhileModal = -1;
    // This timer fires inside the dialog's own loop and resets the count. Whatever the hook does
    // from here on happens while the dialog is modal.
    QTimer::singleShot(0, &dialog, [&] {
        calls = 0;
        // Let the modal loop go idle once more before looking.
        QTimer::singleShot(0, &dialog, [&] {
            callsWhileModal = calls;
            dialog.reject();
        });
    });
    dialog.exec();
    // A zero count means the hook did not run while the modal loop sat idle.
    EXPECT_EQ(callsWhileModal, 0);
}

TEST(ScriptedPromptsTest, RecordsAndAnswersFromTheQueue) {
    ScriptedPrompts prompts;
    // A new ScriptedPrompts becomes the current prompts.
    EXPECT_EQ(&CurrentPrompts(), &prompts);
    prompts.AnswerMessage(MessageResult::No);
    // The queued No answers the first box. The second, unanswered, gives Cancel, and a plain box
    // gives Ok with the Exclamation icon.
    EXPECT_EQ(AppMessageBox("Save changes to x?", MessageButtons::YesNoCancel), MessageResult::No);
    EXPECT_EQ(AppMessageBox("again", MessageButtons::YesNoCancel), MessageResult::Cancel);
    EXPECT_EQ(AppMessageBox("plain"), MessageResult::Ok);
    EXPECT_EQ(prompts.messages[2].icon, MessageIcon::Exclamation);
    // A file prompt with nothing queued gives nullopt. Both file prompts are recorded, answered or
    // not.
    EXPECT_EQ(CurrentPrompts().PromptFile({}), std::nullopt);
    prompts.AnswerFile(std::string("/x"));
    EXPECT_EQ(CurrentPrompts().PromptFile({}), "/x");
    CurrentPrompts().Beep();
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_EQ(prompts.filePrompts.size(), 2u);
}

} // namespace
