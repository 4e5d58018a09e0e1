#pragma once

#include "panel_document.h"

#include <vector>

class DocumentView;

// The panel's document without the application around it: each parameter
// operation goes straight to the camera unit (theCamera), and a refresh tells
// every registered view. For the panel on its own: its screenshots and tests.
class CameraPanelDocument final : public PanelDocument {
public:
    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);

    int WriteParam(int index, int value) override;
    int ReadParam(int index) override;
    int GetParam(int index) const override;
    void RefreshAllViews() override;

    // Whether a write changed a stored value; how often views were refreshed.
    bool IsModified() const { return m_modified; }
    int RefreshCount() const { return m_refreshes; }

private:
    int Noted(int result);

    std::vector<DocumentView*> m_views;
    bool m_modified = false;
    int m_refreshes = 0;
};
