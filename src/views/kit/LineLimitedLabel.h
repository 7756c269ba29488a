#pragma once

#include <QLabel>

// A text that wraps at word boundaries onto at most `maximumLines` lines; a text that needs more
// ends its last line in an ellipsis (the text's own line breaks count; the last line takes the rest).
// Screen readers read the whole text.
class LineLimitedLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineLimitedLabel)

public:
    explicit LineLimitedLabel(int maximumLines, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    [[nodiscard]] const QString &fullText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // QLabel ties height-for-width to its own word wrap, which this label does not use.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();

    QString m_fullText;
    int m_maximumLines;
    // Layouts ask for the height at one width again and again; laying out the text costs more.
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};
