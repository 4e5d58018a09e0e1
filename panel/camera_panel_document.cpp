/*
 * Forwards each parameter operation to theCamera, marks the document modified when a write returns
 * a positive result, and tells every registered view on refresh.
 */
#include "camera_panel_document.h"

#include "camera_unit.h"
#include "sdi_document.h"

#include <algorithm>

void CameraPanelDocument::AddView(DocumentView* view) {
    // A view added twice stays in the list once, so it is told once per refresh.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
        m_views.push_back(view);
    }
}

void CameraPanelDocument::RemoveView(DocumentView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

int CameraPanelDocument::Noted(int result) {
    // Only a positive result sets the flag; zero or negative results leave it as it is, and
    // nothing here ever clears it.
    if (result > 0) {
        m_modified = true;
    }
    return result;
}

int CameraPanelDocument::WriteParam(int index, int value) {
    return Noted(theCamera.WriteParameter(index, value));
}

int CameraPanelDocument::ReadParam(int index) {
    return theCamera.ReadParameter(index);
}

int CameraPanelDocument::GetParam(int index) const {
    return theCamera.GetValue(index, false);
}

// A copy, so a view that leaves while being told cannot upset the loop.
void CameraPanelDocument::RefreshAllViews() {
    // Counted even when no view is registered.
    ++m_refreshes;
    const std::vector<DocumentView*> views = m_views;
    for (DocumentView* view : views) {
        view->OnUpdate(nullptr, 0);
    }
}
