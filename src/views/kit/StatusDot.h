#pragma once

#include <QColor>
#include <QWidget>

// A filled circle of a fixed diameter.
class StatusDot final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusDot)

public:
    explicit StatusDot(int diameter, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    [[nodiscard]] QColor color() const;
    // What the colour stands for, as screen readers say it: they see no colour.
    void setName(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
