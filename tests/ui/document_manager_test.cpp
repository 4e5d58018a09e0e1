/*
 * Exercises DocumentManager's new, open, save, save-as, save-copy and recent-file paths. It works
 * against a byte document, a counting view, a recent list kept in a profile file, and scripted
 * prompts. The prompts answer message boxes and file dialogs from queued answers and record every
 * request. Each test queues answers before the call that will ask, then checks the document's
 * contents, path, title and modified flag, the files on disk, the recorded prompts and the recent
 * list. Members are built in declaration order: the folder exists before the profile takes a path
 * inside it, and the recent list and document exist before the manager takes them.
 */
#include "document_manager.h"
#include "document_test_support.h"
#include "profile_store.h"
#include "recent_file_list.h"
#include "scripted_prompts.h"
#include "string_ids.h"
#include "string_table.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct DocumentManagerTest : ::testing::Test {
    // The profile file lives in the temporary folder, so recent entries never outlast the test
    // that made them.
    DocumentManagerTest()
        : profile(folder.path + "/profile.ini"), recent(profile, 4),
          manager(document, DocumentTypeFromString(LoadString(StringId::kDocumentTypes)), &recent) {
        // With the view attached, the tests can count the initial updates and updates the manager
        // triggers.
        document.AddView(&view);
    }
    TempFolder folder;
    ScriptedPrompts prompts;
    ProfileStore profile;
    RecentFileList recent;
    BytesDocument document;
    CountingView view;
    DocumentManager manager;
};

// The type string yields an empty document name and a filter label. It also gives a pattern list
// covering both letter cases, while the default extension is the upper-case one.
TEST_F(DocumentManagerTest, TypeStringGivesFilterAndExtension) {
    const DocumentType& type = manager.Type();
    EXPECT_EQ(type.documentName, "");
    EXPECT_EQ(type.filterName, "VRH57 Files (*.h57)");
    EXPECT_EQ(type.filterPatterns, "*.h57;*.H57") << "saved files end in .H57";
    EXPECT_EQ(type.defaultExtension, ".H57");
}

