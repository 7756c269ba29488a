/*
 * Breaks a text into a limited number of lines and cuts the last one short. shownText() does this
 * both for the text on screen and for the height reported to layouts, so the two agree at the same
 * width and font. The whole text is kept apart from QLabel's own, which fit() rewrites after a new
 * text, a resize or a font change.
 */
#include "views/kit/LineLimitedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace
{
// The text's own line breaks as the text layout knows them.
QString withLineSeparators(QString text)
{
    // The pair goes first: replaced one by one, its two characters would make two breaks and an
    // extra empty line.
    text.replace(u"\r\n"_s, QString(QChar::LineSeparator));
    text.replace(u'\r', QChar::LineSeparator);
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

QString withoutTrailingBreak(QString line)
{
    // A laid-out line's range includes the break and spaces that end it; left in, the break would
    // add to the line feed that joins the lines.
    while (!line.isEmpty() && (line.back() == QChar::LineSeparator || line.back().isSpace()))
        line.chop(1);
    return line;
}

// The lines shown for `text` at `width` pixels in `font`, joined by line feeds.
QString shownText(const QString &text, const QFont &font, int width, int maximumLines)
{
    const QString separated = withLineSeparators(text);
    QTextLayout layout(separated, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0, width));
        // With a limit of 3, two lines are added as laid out and the third pass takes all that
        // remains. With a limit of 1 the first pass does so.
        if (lines.size() == maximumLines - 1) {
            // The last line takes the rest of the text, cut short with an ellipsis when it is wider.
            QString rest = separated.mid(line.textStart());
            // The rest must stay on one line, so its own breaks become spaces.
            rest.replace(QChar::LineSeparator, u' ');
            lines.append(QFontMetrics(font).elidedText(rest.trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(withoutTrailingBreak(separated.mid(line.textStart(), line.textLength())));
    }
    layout.endLayout();
    return lines.join(u'\n');
}
} // namespace

LineLimitedLabel::LineLimitedLabel(int maximumLines, QWidget *parent)
    : QLabel(parent)
    , m_maximumLines(std::max(1, maximumLines))
{
    setTextFormat(Qt::PlainText);
    // The breaks come from shownText(); wrapping by QLabel could break the lines again.
    setWordWrap(false);
}

void LineLimitedLabel::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    // Drops the kept height, which belonged to the old text.
    m_measuredWidth = -1;
    setAccessibleName(text);
    fit();
    updateGeometry();
}

const QString &LineLimitedLabel::fullText() const
{
    return m_fullText;
}

QSize LineLimitedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(withLineSeparators(m_fullText)) + 1;
    // The height is asked for this same full width, margins included. The call also replaces the
    // width and height kept by heightForWidth().
    return QSize(width + margins.left() + margins.right(), heightForWidth(width + margins.left() + margins.right()));
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // One line is the least height, whatever the limit.
    return QSize(0, fontMetrics().height() + margins.top() + margins.bottom());
}

bool LineLimitedLabel::hasHeightForWidth() const
{
    return true;
}

int LineLimitedLabel::heightForWidth(int width) const
{
    // Only the last width is kept, so alternating between two widths lays out the text each time.
    if (width == m_measuredWidth)
        return m_measuredHeight;
    const QMargins margins = contentsMargins();
    const QString shown = shownText(m_fullText, font(), width - margins.left() - margins.right(), m_maximumLines);
    // An empty text has no line feed and still counts as one line.
    const int lines = int(shown.count(u'\n')) + 1;
    m_measuredWidth = width;
    // The first line takes the font's height, each further one the line spacing: with 16 and 18,
    // three lines take 16 + 2 * 18 = 52, plus margins.
    m_measuredHeight =
        fontMetrics().height() + (lines - 1) * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
    return m_measuredHeight;
}

void LineLimitedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void LineLimitedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_measuredWidth = -1;
        fit();
    }
}

void LineLimitedLabel::fit()
{
    const QString shown = shownText(m_fullText, font(), contentsRect().width(), m_maximumLines);
    // Setting an unchanged text again would ask for a needless layout pass.
    if (shown != text())
        QLabel::setText(shown);
}
