/*
 * Checks that every control text in every dialog template fits its control as laid out by
 * TemplateForm. Each text is measured line by line with its mnemonic ampersands removed, and the
 * widest line plus any indicator or button edges must fit the widget's width. Group frames are
 * checked by their caption rectangle instead, multi-line static texts also by their height, and
 * up-down controls and empty texts are skipped.
 */
#include "dialog_template.h"
#include "group_frame.h"
#include "template_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// What a control's text needs besides its own width.
int Extra(const QWidget* widget) {
    // The widget's own style gives the indicator size and spacing, so the check follows whichever
    // Qt style is in use.
    const QStyle* style = widget->style();
    if (qobject_cast<const QRadioButton*>(widget)) {
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget);
    }
    if (qobject_cast<const QCheckBox*>(widget)) {
        return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
    }
    if (qobject_cast<const QPushButton*>(widget)) {
        return 6; // the button's edges, as Windows leaves them
    }
    return 0;
}

QString Visible(QString text) {
    // A doubled "&&" is a literal ampersand: it is parked as \x01 so that removing the single
    // mnemonic markers spares it, then restored, so "Save && &Exit" is measured as "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Every text of every template fits its control: the advance of each line,
// with the indicator or button edges, within the width, and the lines of a
// static text within its height. Empty templates pass.
TEST(TemplateFitTest, NoControlTextIsClipped) {
    for (const DialogTemplate* dialog : AllDialogTemplates()) {
        TemplateForm form(*dialog);
        for (std::size_t i = 0; i < form.ControlCount(); ++i) {
            // The form's controls are assumed to be in the same order as the template's, since
            // index i is used for both.
            const ControlTemplate& control = dialog->controls[i];
            const QWidget* widget = form.ControlAt(i);
            const QFontMetrics metrics = widget->fontMetrics();
            const QString text = QString::fromUtf8(control.text);
            // An up-down control's text is not shown, so it is not measured.
            if (text.isEmpty() || control.kind == ControlKind::UpDown) {
                continue;
            }
            const QStringList lines = text.split(QLatin1Char('\n'));
            int widest = 0;
            for (const QString& line : lines) {
                widest = std::max(widest, metrics.horizontalAdvance(Visible(line)));
            }
            const std::string where = "template " + std::to_string(dialog->id) + " control " +
                                      std::to_string(i) + " (id " + std::to_string(control.id) +
                                      ") \"" + control.text + "\"";
            if (const auto* box = dynamic_cast<const GroupFrame*>(widget)) {
                // A group frame draws its caption along its top edge, so only the caption's left
                // and right ends are checked against the frame.
                const QRect caption = box->CaptionRect();
                EXPECT_GE(caption.left(), 0) << where;
                EXPECT_LE(caption.right(), widget->width() - 1) << where;
                continue;
            }
            EXPECT_LE(widest + Extra(widget), widget->width()) << where;
            if (qobject_cast<const QLabel*>(widget) && lines.size() > 1) {
                // Only static texts with line breaks are checked for height; single lines are
                // taken to fit any control height.
                EXPECT_LE(lines.size() * metrics.height(), widget->height()) << where;
            }
        }
    }
}

} // namespace
