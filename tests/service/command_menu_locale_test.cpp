// The command menu as a Japanese locale shows it. Runs with
// LANG=ja_JP.UTF-8 (and neither LC_ALL nor LC_MESSAGES), as CTest starts it.
#include "command_menu_dlg.h"
#include "group_frame.h"
#include "service_control_ids.h"
#include "template_form.h"
#include "template_language.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace CommandMenuId;

// What a button's text needs besides its own advance.
int Extra(const QWidget* widget) {
    // Radio buttons add the style's indicator width plus the gap between indicator and label. Push
    // buttons add a fixed 6 pixels. Any other widget, check boxes and labels included, adds
    // nothing, so only the bare text advance is compared for them.
    const QStyle* style = widget->style();
    if (qobject_cast<const QRadioButton*>(widget)) {
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget);
    }
    if (qobject_cast<const QPushButton*>(widget)) {
        return 6; // the button's edges
    }
    return 0;
}

// Controls of any other kind come back empty, and the loop below then checks only their position,
// not glyphs or size.
QString TextOf(const QWidget* widget) {
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) {
        return box->title();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    return {};
}

// Whether every character of `text` has a glyph in `font` or its fallbacks
// (glyph 0 is the missing-glyph box).
bool HasEveryGlyph(const QString& text, const QFont& font) {
    // The text goes into one line and is laid out there, so glyphRuns covers every character after
    // font fallback has been applied. A character found in any fallback font therefore gets a
    // nonzero glyph index.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end()) {
            return false;
        }
    }
    return true;
}

TEST(CommandMenuLocaleTest, JapaneseLocaleShowsTheJapaneseLabelsUnclipped) {
    // The test is skipped rather than failed when the process locale does not select Japanese, so
    // runs in other environments report it as skipped.
    if (SystemTemplateLanguage() != TemplateLanguage::Japanese) {
        GTEST_SKIP() << "needs LANG=ja_JP.UTF-8 without LC_ALL and LC_MESSAGES";
    }
    CCommandMenuDlg dialog;
    // The dialog is built and shown before anything is measured, so the geometry and fonts
    // compared below are those of the visible dialog.
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    const TemplateForm& form = dialog.Form();

    // These area and transfer labels are looked up by control id and are expected in half-width
    // katakana or kanji.
    EXPECT_EQ(form.Text(kAreaCommon), "ｺﾓﾝ");
    EXPECT_EQ(form.Text(kAllDataRead), "読み出し");
    EXPECT_EQ(form.Text(kAllDataWrite), "書き込み");
    // Labels are counted by their UTF-8 text so that they compare with the UTF-8 literals below.
    // Controls without text all count under the empty string.
    std::map<std::string, int> labels;
    for (std::size_t i = 0; i < form.ControlCount(); ++i) {
        ++labels[TextOf(form.ControlAt(i)).toStdString()];
    }
    EXPECT_EQ(labels["ｱﾄﾞﾚｽ"], 3); // both column heads and the page group
    EXPECT_EQ(labels["ﾃﾞｰﾀ"], 2);
    EXPECT_EQ(labels["ｴﾘｱ"], 1);
    EXPECT_EQ(labels["全ﾃﾞｰﾀ"], 1);
    EXPECT_EQ(labels["ﾓｰﾄﾞ"], 1);
    // No control of the form may still carry one of the English labels.
    for (const char* english :
         {"ADDRESS", "DATA", "AREA", "COMMON", "ALL DATA", "READ", "WRITE", "MODE"}) {
        EXPECT_EQ(labels.count(english), 0u) << english;
    }
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Command Menu"));
    // The behaviour is the same in either language.
    EXPECT_TRUE(form.IsChecked(kAreaTg));
    // The 32nd address box holds 0x1F, the last address of the initial page 00-1F.
    EXPECT_EQ(form.Text(AddressBox(31)), "1F");

    // The dialog's own rect starts at 0,0, while each control's geometry is in its parent's
    // coordinates.
    const QRect inside = dialog.rect();
    for (std::size_t i = 0; i < form.ControlCount(); ++i) {
        const QWidget* widget = form.ControlAt(i);
        const QString text = TextOf(widget);
        // Failures name the control by its index and its text, for example 5 "ﾃﾞｰﾀ".
        const std::string where = std::to_string(i) + " \"" + text.toStdString() + "\"";
        EXPECT_TRUE(inside.contains(widget->geometry())) << where;
        // A control without text has nothing to draw or to clip, so the glyph and size checks are
        // skipped for it.
        if (text.isEmpty()) {
            continue;
        }
        EXPECT_TRUE(HasEveryGlyph(text, widget->font())) << where;
        const QFontMetrics metrics = widget->fontMetrics();
        // Group frames place their caption themselves, so the check is that the caption rect fits
        // in the frame, not that the text advance fits in the frame's width.
        if (const auto* box = dynamic_cast<const GroupFrame*>(widget)) {
            EXPECT_TRUE(box->rect().contains(box->CaptionRect())) << where;
            continue;
        }
        // A push button whose text advances 40 pixels must be at least 46 pixels wide.
        EXPECT_LE(metrics.horizontalAdvance(text) + Extra(widget), widget->width()) << where;
        // Two pixels of slack are allowed: a font 16 pixels high passes in a control 14 pixels
        // high.
        EXPECT_LE(metrics.height(), widget->height() + 2) << where;
    }
}

} // namespace