// The document is marked modified so that OnFileNew asks first. With no path, the question names
// the title. Answering No discards the changes, and exactly one initial update reaches the view.
TEST_F(DocumentManagerTest, NewDocumentIsUntitled) {
    document.SetModifiedFlag();
    prompts.AnswerMessage(MessageResult::No);
    ASSERT_TRUE(manager.OnFileNew());
    EXPECT_EQ(document.Title(), "Untitled");
    EXPECT_EQ(document.PathName(), "");
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(view.initialUpdates, 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Save changes to Untitled?");
    EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(prompts.messages[0].caption, " VR-QXXPLK/SLK CONTROL");
}

// The title is the bare file name, while the recent list and the path hold the full path.
TEST_F(DocumentManagerTest, OpenTakesContentsPathTitleAndRecentList) {
    const std::string file = folder.File("a.h57", "DATA");
    ASSERT_EQ(manager.OpenDocumentFile(file), OpenResult::Opened);
    EXPECT_EQ(document.contents, Bytes("DATA"));
    EXPECT_EQ(document.PathName(), file);
    EXPECT_EQ(document.Title(), "a.h57");
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(recent.Entries(), (std::vector<std::string>{file}));
    EXPECT_EQ(view.initialUpdates, 1);
    EXPECT_TRUE(prompts.messages.empty());
    // The same file again is not read again.
    ASSERT_EQ(manager.OpenDocumentFile(file), OpenResult::Opened);
    // Load appends to loads on every call, so a single entry shows the second open of the same
    // path was answered without reading.
    EXPECT_EQ(document.loads.size(), 1u);
}

// An empty file is opened without calling Load. The old contents stay, yet the path and the
// cleared flag follow the new file.
TEST_F(DocumentManagerTest, EmptyFileOpensWithoutLoad) {
    document.contents = Bytes("OLD");
    const std::string file = folder.File("empty.h57", "");
    ASSERT_EQ(manager.OpenDocumentFile(file), OpenResult::Opened);
    EXPECT_TRUE(document.loads.empty());
    EXPECT_EQ(document.contents, Bytes("OLD"));
    EXPECT_EQ(document.PathName(), file);
    EXPECT_FALSE(document.IsModified());
}

// A file the document does not load, refused by the document itself or cut
// short, leaves the document as it was: its name, path, modified flag and
// contents, and the recent-file list; a plain Save then still goes to the
// document's own file, never to the file that was refused.
TEST_F(DocumentManagerTest, AFileThatIsNotLoadedLeavesTheDocumentAsItWas) {
    // Each case holds the file to refuse, its text and the messages expected besides the save
    // question. "WRONG" is refused silently by the document; "CUT" brings an unexpected-format
    // message.
    const struct {
        const char* name;
        const char* text;
        std::vector<std::string> messages;
    } cases[] = {{"wrong.h57", "WRONG TYPE", {}},
                 {"cut.h57", "CUT and more", {"Unexpected file format."}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string own = folder.File("own.h57", "OWN");
        ASSERT_EQ(manager.OpenDocumentFile(own), OpenResult::Opened);
        // Each case runs once clean and once modified. Only the modified pass asks to save; it is
        // answered No, so the question comes first in the expected texts.
        for (const bool modified : {false, true}) {
            prompts.messages.clear();
            document.SetModifiedFlag(modified);
            // The view counters are snapshotted so the checks below can prove a failed open sends
            // no update of either kind.
            const int initialUpdates = view.initialUpdates;
            const int updates = view.updates;
            const std::string file = folder.File(c.name, c.text);
            std::vector<std::string> expected = c.messages;
            if (modified) {
                prompts.AnswerMessage(MessageResult::No);
                // The document has a path, so the question names the full path rather than the
                // title.
                expected.insert(expected.begin(), "Save changes to " + own + "?");
            }
            EXPECT_EQ(manager.OpenDocumentFile(file), OpenResult::Failed);
            EXPECT_EQ(prompts.Texts(), expected);
            EXPECT_EQ(document.contents, Bytes("OWN"));
            EXPECT_EQ(document.PathName(), own);
            EXPECT_EQ(document.Title(), "own.h57");
            EXPECT_EQ(document.IsModified(), modified);
            EXPECT_EQ(view.initialUpdates, initialUpdates);
            EXPECT_EQ(view.updates, updates);
            EXPECT_EQ(recent.Entries(), std::vector<std::string>{own});

            // After the refusal, a plain save must go to own without asking for a name, and it
            // must leave the refused file alone.
            document.contents = Bytes("SAVED");
            prompts.messages.clear();
            ASSERT_TRUE(manager.OnFileSave());
            EXPECT_TRUE(prompts.filePrompts.empty());
            EXPECT_EQ(TempFolder::Read(file), c.text) << "the refused file is untouched";
            EXPECT_EQ(TempFolder::Read(own), "SAVED");
            // The file and contents are put back to "OWN" so the next pass starts from the same
            // state its checks expect.
            document.contents = Bytes("OWN");
            ASSERT_TRUE(manager.OnFileSave());
        }
    }
}

// The expected order is the save question first, answered No, then the failure with the path in
// its detail. Nothing was loaded, so the title and the modified flag survive.
TEST_F(DocumentManagerTest, UnreadableFileLeavesTheDocumentAsItWas) {
    ASSERT_EQ(manager.OpenDocumentFile(folder.File("a.h57", "DATA")), OpenResult::Opened);
    document.SetModifiedFlag();
    prompts.AnswerMessage(MessageResult::No);
    EXPECT_EQ(manager.OpenDocumentFile(folder.path + "/missing.h57"), OpenResult::Failed);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, "Failed to open document.");
    EXPECT_NE(prompts.messages[1].detail.find("missing.h57"), std::string::npos);
    EXPECT_EQ(document.Title(), "a.h57");
    EXPECT_TRUE(document.IsModified());
}

// Cancel stops the open and keeps the old path. Yes then writes "CHANGED" to the old file before
// loading the other one.
TEST_F(DocumentManagerTest, SaveChangesQuestionDecides) {
    const std::string file = folder.File("a.h57", "DATA");
    ASSERT_EQ(manager.OpenDocumentFile(file), OpenResult::Opened);
    document.contents = Bytes("CHANGED");
    document.SetModifiedFlag();
    const std::string other = folder.File("b.h57", "OTHER");

    prompts.AnswerMessage(MessageResult::Cancel);
    EXPECT_EQ(manager.OpenDocumentFile(other), OpenResult::Cancelled);
    EXPECT_EQ(prompts.messages.back().text, "Save changes to " + file + "?");
    EXPECT_EQ(document.PathName(), file);

    prompts.AnswerMessage(MessageResult::Yes);
    EXPECT_EQ(manager.OpenDocumentFile(other), OpenResult::Opened);
    EXPECT_EQ(TempFolder::Read(file), "CHANGED");
    EXPECT_EQ(document.contents, Bytes("OTHER"));
}

// An untitled document makes the save ask for a name. It opens a save dialog whose initial name is
// the title plus the type's extension, "Untitled.H57", offering the type's filter and an all-files
// filter.
TEST_F(DocumentManagerTest, SavingAnUntitledDocumentAsksForAName) {
    document.contents = Bytes("NEW");
    document.SetModifiedFlag();
    const std::string target = folder.path + "/new.H57";
    prompts.AnswerFile(target);
    ASSERT_TRUE(manager.OnFileSave());
    ASSERT_EQ(prompts.filePrompts.size(), 1u);
    const FilePromptRequest& request = prompts.filePrompts[0];
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.initialPath, "Untitled.H57");
    EXPECT_EQ(request.defaultExtension, ".H57");
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].name, "VRH57 Files (*.h57)");
    EXPECT_EQ(request.filters[1].name, "All Files (*.*)");
    EXPECT_EQ(TempFolder::Read(target), "NEW");
    EXPECT_EQ(document.PathName(), target);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(recent.Entries().front(), target);
}

