/*
 * Drives the panel's sliders through the template form: ranges and positions go to the form's
 * scroll bars, values are read from and written to the document, and the texts come from the
 * slider rules. A move starts from whatever position the form shows, and ShowStoredValues sets
 * those positions from the document.
 */
#include "panel_sliders.h"

#include "camera_model.h"
#include "panel_document.h"
#include "param_table.h"
#include "slider_logic.h"
#include "template_form.h"

#include <QLabel>

// Each value text is tied to its slider, which a screen reader then reads
// as the text ("18.48 dB") rather than as a bare position.
PanelSliders::PanelSliders(TemplateForm& form, PanelDocument& document)
    : m_form(form), m_document(document) {
    for (const SliderBinding& slider : SliderBindings()) {
        // qobject_cast yields null for a text that is not a QLabel, and such a text gets no buddy.
        if (auto* text = qobject_cast<QLabel*>(m_form.Control(slider.textId))) {
            text->setBuddy(m_form.Control(slider.sliderId));
        }
    }
}

void PanelSliders::SetRanges(const CParamTable& table) {
    for (const SliderBinding& slider : SliderBindings()) {
        const SliderRange range = SliderRangeFor(table, slider);
        m_form.SetScrollRange(slider.sliderId, range.minimum, range.maximum);
    }
}

void PanelSliders::ShowParamValue(const CParamTable& table, int index, int sliderId, int textId,
                                  int position) {
    m_form.SetScrollPos(sliderId, position);
    // A throwaway binding: sliderId picks the text format and index names the parameter, while
    // orientation and partner play no part in the text.
    const SliderBinding shown{sliderId, index, textId, false, 0};
    m_form.SetText(textId, SliderValueText(table, shown, CameraModel, position));
}

void PanelSliders::ShowStoredValues(const CParamTable& table) {
    for (const SliderBinding& slider : SliderBindings()) {
        ShowParamValue(table, slider.parameter, slider.sliderId, slider.textId,
                       m_document.GetParam(slider.parameter));
    }
}

bool PanelSliders::OnScroll(const CParamTable& table, bool vertical, int code, int thumb,
                            int scrollBarId, int partialLimit) {
    const SliderBinding* slider = FindSlider(scrollBarId);
    if (slider == nullptr || slider->vertical != vertical) {
        return false;
    }
    const auto position = NewScrollPosition(code, m_form.ScrollPos(scrollBarId),
                                            SliderRangeFor(table, *slider), thumb);
    if (!position) {
        return false;
    }
    // Read before any write, so the shrink test compares against the partner's position as the
    // form showed it.
    const int partner =
        slider->partnerSliderId != 0 ? m_form.ScrollPos(slider->partnerSliderId) : 0;
    // A refused write ends the move: the operator was told it failed, so
    // nothing more of it reaches the camera afterwards.
    for (const SliderWrite& write : SliderMoveWrites(*slider, *position, partner, partialLimit)) {
        if (m_document.WriteParam(write.parameter, write.value) < 0) {
            break;
        }
        // Shown only after its write succeeded. When the partner shrink fails, the moved slider's
        // own write is never made.
        ShowParamValue(table, write.parameter, write.sliderId, write.textId, write.value);
    }
    return true;
}
