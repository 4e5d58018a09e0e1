#pragma once

#include "accelerators_128.h"
#include "command_target.h"
#include "menu_128.h"

#include <QMainWindow>
#include <map>
#include <string>
#include <vector>

class DocumentManager;
class PaneStatusBar;
class QMenu;

// The main window of a single-document application, built from a menu
// template and an accelerator table:
// - every menu item is a QAction carrying its command id (the text after
//   "\t" is shown as the key; the key itself belongs to the accelerator
//   table); every accelerator is a window-wide QAction of its own, so keys
//   work whether or not a menu item carries their command;
// - while a menu item is highlighted, the message pane shows its prompt (the
//   part before "\n" of the string with the command's id); the text from
//   before comes back when the menus close;
// - commands go to the view, then the document (and the framework's Save and
//   Save As), then the frame (OnCommand), then the application (and the
//   framework's New, Open, recent files and Exit);
// - the "Recent File" item (57616) stands for the recent-file list;
// - closing asks the document manager's "Save changes" question first;
//   dropped files are opened one after the other.
class FrameWindow : public QMainWindow, public CommandTarget {
public:
    FrameWindow(const MenuTemplate& menu, const std::vector<AcceleratorEntry>& accelerators,
                QWidget* parent = nullptr);
    ~FrameWindow() override;

    // --- Status bar ---
    PaneStatusBar& StatusPanes() { return *m_status; }
    // Sets the panes: 0 for the message pane first, then ids of strings whose
    // width the panes get (e.g. {0, 59142}).
    bool SetIndicators(const std::vector<int>& ids);
    // The message pane's text, repainted at once.
    void SetStatusText(const std::string& text);
    std::string StatusText() const;

    // --- Menu ---
    // The first menu item with command `id`; nullptr when none.
    QAction* MenuAction(int id) const;
    // The drop-down menu at `index` of the menu bar; nullptr when none.
    QMenu* Popup(int index) const;
    // Deletes the first item with command `id` anywhere in the menu bar.
    bool RemoveMenuItem(int id);
    // Deletes the item at `position` of drop-down menu `popup`.
    bool RemoveMenuItemAt(int popup, int position);
    // Shows `paths` at the "Recent File" item ("&1 path" ...), or the grayed
    // placeholder when there are none.
    void ShowRecentFiles(const std::vector<std::string>& paths);
    // The window-wide actions of the accelerator table, in table order.
    const std::vector<QAction*>& AcceleratorActions() const { return m_accelerators; }

    // --- Routing ---
    void SetView(CommandTarget* view) { m_view = view; }
    // Also shows its recent files in the menu; nullptr: none.
    void SetDocumentManager(DocumentManager* manager);
    void SetApplication(CommandTarget* application) { m_application = application; }
    // Routes command `id` as a menu item or accelerator sends it; true when handled.
    bool RouteCommand(int id);

    // Lets files dropped on the window be opened.
    void SetAcceptFiles(bool accept) { setAcceptDrops(accept); }

    // The frame's own commands; none by default.
    bool OnCommand(CommandMessage& message) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenu(const MenuTemplate& menu);
    QAction* AddItem(QMenu* popup, const MenuItemTemplate& item, QAction* before);
    void ShowPrompt(int id);
    void MenuShown();
    void MenuHidden();

    PaneStatusBar* m_status;
    std::vector<QMenu*> m_popups;
    std::vector<QAction*> m_accelerators;
    std::vector<QAction*> m_recentItems;
    QAction* m_recentPlaceholder = nullptr;
    CommandTarget* m_view = nullptr;
    DocumentManager* m_documents = nullptr;
    CommandTarget* m_application = nullptr;
    bool m_tracking = false;
    std::string m_textBeforeMenu;
};
