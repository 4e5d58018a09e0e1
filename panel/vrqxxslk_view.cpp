/*
 * Builds the camera panel on the template form, with every write going through the document and
 * every refresh reading back from it. OnInitialUpdate sets ranges, model labels, enabling, hidden
 * controls and the caption, then hands over to the base update. OnUpdate pushes stored values into
 * the radio groups and sliders, redraws the timing texts and reapplies the enabling rules. Clicks
 * and scroll messages write a parameter, refresh all views when the write is refused, and redraw
 * the timing where it depends on the control.
 */
#include "vrqxxslk_view.h"

#include "camera_timing.h"
#include "camera_unit.h"
#include "control_states.h"
#include "data_exchange.h"
#include "dialog_template.h"
#include "panel_document.h"
#include "panel_ids.h"
#include "panel_setup.h"
#include "panel_texts.h"
#include "profile_store.h"
#include "prompts.h"
#include "radio_bindings.h"
#include "serial_number.h"
#include "template_form.h"

#include <QAbstractScrollArea>

namespace {

// Holds PartialLimit for each model, indexed by model number. It is computed once at construction,
// so scroll handling only indexes the array.
std::array<int, kModelCount> PartialLimits() {
    std::array<int, kModelCount> limits{};
    for (int model = 0; model < kModelCount; ++model) {
        limits[static_cast<std::size_t>(model)] = PartialLimit(model);
    }
    return limits;
}

// Applies each entry in list order.
void ApplyEnables(TemplateForm& form, const ControlEnables& enables) {
    for (const ControlEnable& enable : enables) {
        form.Enable(enable.id, enable.enabled);
    }
}

} // namespace

// Form() is usable for m_sliders because the FormView base is built before any member.
CVRQXXSLKView::CVRQXXSLKView(PanelDocument& document, ProfileStore& profile, QWidget* parent)
    : FormView(PanelTemplate(), parent), m_document(document), m_profile(profile),
      m_sliders(Form(), document), m_nPartialLimit(PartialLimits()) {
    OnCreate();
}

CVRQXXSLKView::~CVRQXXSLKView() = default;

// Nothing on the panel depends on the timer's ticks; the view works without it.
void CVRQXXSLKView::OnCreate() {
    // startTimer returns 0 when no timer could be started; HasTimer tests this same id.
    m_timerId = startTimer(kPanelTimerPeriodMs);
    if (m_timerId == 0) {
        MessageBoxRequest request;
        request.text = PanelText::kTimerFailed;
        request.icon = MessageIcon::None;
        // The message only informs, and construction carries on without a timer.
        CurrentPrompts().ShowMessage(request);
    }
}

void CVRQXXSLKView::OnInitialUpdate() {
    using namespace PanelId;
    // The model is read once, so labels, enabling and caption all follow the same model.
    const int model = CameraModel;
    m_sliders.SetRanges(theCamera);
    Form().SetUpDownRange(kSerialSpin, kSerialSpinMinimum, kSerialSpinMaximum);
    // The edit starts from the serial stored in the profile, or from 0 when the entry is absent.
    m_strSerial = FormatSerial(
        m_profile.GetInt(PanelText::kProfileSectionRead, PanelText::kProfileEntrySerial, 0));
    for (const ControlText& label : FixedShutterLabels(model)) {
        Form().SetText(label.id, label.text);
    }
    ApplyEnables(Form(), ModelControlStates(model));
    for (int id : InitiallyHiddenControls()) {
        Form().Show(id, false);
    }
    TurnOffOuterScrollBars();
    window()->setWindowTitle(QString::fromStdString(PanelCaption(model)));
    FormView::OnInitialUpdate();
}

// The form never scrolls: laid into a scroll area, the area shows no bars.
void CVRQXXSLKView::TurnOffOuterScrollBars() {
    // Walks up from the direct parent and stops at the nearest scroll area; areas further out keep
    // their bars.
    for (QWidget* outer = parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(outer)) {
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            return;
        }
    }
}

// Sender and hint are ignored: every update redraws the whole panel.
void CVRQXXSLKView::OnUpdate(DocumentView*, long) {
    for (const RadioGroup& group : PanelRadioGroups()) {
        // When no button stands for the stored value, every button of the group ends up unchecked.
        const auto selected = ButtonForValue(group, m_document.GetParam(group.parameter));
        for (int button : group.buttons) {
            Form().SetChecked(button, selected && *selected == button);
        }
    }
    m_sliders.ShowStoredValues(theCamera);
    ShowCameraTiming();
    // Enabling runs last, from the check states just set; 0 applies every rule.
    UpdateControlStates(0);
}

