#include "sdi_document.h"

#include <algorithm>

void SdiDocument::AddView(DocumentView* view) {
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
        m_views.push_back(view);
    }
}

void SdiDocument::RemoveView(DocumentView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void SdiDocument::UpdateAllViews(DocumentView* sender, long hint) {
    // A view may be removed while being told; walk over a copy.
    const std::vector<DocumentView*> views = m_views;
    for (DocumentView* view : views) {
        if (view != sender) {
            view->OnUpdate(sender, hint);
        }
    }
}
