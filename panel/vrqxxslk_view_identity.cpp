// The panel's identity tools: the identity reader, the Password write, the
// serial-number setter with its up-down control, and the adjust-data log.
#include "adjust_data_log.h"
#include "cp932.h"
#include "identity_text.h"
#include "panel_document.h"
#include "panel_ids.h"
#include "panel_texts.h"
#include "profile_store.h"
#include "prompts.h"
#include "serial_number.h"
#include "template_form.h"
#include "vrqxxslk_view.h"

namespace {

void ShowBox(const std::string& text, const std::string& caption) {
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.icon = MessageIcon::None;
    CurrentPrompts().ShowMessage(request);
}

} // namespace

// A failed read has been shown by the camera unit; the stored value stands
// in for it and the reader carries on.
void CVRQXXSLKView::OnReadIdentity() {
    using namespace PanelId;
    const ParamFetch readAndGet = [this](int index) {
        m_document.ReadParam(index);
        return m_document.GetParam(index);
    };
    const ParamFetch stored = [this](int index) { return m_document.GetParam(index); };
    const IdentityTexts identity = ReadIdentity(readAndGet, stored);
    Form().SetText(kVendorText, Cp932ToUtf8(identity.vendor));
    m_strModelName = identity.model;
    Form().SetText(kModelText, Cp932ToUtf8(identity.model));
    Form().SetText(kSerialText, Cp932ToUtf8(identity.serial));
    Form().SetText(kVersionText, Cp932ToUtf8(identity.version));
}

void CVRQXXSLKView::WritePassword() {
    if (m_document.WriteParam(kPasswordWrite.param, kPasswordWrite.value) < 0) {
        ShowBox(PanelText::kPasswordFailed, PanelText::kPasswordFailedCaption);
    }
}

// The text is checked as the camera would take it, in code page 932 bytes:
// a character without a single-byte form never passes as a digit.
void CVRQXXSLKView::OnWriteSerial() {
    WritePassword();
    UpdateData(true);
    const std::string bytes = Utf8ToCp932Lossy(m_strSerial);
    const SerialTextCheck check = CheckSerialText(bytes);
    if (check != SerialTextCheck::Valid) {
        AppMessageBox(SerialTextMessage(check));
        return;
    }
    const SerialNumberData data = *SerialNumberFromText(bytes);
    for (const ParamWrite& write : data.writes) {
        if (m_document.WriteParam(write.param, write.value) < 0) {
            return;
        }
    }
    m_profile.WriteInt(PanelText::kProfileSectionWrite, PanelText::kProfileEntrySerial,
                       data.profileValue);
    WriteAdjustDataLog();
}

// Answers 0, so the control moves its own position as well.
int CVRQXXSLKView::OnSerialSpin(int proposedChange) {
    UpdateData(true);
    m_strSerial = SpinSerial(m_strSerial, proposedChange);
    Form().SetText(PanelId::kSerialEdit, m_strSerial);
    return 0;
}

// The record's sensitivity is the adjust gain as a fresh read leaves it: the
// camera's value, or the value held before when the read failed.
void CVRQXXSLKView::WriteAdjustDataLog() {
    const ParamFetch stored = [this](int index) { return m_document.GetParam(index); };
    const AdjustLogResult result =
        ::WriteAdjustDataLog(PanelText::kAdjustLogPath, CurrentLocalTime(), m_strModelName,
                             ReadSerialText(stored), [this] {
                                 m_document.ReadParam(Param::AdjustGain);
                                 return m_document.GetParam(Param::AdjustGain);
                             });
    if (result.status != AdjustLogStatus::Written) {
        ShowBox(result.message, PanelText::kAdjustLogCaption);
    }
}
