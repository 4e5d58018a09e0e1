#pragma once

#include "form_view.h"

class PanelDocument;
class ProfileStore;

// The camera control panel: the main window's one view, laid out by template
// 144. Radio groups and sliders write their parameter at once through the
// document; every refresh brings the controls back to the stored values.
class CVRQXXSLKView : public FormView {
public:
    CVRQXXSLKView(PanelDocument& document, ProfileStore& profile, QWidget* parent = nullptr);
    ~CVRQXXSLKView() override;

    void OnInitialUpdate() override;
    void OnUpdate(DocumentView* sender, long hint) override;

protected:
    bool OnCommand(CommandMessage& message) override;
    void OnHScroll(int code, int position, int scrollBarId) override;
    void OnVScroll(int code, int position, int scrollBarId) override;
    int OnDeltaPos(int id, int position, int delta) override;
    void DoDataExchange(DataExchange& exchange) override;

private:
    PanelDocument& m_document;
    ProfileStore& m_profile;
};
