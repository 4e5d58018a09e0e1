/*
 * Keeps one QLabel for each pane id. SetIndicators rebuilds the labels, and every accessor and
 * UpdatePanes finds its pane through Find. Pane 0 is the message pane and stretches. The other
 * panes are permanent widgets sized to their string resource. Setters ignore unknown ids, and
 * getters return empty text or nullptr for them.
 */
#include "pane_status_bar.h"

#include "string_table.h"

#include <QLabel>

namespace {

QString ToQt(const std::string& text) {
    // The explicit length keeps any embedded null bytes, and the text is read as UTF-8.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PaneStatusBar::PaneStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(true);
}

bool PaneStatusBar::SetIndicators(const std::vector<int>& ids) {
    // A rejected list leaves the current panes as they are.
    if (ids.empty() || ids.front() != 0) {
        return false;
    }
    // The old labels are deleted first, so repeated calls do not pile up widgets.
    for (auto& pane : m_panes) {
        removeWidget(pane.label);
        delete pane.label;
    }
    m_panes.clear();
    m_ids = ids;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        if (i == 0) {
            // A minimum of 1 lets the message pane shrink almost to nothing, while its stretch of
            // 1 gives it all leftover width.
            label->setMinimumWidth(1);
            addWidget(label, 1);
        } else {
            const QString text = ToQt(LoadString(ids[i]));
            label->setText(text);
            label->setAlignment(Qt::AlignCenter);
            // At least the string's width (a longer text widens the pane
            // rather than being cut).
            const int margins = 2 * (label->margin() + label->frameWidth()) + 6;
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + margins);
            addPermanentWidget(label);
        }
        // The update starts empty, so UpdatePanes leaves the pane's text alone until SetPaneUpdate
        // gives it one.
        m_panes.push_back({ids[i], label, {}});
    }
    return true;
}

PaneStatusBar::PaneEntry* PaneStatusBar::Find(int id) {
    for (auto& pane : m_panes) {
        if (pane.id == id) {
            return &pane;
        }
    }
    return nullptr;
}

const PaneStatusBar::PaneEntry* PaneStatusBar::Find(int id) const {
    // The const overload reuses the non-const search, which only reads.
    return const_cast<PaneStatusBar*>(this)->Find(id);
}

void PaneStatusBar::SetMessage(const std::string& text) {
    PaneEntry* pane = Find(0);
    if (!pane) {
        return;
    }
    const QString value = ToQt(text);
    // An unchanged text skips the synchronous repaint below.
    if (pane->label->text() == value) {
        return;
    }
    pane->label->setText(value);
    // Camera transfers block the event loop; the text must be seen before.
    repaint();
}

std::string PaneStatusBar::Message() const {
    return PaneText(0);
}

void PaneStatusBar::SetPaneText(int id, const std::string& text) {
    if (PaneEntry* pane = Find(id)) {
        pane->label->setText(ToQt(text));
    }
}

std::string PaneStatusBar::PaneText(int id) const {
    const PaneEntry* pane = Find(id);
    return pane ? pane->label->text().toStdString() : std::string();
}

QLabel* PaneStatusBar::Pane(int id) const {
    const PaneEntry* pane = Find(id);
    return pane ? pane->label : nullptr;
}

void PaneStatusBar::SetPaneUpdate(int id, std::function<std::string()> update) {
    if (PaneEntry* pane = Find(id)) {
        pane->update = std::move(update);
    }
}

void PaneStatusBar::UpdatePanes() {
    for (auto& pane : m_panes) {
        if (pane.update) {
            // Each updater's result replaces its pane's text on every call.
            SetPaneText(pane.id, pane.update());
        }
    }
}
