#pragma once

#include <functional>

#include <QWidget>

// A page shown in place of the dashboard inside the popover window (or over another page): a fixed
// size, and Escape runs the page's own dismiss action.
class SheetPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetPage)

public:
    SheetPage(QSize size, QWidget *parent = nullptr);

protected:
    // What Escape does; unset, Escape does nothing.
    void setEscapeAction(std::function<void()> action);

private:
    std::function<void()> m_escape;
};
