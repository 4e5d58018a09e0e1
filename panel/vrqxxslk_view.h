#pragma once

#include "camera_model.h"
#include "char_filter_edit.h"
#include "form_view.h"
#include "panel_sliders.h"

#include <array>
#include <string>

class PanelDocument;
class ProfileStore;

// The camera control panel: the main window's one view, laid out by template
// 144. Radio groups and sliders write their parameter at once through the
// document; every refresh brings the controls back to the stored values.
//
// The identity reader and the serial-number setter sit on the form but stay
// hidden; they answer the commands of their controls' ids all the same
// (1129 read, 1126 write, 1147 password, up-down 1127).
class CVRQXXSLKView : public FormView {
public:
    CVRQXXSLKView(PanelDocument& document, ProfileStore& profile, QWidget* parent = nullptr);
    ~CVRQXXSLKView() override;

    // Ranges, model-dependent labels and enabling, hidden tools, the main
    // window's caption (of window()), then the data and OnUpdate. Runs again
    // with the same result whenever the document is replaced.
    void OnInitialUpdate() override;
    // Every button, slider and text from the stored values, the timing
    // display and the enabling rules.
    void OnUpdate(DocumentView* sender, long hint) override;

    // Slider `sliderId` at `position`, and its value text `textId` for
    // parameter `index`.
    void ShowParamValue(int index, int sliderId, int textId, int position);
    // The enabling rules that `id` selects (0: all) applied to the controls.
    void UpdateControlStates(int id);
    // The ten timing texts from the model's table and the partial-scan window.
    void ShowCameraTiming();

    // The identity tools.
    void OnReadIdentity();
    void WritePassword();
    void OnWriteSerial();
    int OnSerialSpin(int proposedChange);
    void WriteAdjustDataLog();

    const std::string& SerialText() const { return m_strSerial; }
    // Code page 932 bytes, as the camera holds them; empty before any identity read.
    const std::string& ModelName() const { return m_strModelName; }
    // Whether the view's window timer runs.
    bool HasTimer() const { return m_timerId != 0; }

protected:
    bool OnCommand(CommandMessage& message) override;
    void OnHScroll(int code, int position, int scrollBarId) override;
    void OnVScroll(int code, int position, int scrollBarId) override;
    int OnDeltaPos(int id, int position, int delta) override;
    void DoDataExchange(DataExchange& exchange) override;

private:
    void OnCreate();
    void OnRadioButton(int id);
    void OnBackupExec();
    void TurnOffOuterScrollBars();

    PanelDocument& m_document;
    ProfileStore& m_profile;
    PanelSliders m_sliders;
    int m_timerId = 0;

    // Deliberately attached to no control: the panel's edits take any text.
    CCharFilterEdit m_editFilter;
    std::string m_strSerial;
    std::string m_strModelName;
    const std::array<int, kModelCount> m_nPartialLimit;
};
