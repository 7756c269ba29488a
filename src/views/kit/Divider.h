#pragma once

#include <QWidget>

// A one-pixel line across its parent, in the palette's separator tone, with `padding` pixels of room
// above and below it.
class Divider final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Divider)

public:
    explicit Divider(int padding = 0, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_padding;
};
