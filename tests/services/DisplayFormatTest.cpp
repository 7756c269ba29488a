/*
 * Checks the text forms of numbers, temperatures and the server summary. Numbers must come out as
 * printf gives them in the C locale, and the locale test proves it by switching the process to a
 * decimal comma for one call. That test changes process-wide state, so it restores the locale and
 * the environment before its assertions.
 */
#include "services/DisplayFormat.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace
{
struct FixedCase
{
    const char *name;
    double value;
    int precision;
    QString expected;
};

class Fixed : public testing::TestWithParam<FixedCase>
{
};

// printf rounds the exact binary value, halves to even; QString::asprintf rounds halves up.
TEST_P(Fixed, FormatsAsPrintfInTheCLocale)
{
    EXPECT_EQ(DisplayFormat::fixed(GetParam().value, GetParam().precision), GetParam().expected);
}

// 42.5 and 43.5 are exact halves and go to the even neighbour, as 45.25 does to 45.2. The double
// nearest 0.15 lies slightly below it, hence 0.1. -0.4 rounds to zero but keeps its sign.
INSTANTIATE_TEST_SUITE_P(DisplayFormat,
                         Fixed,
                         testing::Values(FixedCase { "HalfToEvenDown", 42.5, 0, u"42"_s },
                                         FixedCase { "HalfToEvenUp", 43.5, 0, u"44"_s },
                                         FixedCase { "ExactQuarter", 45.25, 1, u"45.2"_s },
                                         FixedCase { "NotExactlyHalf", 0.15, 1, u"0.1"_s },
                                         FixedCase { "OneDecimal", 12.345, 1, u"12.3"_s },
                                         FixedCase { "NegativeZero", -0.4, 0, u"-0"_s },
                                         FixedCase { "Large", 1e15, 0, u"1000000000000000"_s },
                                         FixedCase { "NaN", std::numeric_limits<double>::quiet_NaN(), 1, u"nan"_s }),
                         [](const auto &info) { return std::string(info.param.name); });

// A locale with a decimal comma is compiled into a folder of the test's own, so none needs installing.
TEST(DisplayFormat, KeepsTheFullStopWhateverTheNumericLocale)
{
    QTemporaryDir folder;
    const QString compiled = folder.path() + u"/de_DE.UTF-8"_s;
    QProcess localedef;
    localedef.start(u"localedef"_s, { u"-i"_s, u"de_DE"_s, u"-f"_s, u"UTF-8"_s, compiled });
    // The compiled output decides, not the exit code. Skipping here leaves nothing to restore, as
    // the environment is still untouched.
    if (!localedef.waitForFinished(60000) || !QFileInfo::exists(compiled))
        GTEST_SKIP() << "localedef or the de_DE locale source (package locales) is missing";
    // qgetenv gives an empty value for an unset variable too, so presence is kept apart.
    const bool hadPath = qEnvironmentVariableIsSet("LOCPATH");
    const QByteArray previousPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", folder.path().toLocal8Bit());
    // A null argument asks without changing. The answer is copied at once, because a later
    // setlocale may overwrite it.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const bool comma = switched && std::localeconv()->decimal_point == std::string(",");
    const QString text = DisplayFormat::fixed(45.25, 1);
    std::setlocale(LC_NUMERIC, before.c_str());
    if (hadPath)
        qputenv("LOCPATH", previousPath);
    else
        qunsetenv("LOCPATH");
    // Without the comma in effect, the full stop below would prove nothing.
    ASSERT_TRUE(comma) << "the compiled locale did not take effect";
    EXPECT_EQ(text, u"45.2"_s);
}

TEST(DisplayFormat, DegreesAndServerStatus)
{
    // 36.5 is an exact half and goes to the even 36.
    EXPECT_EQ(DisplayFormat::degrees(36.5), u"36°C"_s);
    const auto server = [](bool enabled, std::optional<ServerMetrics> metrics) {
        return Server { .id = QUuid::createUuid(), .isEnabled = enabled, .metrics = metrics };
    };
    // Default metrics carry no error, so an enabled server with them counts as OK.
    const ServerMetrics ok;
    const ServerMetrics down = ServerMetrics::offline(u"down"_s);
    // Disabled servers are left out of both counts, and an enabled one without metrics counts as
    // off. With one OK out of two enabled, the text is 1/2 OK.
    EXPECT_EQ(DisplayFormat::serverStatus({}), u"0"_s);
    EXPECT_EQ(DisplayFormat::serverStatus({ server(false, ok) }), u"0"_s);
    EXPECT_EQ(DisplayFormat::serverStatus({ server(true, ok), server(true, ok), server(false, down) }), u"2 OK"_s);
    EXPECT_EQ(DisplayFormat::serverStatus({ server(true, down), server(true, std::nullopt) }), u"ALL OFF"_s);
    EXPECT_EQ(DisplayFormat::serverStatus({ server(true, ok), server(true, down) }), u"1/2 OK"_s);
}
} // namespace
