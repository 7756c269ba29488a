#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

// The dashboard's window under the tray icon: frameless, no taskbar entry, the size of its page (the
// dashboard's until it has one).
// A plain tool window rather than a Qt::Popup, so pages, menus and drags inside it keep working;
// its owner decides when it closes.
class PopoverWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PopoverWindow)

public:
    explicit PopoverWindow(QWidget *parent = nullptr);

    // Takes the page; the previous one is deleted.
    void setContent(QWidget *content);
    [[nodiscard]] QWidget *content() const;
    [[nodiscard]] bool isShown() const;
    void showRelativeTo(const QRect &anchor);

    // Below the anchor, centred on it, or above it when the screen has no room below; kept on screen.
    [[nodiscard]] static QPoint placement(const QRect &anchor, QSize size, const QRect &screen);

Q_SIGNALS:
    // Hidden by any means.
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_content;
    QRect m_anchor; // the icon it was last shown under
};
