#pragma once

#include <QScrollArea>

class QVBoxLayout;

// A page's scrolling column over the page's own background: no frame, no sideways scrolling, the
// content as wide as the view, and the focus ring inside it once the keyboard reaches it.
class ScrollColumn final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScrollColumn)

public:
    // The column is inset by `margins`, its items `spacing` apart.
    explicit ScrollColumn(QMargins margins = {}, int spacing = 0, QWidget *parent = nullptr);

    [[nodiscard]] QVBoxLayout *column() const;

private:
    QVBoxLayout *m_column;
};
