#pragma once

#include <QLineEdit>
#include <functional>

// Decides whether an edit takes a typed character: true to let it in.
// Typed characters are the printable ones, Backspace (8) and Enter (13);
// shortcuts (Ctrl+C and the like), Tab and Escape are not offered.
using CharFilter = std::function<bool(char32_t c)>;

// A template's edit box. Upper-case edits (ControlStyle::kUppercase) turn
// letters to capitals, typed, pasted or set by the program; an edit without
// automatic horizontal scrolling refuses what would not fit in its width; a
// character filter sees every typed character before the edit does.
class TemplateEdit : public QLineEdit {
public:
    TemplateEdit(unsigned style, QWidget* parent);

    void SetCharFilter(CharFilter filter) { m_filter = std::move(filter); }

    bool Uppercase() const { return m_uppercase; }

    // The text as the edit would hold it after a program set it.
    QString Converted(const QString& text) const;

    // Whether `text` fits in the box without scrolling.
    bool Fits(const QString& text) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool Accepts(const QString& typed) const;

    CharFilter m_filter;
    bool m_uppercase;
    bool m_autoScroll;
};
