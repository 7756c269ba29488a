#pragma once

#include "views/kit/RoundedPanel.h"

class QVBoxLayout;

// The frame of the hardware sheet's and the tour's cards: a light rounded panel with a thin outline
// around a column (leading, spacing 10) inset `inset` on every side.
class HardwareCard final : public RoundedPanel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HardwareCard)

public:
    explicit HardwareCard(int inset, QWidget *parent = nullptr);

    [[nodiscard]] QVBoxLayout *column() const;

private:
    QVBoxLayout *m_column;
};