// The target lies in a folder that does not exist, so the write fails. The failure is reported
// with a detail, and the path, flag and old file all stay as they were.
TEST_F(DocumentManagerTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    const std::string file = folder.File("a.h57", "DATA");
    ASSERT_EQ(manager.OpenDocumentFile(file), OpenResult::Opened);
    document.SetModifiedFlag();
    prompts.AnswerFile(std::string("/proc/vrq-no-such-folder/x.h57"));
    EXPECT_FALSE(manager.OnFileSaveAs());
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Failed to save document."}));
    EXPECT_FALSE(prompts.messages[0].detail.empty());
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.PathName(), file);
    EXPECT_EQ(TempFolder::Read(file), "DATA");
}

// Save As onto a FIFO, a dangling link or a write-protected file: refused
// with the reason as the box's detail, before anything is written.
TEST_F(DocumentManagerTest, SaveAsOntoAnythingButAWritableRegularFileIsRefused) {
    const std::string file = folder.File("a.h57", "DATA");
    ASSERT_EQ(manager.OpenDocumentFile(file), OpenResult::Opened);
    const std::string fifo = folder.path + "/pipe.h57";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const std::string dangling = folder.path + "/dangling.h57";
    std::filesystem::create_symlink(folder.path + "/nowhere.h57", dangling);
    const std::string locked = folder.File("locked.h57", "LOCKED");
    ::chmod(locked.c_str(), 0444);
    const struct {
        std::string path;
        const char* reason;
    } targets[] = {{fifo, "a FIFO"}, {dangling, "does not exist"}, {locked, "write-protected"}};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.path);
        prompts.messages.clear();
        document.contents = Bytes("NEW");
        document.SetModifiedFlag();
        prompts.AnswerFile(target.path);
        EXPECT_FALSE(manager.OnFileSaveAs());
        EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Failed to save document."}));
        ASSERT_FALSE(prompts.messages.empty());
        EXPECT_NE(prompts.messages[0].detail.find(target.reason), std::string::npos)
            << prompts.messages[0].detail;
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(document.PathName(), file);
    }
    // Afterwards nothing was replaced: the FIFO is still a FIFO, the link still dangles with no
    // target created, and the locked file keeps its text.
    struct stat status {};
    ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/nowhere.h57"));
    EXPECT_EQ(TempFolder::Read(locked), "LOCKED");
}

