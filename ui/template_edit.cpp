/*
 * Gives a QLineEdit the behaviour of a template edit control. The style bits set the frame,
 * read-only state, alignment and shading. A StyleValidator applies upper-casing and the no-scroll
 * width limit to every change. Key and input-method events pass typed characters through an
 * optional per-character filter before QLineEdit sees them.
 */
#include "template_edit.h"

#include "dialog_template.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

namespace {

// Applies the edit's style to every change the user makes (typing, pasting,
// deleting): capitals for an upper-case edit, and no growth past the box's
// width for an edit that does not scroll.
class StyleValidator : public QValidator {
public:
    explicit StyleValidator(TemplateEdit* edit) : QValidator(edit), m_edit(edit) {}

    // Rewrites the input in place before checking it, so pasted text arrives already upper-case;
    // Invalid makes QLineEdit drop the whole change.
    State validate(QString& input, int&) const override {
        input = m_edit->Converted(input);
        return m_edit->Fits(input) ? Acceptable : Invalid;
    }

private:
    TemplateEdit* m_edit;
};

bool IsTypedCharacter(char32_t c) {
    // Backspace (8), Enter (13) and printable characters are tested against the filter; other
    // control characters always pass.
    return c == 8 || c == 13 || c >= 0x20;
}

} // namespace

TemplateEdit::TemplateEdit(unsigned style, QWidget* parent)
    : QLineEdit(parent), m_uppercase(style & ControlStyle::kUppercase),
      m_autoScroll(style & ControlStyle::kAutoHScroll) {
    setFrame(style & ControlStyle::kBorder);
    setReadOnly(style & ControlStyle::kReadOnly);
    setAlignment((style & ControlStyle::kRight    ? Qt::AlignRight
                  : style & ControlStyle::kCenter ? Qt::AlignHCenter
                                                  : Qt::AlignLeft) |
                 Qt::AlignVCenter);
    if (isReadOnly()) {
        // Windows greys the background of a read-only edit.
        QPalette shade = palette();
        shade.setColor(QPalette::Base, shade.color(QPalette::Window));
        setPalette(shade);
    }
    // The validator is only installed when one of its two rules applies.
    if (m_uppercase || !m_autoScroll) {
        setValidator(new StyleValidator(this));
    }
}

QString TemplateEdit::Converted(const QString& text) const {
    return m_uppercase ? text.toUpper() : text;
}

bool TemplateEdit::Fits(const QString& text) const {
    if (m_autoScroll) {
        return true;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    // QLineEdit keeps two pixels on each side of the text.
    const int room = contents.width() - margins.left() - margins.right() - 4;
    return fontMetrics().horizontalAdvance(text) <= room;
}

bool TemplateEdit::Accepts(const QString& typed) const {
    if (!m_filter) {
        return true;
    }
    for (char32_t c : typed.toUcs4()) {
        if (IsTypedCharacter(c) && !m_filter(c)) {
            return false;
        }
    }
    return true;
}

void TemplateEdit::keyPressEvent(QKeyEvent* event) {
    QString typed = event->text();
    // Backspace and Enter carry no useful text, so they are given the codes 8 and 13, which lets
    // the filter refuse them.
    if (event->key() == Qt::Key_Backspace) {
        typed = QString(QChar(8));
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        typed = QString(QChar(13));
    } else if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        // Ctrl and Alt combinations are shortcuts rather than typing, and they skip the filter.
        typed.clear();
    }
    if (!typed.isEmpty() && !Accepts(typed)) {
        // Accepting the refused key keeps it from reaching the dialog too, so a refused Enter does
        // not press the default button.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TemplateEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !Accepts(event->commitString())) {
        // An empty event ends any composition shown in the field, so the refused text does not
        // stay on screen uncommitted.
        QInputMethodEvent cleared;
        QLineEdit::inputMethodEvent(&cleared);
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}
