/*
 * Turns symbol names into pictures drawn from an icon font. A table maps each name to a ligature,
 * a word that the font shapes into a single glyph. An icon carries the ligature, weight and colour
 * in its own engine, which draws on demand and keeps its pixmaps in Qt's application-wide cache;
 * the plain pixmap function draws directly, without that cache. Both end in paintSymbol, which
 * paints the glyph as an outline path. A name missing from the table gives an empty ligature and,
 * in the end, a blank picture.
 */
#include "views/kit/Symbols.h"

#include <algorithm>
#include <array>

#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

using namespace Qt::StringLiterals;

namespace
{
// Different names may share a ligature, as "macmini" and "macmini.fill" do, but a name has to be
// unique: the lookup stops at the first match. It does not depend on the order of the entries.
constexpr auto entries = std::to_array<Symbols::Entry>({
    { u"apple.logo", u"computer" },
    { u"arrow.clockwise", u"refresh" },
    { u"arrow.counterclockwise", u"replay" },
    { u"arrow.down", u"arrow_downward" },
    { u"arrow.right.circle.fill", u"arrow_circle_right" },
    { u"arrow.triangle.2.circlepath", u"sync" },
    { u"arrow.up", u"arrow_upward" },
    { u"checkmark", u"check" },
    { u"checkmark.circle.fill", u"check_circle" },
    { u"checkmark.seal.fill", u"verified" },
    { u"chevron.down", u"expand_more" },
    { u"chevron.down.circle.fill", u"arrow_circle_down" },
    { u"chevron.right", u"chevron_right" },
    { u"chevron.up", u"expand_less" },
    { u"chevron.up.circle.fill", u"arrow_circle_up" },
    { u"circle", u"radio_button_unchecked" },
    { u"clock", u"schedule" },
    { u"cpu", u"memory" },
    { u"cup.and.saucer.fill", u"local_cafe" },
    { u"desktopcomputer", u"desktop_windows" },
    { u"doc.text.magnifyingglass", u"find_in_page" },
    { u"exclamationmark.triangle.fill", u"warning" },
    { u"flame", u"whatshot" },
    { u"flame.fill", u"local_fire_department" },
    { u"gearshape", u"settings" },
    { u"globe", u"public" },
    { u"heart.circle.fill", u"volunteer_activism" },
    { u"heart.fill", u"favorite" },
    { u"info.circle", u"info_outline" },
    { u"internaldrive", u"sd_storage" },
    { u"line.3.horizontal", u"menu" },
    { u"macmini", u"computer" },
    { u"macmini.fill", u"computer" },
    { u"memorychip", u"developer_board" },
    { u"menubar.rectangle", u"web_asset" },
    { u"network", u"lan" },
    { u"pause.circle", u"pause_circle_outline" },
    { u"pin.fill", u"push_pin" },
    { u"play.circle", u"play_circle_outline" },
    { u"plus", u"add" },
    { u"sensor.tag.radiowaves.forward", u"sensors" },
    { u"server.rack", u"dns" },
    { u"shippingbox.fill", u"inventory_2" },
    { u"slash.circle.fill", u"block" },
    { u"sparkle", u"flare" },
    { u"sparkles", u"auto_awesome" },
    { u"square.grid.2x2", u"grid_view" },
    { u"terminal", u"terminal" },
    { u"terminal.fill", u"terminal" },
    { u"thermometer.medium", u"thermostat" },
    { u"trash", u"delete" },
    { u"waveform.path.ecg", u"monitor_heart" },
    { u"xmark.octagon.fill", u"dangerous" },
});

QString loadFontFamily()
{
    const int id = QFontDatabase::addApplicationFont(u":/fonts/MaterialIcons-Regular.ttf"_s);
    // If the font could not be added, the id is -1 and the family list is empty; the fallback name
    // can then still match a font installed on the system.
    return QFontDatabase::applicationFontFamilies(id).value(0, u"Material Icons"_s);
}

// The font has one weight; heavier weights are drawn by stroking the outline as well.
void paintSymbol(
    QPainter &painter, const QRectF &square, const QString &ligature, QFont::Weight weight, const QColor &color)
{
    // An unknown symbol name arrives here as an empty ligature and leaves the background
    // untouched.
    if (ligature.isEmpty() || square.isEmpty())
        return;
    const qreal size = std::min(square.width(), square.height());
    QPainterPath path;
    path.addText(QPointF(), Symbols::font(size), ligature);
    const QRectF bounds = path.boundingRect();
    // Text is laid out from its baseline, so the path is moved until the centre of its bounds
    // meets the centre of the square; the glyph's own shape is centred, not its line box.
    path.translate(square.center() - bounds.center());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, color);
    // Normal is 400, so DemiBold (600) gives 0.5; in a square of 20 pixels the pen is 20 * 0.06 *
    // 0.5 = 0.6 wide and adds 0.3 on either side of the outline. Weights below Normal come out
    // negative and draw like Normal.
    const qreal extra = (static_cast<int>(weight) - QFont::Normal) / qreal(QFont::Normal);
    if (extra > 0)
        painter.strokePath(path, QPen(color, size * 0.06 * extra, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

// Draws one symbol in one weight and colour at whatever size the icon is asked for. The ligature
// is looked up before the engine is made, so painting does not search the table.
class SymbolEngine final : public QIconEngine
{
public:
    SymbolEngine(QString ligature, qreal pointSize, QFont::Weight weight, QColor color)
        : m_ligature(std::move(ligature))
        , m_pointSize(pointSize)
        , m_weight(weight)
        , m_color(color)
    {
    }

    // Draws straight onto the given painter, past the cache. The disabled mode dims the colour to
    // 0.4 of its own alpha; the other modes, and on or off, look the same.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4f);
        paintSymbol(*painter, rect, m_ligature, m_weight, color);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Drawing a glyph outline costs far more than a lookup, and a dashboard asks for the same
        // few symbols hundreds of times.
        const QSize square = actualSize(size, mode, state);
        // The key has to hold whatever changes the pixels: ligature, side, weight, colour with its
        // alpha, and mode. The state is left out because painting ignores it, and the point size
        // because the requested size decides. A new drawing parameter must be added here, or
        // pixmaps drawn with other values would be returned.
        const QString cacheKey = u"NorvantaSymbol/"_s + m_ligature + u'/' + QString::number(square.width()) + u'/'
            + QString::number(static_cast<int>(m_weight)) + u'/' + QString::number(m_color.rgba64(), 16) + u'/'
            + QString::number(static_cast<int>(mode));
        QPixmap result;
        if (QPixmapCache::find(cacheKey, &result))
            return result;
        result = QPixmap(square);
        // A new pixmap has undefined contents, and the glyph covers only part of it.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(), square), mode, state);
        // The painter has to release the pixmap before the cache takes a copy that shares its
        // data.
        painter.end();
        QPixmapCache::insert(cacheKey, result);
        return result;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // The shorter side decides: a request for 24 by 16 gives 16 by 16.
        const int side = std::min(size.width(), size.height());
        return { side, side };
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // The point size serves just as the size the icon reports as its own, rounded to whole
        // pixels.
        const int side = qRound(m_pointSize);
        return { QSize(side, side) };
    }

    // QIcon calls this when it needs an engine of its own; the new one belongs to the caller.
    QIconEngine *clone() const override
    {
        return new SymbolEngine(m_ligature, m_pointSize, m_weight, m_color);
    }

    QString key() const override
    {
        return u"NorvantaSymbol"_s;
    }

private:
    QString m_ligature;
    qreal m_pointSize;
    QFont::Weight m_weight;
    QColor m_color;
};
} // namespace

namespace Symbols
{
// The span points at a constant with static lifetime, so callers may keep it.
std::span<const Entry> table()
{
    return entries;
}

// Compares whole names, case included, from the top of the table.
QString ligature(QStringView symbolName)
{
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry &entry) {
        return symbolName == QStringView(entry.symbolName);
    });
    return it == entries.end() ? QString() : QString::fromUtf16(it->ligature);
}

QFont font(qreal pixelSize, QFont::Weight weight)
{
    // The font is loaded at the first call and the family name kept for later ones. Needs a
    // QGuiApplication by then, as the font database does.
    static const QString family = loadFontFamily();
    QFont result(family);
    // QFont does not accept a pixel size of 0 or less, so a tiny size such as 0.3 becomes 1.
    result.setPixelSize(std::max(1, qRound(pixelSize)));
    result.setWeight(weight);
    // A missing glyph must not be drawn from another font as the ligature's letters.
    result.setStyleStrategy(QFont::NoFontMerging);
    return result;
}

QIcon image(const QString &symbolName, qreal pointSize, QFont::Weight weight, const QColor &color)
{
    // The icon takes ownership of the engine.
    return QIcon(new SymbolEngine(ligature(symbolName), pointSize, weight, color));
}

// The size is in the pixmap's own pixels, with no device pixel ratio applied, and every call draws
// anew.
QPixmap pixmap(const QString &symbolName, int size, QFont::Weight weight, const QColor &color)
{
    QPixmap result(size, size);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paintSymbol(painter, QRectF(0, 0, size, size), ligature(symbolName), weight, color);
    return result;
}
} // namespace Symbols
