/*
 * Checks that the symbol table and the embedded icon font fit together: each table name is laid
 * out as text and must come out as a single glyph that leaves ink. Further tests cover image
 * sizes, names the table lacks and the weight of the strokes.
 */
#include "views/kit/Symbols.h"

#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace
{
// Counts pixels that are not fully transparent, so faint smoothed edges count too and the colour
// plays no part.
int inkedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

// A name whose ligature the font lacks would draw as its letters, or as nothing.
TEST(Symbols, EveryNameIsOneGlyphOfTheEmbeddedFont)
{
    for (const Symbols::Entry &entry : Symbols::table()) {
        const QString name = QString::fromUtf16(entry.symbolName);
        QTextLayout layout(Symbols::ligature(name), Symbols::font(24));
        // A QTextLayout has glyph runs only after a line was created between beginLayout and
        // endLayout.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            EXPECT_EQ(run.rawFont().familyName(), u"Material Icons"_s) << name.toStdString();
            glyphs += run.glyphIndexes().size();
        }
        EXPECT_EQ(glyphs, 1) << name.toStdString();
        EXPECT_GT(inkedPixels(Symbols::pixmap(name, 24, QFont::Normal, Qt::black).toImage()), 0) << name.toStdString();
    }
}

TEST(Symbols, ImagesAreSquareAtEverySizeAndUnknownNamesBlank)
{
    const QIcon icon = Symbols::image(u"exclamationmark.triangle.fill"_s, 12, QFont::DemiBold, Qt::white);
    EXPECT_EQ(icon.actualSize(QSize(22, 22)), QSize(22, 22));
    // The shorter side decides: 48 by 32 gives a 32 by 32 image.
    EXPECT_EQ(icon.pixmap(QSize(48, 32)).size(), QSize(32, 32));
    EXPECT_GT(inkedPixels(icon.pixmap(QSize(22, 22)).toImage()), 0);
    EXPECT_TRUE(Symbols::ligature(u"no.such.symbol").isEmpty());
    EXPECT_EQ(inkedPixels(Symbols::pixmap(u"no.such.symbol"_s, 22, QFont::Normal, Qt::black).toImage()), 0);
}

TEST(Symbols, SemiboldDrawsHeavierThanRegular)
{
    const QString name = u"cpu"_s;
    EXPECT_GT(inkedPixels(Symbols::pixmap(name, 32, QFont::DemiBold, Qt::black).toImage()),
              inkedPixels(Symbols::pixmap(name, 32, QFont::Normal, Qt::black).toImage()));
}
} // namespace
