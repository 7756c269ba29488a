#pragma once

#include <QTimer>
#include <QWidget>

// A small indeterminate progress indicator: a turning arc. Turns only while shown.
class Spinner final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Spinner)

public:
    // `diameter` is the drawn circle, centred in a square of `frame` pixels.
    Spinner(int diameter, int frame, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    int m_angle = 0;
    QTimer m_timer;
};
