#pragma once

class CParamTable;
class PanelDocument;
class TemplateForm;

// The six sliders of the panel and their value texts. A slider moves only
// when the write of its new position succeeded; between a failed write and
// the next refresh it shows the last value that reached the camera.
//
// Kept apart from the view because its rules speak in the scroll codes of
// the rules library, which the widget layer also defines.
class PanelSliders {
public:
    PanelSliders(TemplateForm& form, PanelDocument& document);

    // Each slider's range: its parameter's converted minimum and maximum.
    void SetRanges(const CParamTable& table);

    // Sets slider `sliderId` to `position` and its text `textId` to the value
    // of parameter `index` at that position.
    void ShowParamValue(const CParamTable& table, int index, int sliderId, int textId,
                        int position);

    // Every slider and text at the parameter's stored value.
    void ShowStoredValues(const CParamTable& table);

    // A scroll notification of scroll bar `scrollBarId`: computes the new
    // position and writes it (a partial-scan slider first shrinks its partner
    // when start + width would pass `partialLimit`). False when the scroll bar
    // is no slider of that orientation or the code asks for nothing; true
    // when the writes were tried, whatever their results.
    bool OnScroll(const CParamTable& table, bool vertical, int code, int thumb, int scrollBarId,
                  int partialLimit);

private:
    TemplateForm& m_form;
    PanelDocument& m_document;
};
