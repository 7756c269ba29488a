#pragma once

#include <QColor>
#include <QMargins>

#include "views/kit/PlainButton.h"
#include "views/kit/RoundedPanel.h"

class QHBoxLayout;

// A plain button whose face is a chip: a filled rounded panel holding a row, the whole of the
// button, so the focus ring follows the chip's rounded shape. The badges, toggles, presets and
// full-width rows the views click.
class ChipButton : public PlainButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChipButton)

public:
    // The row is inset by `padding`, its items `spacing` apart (-1: the style's).
    ChipButton(const QColor &fill, qreal radius, QMargins padding, int spacing = -1, QWidget *parent = nullptr);

    [[nodiscard]] RoundedPanel *chip() const;
    [[nodiscard]] QHBoxLayout *row() const;

    // The same face for a plain button of another kind (a link).
    static FilledPanel<QHBoxLayout> wear(
        PlainButton *button, const QColor &fill, qreal radius, QMargins padding, int spacing = -1);

private:
    FilledPanel<QHBoxLayout> m_face;
};
