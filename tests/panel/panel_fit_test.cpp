#include "group_frame.h"
#include "model_test_names.h"
#include "panel_ids.h"
#include "panel_view_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

using namespace PanelId;

// What a control's text needs besides its own advance.
int Extra(const QWidget* widget) {
    const QStyle* style = widget->style();
    if (qobject_cast<const QRadioButton*>(widget)) {
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget);
    }
    if (qobject_cast<const QPushButton*>(widget)) {
        return 6; // the button's edges, as Windows leaves them
    }
    return 0;
}

// The room a label gives its text: inside its frame, less the indent.
int Room(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->contentsRect().width() - std::max(0, label->indent());
    }
    return widget->width();
}

class PanelFit : public PanelView, public testing::WithParamInterface<int> {
protected:
    // Every visible control's text as the panel shows it now fits its control.
    void ExpectNothingClipped(const std::string& when) {
        for (std::size_t i = 0; i < Form().ControlCount(); ++i) {
            const QWidget* widget = Form().ControlAt(i);
            if (!widget->isVisible()) {
                continue;
            }
            const std::string where = when + ", control " + std::to_string(i) + " (id " +
                                      std::to_string(Form().Template().controls[i].id) + ")";
            if (const auto* box = dynamic_cast<const GroupFrame*>(widget)) {
                const QRect caption = box->CaptionRect();
                EXPECT_GE(caption.left(), 0) << where;
                EXPECT_LE(caption.right(), widget->width() - 1) << where;
                continue;
            }
            const int id = Form().Template().controls[i].id;
            const std::string text =
                id == -1 ? Form().Template().controls[i].text : Form().Text(id);
            if (text.empty()) {
                continue;
            }
            const int advance =
                widget->fontMetrics().horizontalAdvance(QString::fromStdString(text));
            EXPECT_LE(advance + Extra(widget), Room(widget)) << where << " \"" << text << "\"";
        }
    }

    // Every slider's parameter at its maximum: the widest gain and width
    // figures and the slowest shutter time.
    void ShowMaximumValues() {
        for (int index : {Param::Gain, Param::BlackLevel, Param::ProgrammableShutter,
                          Param::PartialStart, Param::PartialWidth}) {
            theCamera.SetValue(index, theCamera.GetMaximum(index, true), false);
        }
        document.RefreshAllViews();
    }
};

// The fixed shutter labels change per model, and so do the value texts.
TEST_P(PanelFit, NoVisibleTextIsClipped) {
    const int model = GetParam();
    Open(model, false);
    ExpectNothingClipped("model " + std::to_string(model) + " after initial update");
    ShowMaximumValues();
    ExpectNothingClipped("model " + std::to_string(model) + " at the maximum values");
}

INSTANTIATE_TEST_SUITE_P(Models, PanelFit, testing::Range(0, kModelCount),
                         testnames::ModelCaseName);

} // namespace
