#pragma once

#include <QPushButton>

class QBoxLayout;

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
    // A button whose label is a row of widgets, as a plain button's: the row's margins are the
    // padding (the size's until the caller sets others), its widgets never take the mouse, and the
    // button is at least as large as the row.
    explicit ProminentButton(ControlSize controlSize, QWidget *parent = nullptr);

    // The row of a button made without a text; null for one with a text.
    [[nodiscard]] QBoxLayout *contentLayout() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    ControlSize m_controlSize;
    QBoxLayout *m_layout = nullptr;
};
