/*
 * Gives a plain button its chip face: a filled row panel placed in the button's content layout.
 */
#include "views/kit/ChipButton.h"

#include <QHBoxLayout>

ChipButton::ChipButton(const QColor &fill, qreal radius, QMargins padding, int spacing, QWidget *parent)
    : PlainButton(parent)
    , m_face(wear(this, fill, radius, padding, spacing))
{
}

RoundedPanel *ChipButton::chip() const
{
    return m_face.panel;
}

QHBoxLayout *ChipButton::row() const
{
    return m_face.layout;
}

FilledPanel<QHBoxLayout> ChipButton::wear(
    PlainButton *button, const QColor &fill, qreal radius, QMargins padding, int spacing)
{
    // The result holds plain pointers to the panel and its row, which stay usable only while the
    // button keeps them.
    const FilledPanel<QHBoxLayout> face = RoundedPanels::row(fill, radius, padding, spacing);
    button->contentLayout()->addWidget(face.panel);
    return face;
}