void CVRQXXSLKView::DoDataExchange(DataExchange& exchange) {
    // Only the serial edit is exchanged; the identity texts are set directly on the form.
    exchange.Text(PanelId::kSerialEdit, m_strSerial);
}

bool CVRQXXSLKView::OnCommand(CommandMessage& message) {
    // Only clicks are handled; anything else goes back as unhandled.
    if (message.code != CommandCode::kClicked) {
        return false;
    }
    // Radio groups are looked up before the fixed ids, so a radio button id never reaches the
    // switch.
    if (FindRadioGroup(message.id) != nullptr) {
        OnRadioButton(message.id);
        return true;
    }
    switch (message.id) {
    case PanelId::kBackupExec:
        OnBackupExec();
        return true;
    case PanelId::kIdentityRead:
        OnReadIdentity();
        return true;
    case PanelId::kSerialWrite:
        OnWriteSerial();
        return true;
    case PanelId::kWritePasswordCommand:
        WritePassword();
        return true;
    default:
        return false;
    }
}

// A click on the selected button writes its value again. The enabling rules
// follow the new selection before the write, so a refused write that puts
// the old selection back brings the old enabling back with it.
void CVRQXXSLKView::OnRadioButton(int id) {
    if (!Form().IsChecked(id)) {
        return;
    }
    // Relies on OnCommand having found a group for this id.
    const RadioGroup& group = *FindRadioGroup(id);
    if (group.enablingStep) {
        UpdateControlStates(id);
    }
    // A negative result is a refused write; refreshing all views puts back the stored selection.
    if (m_document.WriteParam(group.parameter, *ButtonValue(group, id)) < 0) {
        m_document.RefreshAllViews();
    }
    // Only groups flagged for it redraw the timing.
    if (group.refreshesTiming) {
        ShowCameraTiming();
    }
}

void CVRQXXSLKView::OnBackupExec() {
    // A refused write makes every view show the stored values again.
    if (m_document.WriteParam(kBackupExecWrite.param, kBackupExecWrite.value) < 0) {
        m_document.RefreshAllViews();
    }
}

void CVRQXXSLKView::ShowParamValue(int index, int sliderId, int textId, int position) {
    m_sliders.ShowParamValue(theCamera, index, sliderId, textId, position);
}

void CVRQXXSLKView::OnHScroll(int code, int position, int scrollBarId) {
    FormView::OnHScroll(code, position, scrollBarId);
    // Passes false for a horizontal slider, with the limit of the camera's panel model.
    m_sliders.OnScroll(theCamera, false, code, position, scrollBarId,
                       m_nPartialLimit[static_cast<std::size_t>(PanelModel(CameraModel))]);
}

// The timing display follows the partial-scan window after every move that
// was tried, also a refused one.
void CVRQXXSLKView::OnVScroll(int code, int position, int scrollBarId) {
    FormView::OnVScroll(code, position, scrollBarId);
    if (m_sliders.OnScroll(theCamera, true, code, position, scrollBarId,
                           m_nPartialLimit[static_cast<std::size_t>(PanelModel(CameraModel))])) {
        ShowCameraTiming();
    }
}

int CVRQXXSLKView::OnDeltaPos(int id, int position, int delta) {
    // Only the serial spin is answered here; every other up-down goes to the base.
    if (id == PanelId::kSerialSpin) {
        return OnSerialSpin(delta);
    }
    return FormView::OnDeltaPos(id, position, delta);
}

void CVRQXXSLKView::UpdateControlStates(int id) {
    // The selection comes from the form's check states, not the document, so the rules follow the
    // clicked button before its write is known to succeed.
    const PanelSelection selection =
        SelectionFromCheckState([this](int button) { return Form().IsChecked(button); });
    // The leading :: calls the free function of the same name, not this member.
    ApplyEnables(Form(), ::UpdateControlStates(id, CameraModel, selection));
}

void CVRQXXSLKView::ShowCameraTiming() {
    using namespace PanelId;
    // Uses the slider positions on the form, so the figures follow the slider as the form shows
    // it.
    const TimingFigures figures =
        ComputeCameraTiming(CameraModel, Form().IsChecked(kPartialOn),
                            Form().ScrollPos(kStartSlider), Form().ScrollPos(kWidthSlider));
    for (const ControlText& text : CameraTimingTexts(figures)) {
        Form().SetText(text.id, text.text);
    }
}