// SaveCopy starts the dialog at the given path and writes the chosen file, then clears the
// modified flag. It leaves the path, title and recent list on the original file.
TEST_F(DocumentManagerTest, SaveCopyKeepsPathTitleAndRecentList) {
    const std::string file = folder.File("a.h57", "DATA");
    ASSERT_EQ(manager.OpenDocumentFile(file), OpenResult::Opened);
    document.contents = Bytes("COPY");
    document.SetModifiedFlag();
    const std::string copy = folder.path + "/copy.h57";
    prompts.AnswerFile(copy);
    ASSERT_TRUE(manager.SaveCopy(document.PathName()));
    EXPECT_EQ(prompts.filePrompts[0].initialPath, file);
    EXPECT_EQ(prompts.filePrompts[0].title, "");
    EXPECT_EQ(TempFolder::Read(copy), "COPY");
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.PathName(), file);
    EXPECT_EQ(document.Title(), "a.h57");
    EXPECT_EQ(recent.Entries(), (std::vector<std::string>{file}));
    // Cancelled: nothing written, still modified.
    document.SetModifiedFlag();
    // No file answer is queued, so the dialog yields nothing. ScriptedPromptsTest shows an
    // unanswered PromptFile returns nullopt, and SaveCopy then returns false without writing.
    EXPECT_FALSE(manager.SaveCopy(""));
    EXPECT_TRUE(document.IsModified());
}

// With no queued answer the open dialog cancels, but the request is still recorded. It is an open
// dialog titled "Open" with the must-exist option and the type's two filters.
TEST_F(DocumentManagerTest, OpenPromptUsesTheTypeAndMustExist) {
    EXPECT_EQ(manager.OnFileOpen(), OpenResult::Cancelled);
    ASSERT_EQ(prompts.filePrompts.size(), 1u);
    const FilePromptRequest& request = prompts.filePrompts[0];
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title, "Open");
    EXPECT_TRUE(request.options & FilePromptOption::kFileMustExist);
    EXPECT_EQ(request.filters.size(), 2u);
    const std::string file = folder.File("c.h57", "C");
    prompts.AnswerFile(file);
    EXPECT_EQ(manager.OnFileOpen(), OpenResult::Opened);
    EXPECT_EQ(document.PathName(), file);
}

// gone is added last and so sits at index 0. Once its file is removed, opening it fails and drops
// only that entry, leaving kept at index 0. A cancelled open of kept then leaves the list alone.
TEST_F(DocumentManagerTest, RecentEntryThatFailsLeavesTheListButCancelKeepsIt) {
    const std::string kept = folder.File("kept.h57", "K");
    const std::string gone = folder.File("gone.h57", "G");
    recent.Add(kept);
    recent.Add(gone);
    std::filesystem::remove(gone);
    EXPECT_EQ(manager.OpenRecentFile(0), OpenResult::Failed);
    EXPECT_EQ(recent.Entries(), (std::vector<std::string>{kept}));
    document.SetModifiedFlag();
    prompts.AnswerMessage(MessageResult::Cancel);
    EXPECT_EQ(manager.OpenRecentFile(0), OpenResult::Cancelled);
    EXPECT_EQ(recent.Entries(), (std::vector<std::string>{kept}));
    // 57616 is the id of the first recent-file menu entry in frame_window_test. The manager
    // reports it as handled.
    EXPECT_TRUE(manager.HandleApplicationCommand(57616));
}

// Arguments starting with '-' are skipped, so "x.h57" is found after "-style". "--" lets a name
// starting with '-' through, and only the first match is returned. An empty list gives nullopt.
TEST(CommandLineFileTest, FirstArgumentThatIsNotAnOption) {
    EXPECT_EQ(CommandLineFile({}), std::nullopt);
    EXPECT_EQ(CommandLineFile({"-style", "x.h57"}), "x.h57");
    EXPECT_EQ(CommandLineFile({"--", "-odd.h57"}), "-odd.h57");
    EXPECT_EQ(CommandLineFile({"a.h57", "b.h57"}), "a.h57");
}

} // namespace
