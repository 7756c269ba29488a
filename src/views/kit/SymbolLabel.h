#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

// A symbol image at a font size, as the views name it ("the symbol plus, 12 semibold, blue").
class SymbolLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SymbolLabel)

public:
    SymbolLabel(const QString &symbolName,
                qreal pointSize,
                QFont::Weight weight,
                const QColor &color,
                QWidget *parent = nullptr);

    void setSymbol(const QString &symbolName, qreal pointSize, QFont::Weight weight, const QColor &color);
    [[nodiscard]] const QString &symbolName() const;
    [[nodiscard]] QColor color() const;

    // The square a symbol of that font size takes.
    [[nodiscard]] static int side(qreal pointSize);

private:
    QString m_symbolName;
    qreal m_pointSize = 0;
    QFont::Weight m_weight = QFont::Normal;
    QColor m_color;
};
