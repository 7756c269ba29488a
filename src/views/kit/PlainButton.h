#pragma once

#include <functional>

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QUrl>

class QBoxLayout;

// A borderless button whose whole rectangle is clickable, gaps included: its label is whatever
// widgets the caller puts into its layout, and those never take the mouse. Dims while pressed; shows the
// focus ring round its face.
class PlainButton : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlainButton)

public:
    explicit PlainButton(QWidget *parent = nullptr);

    [[nodiscard]] QBoxLayout *contentLayout() const;
    // The help text, shown as the tooltip and read as the button's name by screen readers.
    void setHelp(const QString &help);

    // An icon-only button: the symbol in a square frame of `frame` pixels (0: the symbol's own).
    [[nodiscard]] static PlainButton *symbol(const QString &symbolName,
                                             qreal pointSize,
                                             QFont::Weight weight,
                                             const QColor &color,
                                             const QString &help,
                                             int frame = 0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    QBoxLayout *m_layout;
};

// A plain button that opens an address with `open` (production: in the default browser).
class LinkButton final : public PlainButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkButton)

public:
    LinkButton(const QUrl &url, std::function<void(const QUrl &)> open, QWidget *parent = nullptr);

    [[nodiscard]] const QUrl &url() const;

private:
    QUrl m_url;
    std::function<void(const QUrl &)> m_open;
};
