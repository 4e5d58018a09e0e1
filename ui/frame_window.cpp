/*
 * The main window: it builds its menu bar and accelerator actions from templates and sends every
 * command id through RouteCommand. Menu tracking saves and restores the status text while menus
 * show command prompts. Recent files fill in above the first recent-file menu item, kept current
 * by the document manager's observer. Closing and dropping files go through the document manager.
 */
#include "frame_window.h"

#include "document_manager.h"
#include "pane_status_bar.h"
#include "sdi_document.h"
#include "string_table.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

QString ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int CommandOf(const QAction* action) {
    bool ok = false;
    const int id = action->data().toInt(&ok);
    // Actions without integer data give 0.
    return ok ? id : 0;
}

// The status-bar prompt of a command: its string up to the "\n".
std::string PromptOf(int id) {
    const std::string text = LoadString(id);
    // With no "\n", the whole string is the prompt.
    return text.substr(0, text.find('\n'));
}

std::vector<QString> LocalFiles(const QMimeData* data) {
    std::vector<QString> files;
    if (data && data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            // Only URLs that name local files count; others are dropped.
            if (url.isLocalFile()) {
                files.push_back(url.toLocalFile());
            }
        }
    }
    return files;
}

} // namespace

FrameWindow::FrameWindow(const MenuTemplate& menu,
                         const std::vector<AcceleratorEntry>& accelerators, QWidget* parent)
    : QMainWindow(parent), m_status(new PaneStatusBar(this)) {
    setStatusBar(m_status);
    BuildMenu(menu);
    for (const AcceleratorEntry& entry : accelerators) {
        auto* action = new QAction(this);
        // Each accelerator is a hidden action with a window-wide shortcut, parsed from its
        // portable text form.
        action->setShortcut(
            QKeySequence(QString::fromLatin1(entry.keys), QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setData(entry.command);
        const int id = entry.command;
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
        addAction(action);
        m_accelerators.push_back(action);
    }
}

FrameWindow::~FrameWindow() = default;

void FrameWindow::BuildMenu(const MenuTemplate& menu) {
    for (const PopupMenuTemplate& popupTemplate : menu.popups) {
        QMenu* popup = menuBar()->addMenu(QString::fromUtf8(popupTemplate.text));
        connect(popup, &QMenu::aboutToShow, this, &FrameWindow::MenuShown);
        connect(popup, &QMenu::aboutToHide, this, &FrameWindow::MenuHidden);
        for (const MenuItemTemplate& item : popupTemplate.items) {
            QAction* action = AddItem(popup, item, nullptr);
            // The first recent-file item in the template becomes the anchor for the list; later
            // ones are ordinary items.
            if (item.id == CommandId::kFileMru1 && !m_recentPlaceholder) {
                m_recentPlaceholder = action;
            }
        }
        m_popups.push_back(popup);
    }
}

QAction* FrameWindow::AddItem(QMenu* popup, const MenuItemTemplate& item, QAction* before) {
    auto* action = new QAction(popup);
    if (item.flags & MenuFlag::kSeparator) {
        action->setSeparator(true);
    } else {
        action->setText(QString::fromUtf8(item.text));
        action->setData(item.id);
        action->setEnabled(!(item.flags & MenuFlag::kGrayed));
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
        connect(action, &QAction::hovered, this, [this, id] { ShowPrompt(id); });
    }
    // A null `before` appends the action at the end of the popup.
    popup->insertAction(before, action);
    return action;
}

bool FrameWindow::SetIndicators(const std::vector<int>& ids) {
    return m_status->SetIndicators(ids);
}

void FrameWindow::SetStatusText(const std::string& text) {
    m_status->SetMessage(text);
}

std::string FrameWindow::StatusText() const {
    return m_status->Message();
}

void FrameWindow::ShowPrompt(int id) {
    SetStatusText(PromptOf(id));
}

void FrameWindow::MenuShown() {
    // Only the first menu of a tracking spell saves the status text, so moving between menus keeps
    // the text from before any menu opened.
    if (!m_tracking) {
        m_tracking = true;
        m_textBeforeMenu = StatusText();
    }
}

void FrameWindow::MenuHidden() {
    // Moving from one drop-down menu to the next hides one before the other
    // shows; only when no menu is open any more has tracking ended.
    QTimer::singleShot(0, this, [this] {
        if (m_tracking && !QApplication::activePopupWidget()) {
            m_tracking = false;
            SetStatusText(m_textBeforeMenu);
        }
    });
}

QAction* FrameWindow::MenuAction(int id) const {
    for (QMenu* popup : m_popups) {
        for (QAction* action : popup->actions()) {
            // The first match in menu order wins.
            if (!action->isSeparator() && CommandOf(action) == id) {
                return action;
            }
        }
    }
    return nullptr;
}

QMenu* FrameWindow::Popup(int index) const {
    return index >= 0 && index < static_cast<int>(m_popups.size()) ? m_popups[index] : nullptr;
}

bool FrameWindow::RemoveMenuItem(int id) {
    for (std::size_t popup = 0; popup < m_popups.size(); ++popup) {
        const QList<QAction*> actions = m_popups[popup]->actions();
        for (qsizetype position = 0; position < actions.size(); ++position) {
            if (!actions[position]->isSeparator() && CommandOf(actions[position]) == id) {
                return RemoveMenuItemAt(static_cast<int>(popup), static_cast<int>(position));
            }
        }
    }
    return false;
}

bool FrameWindow::RemoveMenuItemAt(int popupIndex, int position) {
    QMenu* popup = Popup(popupIndex);
    if (!popup || position < 0 || position >= popup->actions().size()) {
        return false;
    }
    QAction* action = popup->actions().at(position);
    // Removing the anchor clears the recent items first, since they are placed relative to it.
    if (action == m_recentPlaceholder) {
        ShowRecentFiles({});
        m_recentPlaceholder = nullptr;
    }
    const auto recent = std::find(m_recentItems.begin(), m_recentItems.end(), action);
    if (recent != m_recentItems.end()) {
        m_recentItems.erase(recent);
    }
    popup->removeAction(action);
    delete action;
    return true;
}

void FrameWindow::ShowRecentFiles(const std::vector<std::string>& paths) {
    for (QAction* item : m_recentItems) {
        delete item;
    }
    m_recentItems.clear();
    if (!m_recentPlaceholder) {
        return;
    }
    auto* popup = static_cast<QMenu*>(m_recentPlaceholder->parent());
    // At most kMruCount entries show, numbered from 1.
    const std::size_t count = std::min<std::size_t>(paths.size(), CommandId::kMruCount);
    for (std::size_t i = 0; i < count; ++i) {
        QString path = ToQt(paths[i]);
        // Doubled ampersands show literally, so a path cannot set the item's mnemonic.
        path.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const std::string text = "&" + std::to_string(i + 1) + " " + path.toStdString();
        m_recentItems.push_back(
            AddItem(popup, {CommandId::kFileMru1 + static_cast<int>(i), text.c_str(), 0},
                    m_recentPlaceholder));
    }
    // The anchor item shows only while the list is empty.
    m_recentPlaceholder->setVisible(count == 0);
}

void FrameWindow::SetDocumentManager(DocumentManager* manager) {
    m_documents = manager;
    if (manager) {
        // The observer runs immediately, so the menu shows the current list from the start.
        manager->SetRecentFilesObserver(
            [this](const std::vector<std::string>& paths) { ShowRecentFiles(paths); });
    }
}

bool FrameWindow::OnCommand(CommandMessage&) {
    return false;
}

bool FrameWindow::RouteCommand(int id) {
    // Order: view, document, the manager's document commands, this frame, the application, then
    // the manager's application commands; the first to claim the id ends the search. Exit is the
    // fallback.
    CommandMessage message{id, 0, 0};
    if (m_view && m_view->OnCommand(message)) {
        return true;
    }
    if (m_documents &&
        (m_documents->Document().OnCommand(message) || m_documents->HandleDocumentCommand(id))) {
        return true;
    }
    if (OnCommand(message)) {
        return true;
    }
    if (m_application && m_application->OnCommand(message)) {
        return true;
    }
    if (m_documents && m_documents->HandleApplicationCommand(id)) {
        return true;
    }
    if (id == CommandId::kAppExit) {
        close();
        return true;
    }
    return false;
}

void FrameWindow::closeEvent(QCloseEvent* event) {
    // A cancelled save question keeps the window open.
    if (m_documents && !m_documents->SaveModified()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void FrameWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void FrameWindow::dropEvent(QDropEvent* event) {
    const std::vector<QString> files = LocalFiles(event->mimeData());
    if (files.empty() || !m_documents) {
        return;
    }
    event->acceptProposedAction();
    activateWindow();
    // Each dropped file opens in turn with its own save question, so the document ends as the last
    // file that opened.
    for (const QString& file : files) {
        m_documents->OpenDocumentFile(file.toStdString());
    }
}
