#pragma once

#include <QPushButton>

// The filled button in the highlight colour that marks a view's main action.
class ProminentButton final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProminentButton)

public:
    enum ControlSize
    {
        Small,
        Regular,
        Large
    };

    explicit ProminentButton(const QString &text, ControlSize controlSize = Regular, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ControlSize m_controlSize;
};
