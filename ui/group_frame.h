#pragma once

#include <QGroupBox>

// A group box drawn as Windows draws one: the frame's top edge runs through
// the middle of the caption, which sits on it at the left or centred.
class GroupFrame : public QGroupBox {
public:
    GroupFrame(const QString& title, bool centred, QWidget* parent);

    // Where the caption is drawn, in the box's coordinates.
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_centred;
};
