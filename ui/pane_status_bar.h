#pragma once

#include <QStatusBar>
#include <functional>
#include <string>
#include <vector>

class QLabel;

// A status bar of panes, as the framework's: pane 0 (id 0) is the message
// pane and takes the free width; each further pane is as wide as its string
// resource (the pane's id) and shows that string until it is given a text.
class PaneStatusBar : public QStatusBar {
public:
    explicit PaneStatusBar(QWidget* parent);

    // Sets the panes, message pane first (id 0). false when the list is
    // empty or does not start with 0.
    bool SetIndicators(const std::vector<int>& ids);
    const std::vector<int>& Indicators() const { return m_ids; }

    // The message pane's text, repainted at once (also while the event loop
    // does not run); an unchanged text is not repainted.
    void SetMessage(const std::string& text);
    std::string Message() const;

    void SetPaneText(int id, const std::string& text);
    std::string PaneText(int id) const;
    QLabel* Pane(int id) const;

    // The text of pane `id` is asked from `update` by UpdatePanes (idle time).
    void SetPaneUpdate(int id, std::function<std::string()> update);
    void UpdatePanes();

private:
    struct PaneEntry {
        int id;
        QLabel* label;
        std::function<std::string()> update;
    };
    PaneEntry* Find(int id);
    const PaneEntry* Find(int id) const;

    std::vector<int> m_ids;
    std::vector<PaneEntry> m_panes;
};
