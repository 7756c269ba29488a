/*
 * Checks the metric bar: the pure function that turns a percentage into a width, and the widget
 * that slides from one value to the next and takes its colour from the value it shows. The widget
 * keeps a target, read with percent(), apart from the value on screen, read with shownPercent().
 * Tests that compare the shown value therefore finish the animation first, and the one that looks
 * at the slide reads it before that.
 */
#include "views/card/MetricBarView.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "support/ViewFixture.h"
#include "views/kit/Palette.h"

using namespace Qt::StringLiterals;

namespace
{
// Stands for a reading that is not a number.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct WidthCase
{
    const char *name;
    double percent;
    double width; // of a 200 wide region
};

void PrintTo(const WidthCase &row, std::ostream *out)
{
    *out << row.name;
}

class BarWidth : public testing::TestWithParam<WidthCase>
{
};

TEST_P(BarWidth, ClampedToTheRegion)
{
    // The width is the percentage of 200, held between 0 and 200: 50 gives 100, 150 would give 300
    // and is cut to 200, and -5 would give -10 and becomes 0.
    EXPECT_DOUBLE_EQ(MetricBarView::barWidth(GetParam().percent, 200), GetParam().width);
}

// NaN needs its own case, because comparisons with it are false and an ordinary clamp would pass
// it on.
INSTANTIATE_TEST_SUITE_P(MetricBarView,
                         BarWidth,
                         testing::Values(WidthCase { "Zero", 0, 0 },
                                         WidthCase { "Half", 50, 100 },
                                         WidthCase { "Full", 100, 200 },
                                         WidthCase { "Above", 150, 200 },
                                         WidthCase { "Negative", -5, 0 },
                                         WidthCase { "NaN", nan, 0 }),
                         [](const auto &info) { return std::string(info.param.name); });

class Bars : public ViewFixture
{
};

TEST_F(Bars, ColourAtTheEdgesAndAChangeEndsAtTheNewValue)
{
    MetricBarView bar(u"CPU"_s, 40, u"40.0%"_s);
    bar.resize(300, bar.sizeHint().height());
    bar.show();
    EXPECT_EQ(bar.shownColor(), Palette::blue());
    // Orange begins exactly at 80 and red exactly at 90, so each edge is tested from both sides.
    for (const auto &[percent, color] : { std::pair { 79.99, Palette::blue() },
                                          std::pair { 80.0, Palette::orange() },
                                          std::pair { 89.99, Palette::orange() },
                                          std::pair { 90.0, Palette::red() },
                                          std::pair { 150.0, Palette::red() },
                                          std::pair { -5.0, Palette::blue() },
                                          std::pair { 0.0, Palette::blue() } }) {
        bar.setValues(u"CPU"_s, percent, u"x"_s);
        // Jumps to the end of the slide. The shown value stays unclamped, 150 and -5 included;
        // only the drawn width is limited.
        bar.finishAnimation();
        EXPECT_EQ(bar.shownColor(), color) << percent;
        EXPECT_DOUBLE_EQ(bar.shownPercent(), percent) << percent;
    }

    // From 40 to 95: part of the way after some time, red at the end.
    bar.setValues(u"CPU"_s, 40, u"40.0%"_s);
    bar.finishAnimation();
    bar.setValues(u"RAM"_s, 95, u"95.0%"_s);
    EXPECT_EQ(bar.label(), u"RAM"_s);
    EXPECT_EQ(bar.detail(), u"95.0%"_s);
    EXPECT_DOUBLE_EQ(bar.percent(), 95);
    // The label, detail and target change at once, while the shown value has only begun to move
    // from 40 towards 95.
    EXPECT_LT(bar.shownPercent(), 95);
    bar.finishAnimation();
    EXPECT_DOUBLE_EQ(bar.shownPercent(), 95);
    EXPECT_EQ(bar.shownColor(), Palette::red());
    savePng(bar, u"metric-bar-95"_s);
}

TEST_F(Bars, TextsAreShownAsGiven)
{
    MetricBarView bar(u"<b>CPU</b>"_s, 1, u"1 < 2"_s);
    bar.setValues(u"<i>RAM</i>"_s, 2, u"<br>"_s);
    const QList<QLabel *> labels = bar.findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 2);
    // QLabel guesses the format by default and would render such tags as markup, so the labels
    // must be set to plain text.
    for (const QLabel *label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    EXPECT_EQ(bar.label(), u"<i>RAM</i>"_s);
}
} // namespace
