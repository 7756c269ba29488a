#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

// Widget tests run on the offscreen platform. CTest's test discovery runs the binary without the
// test environment and only lists the tests, so the platform is set here and no QApplication is
// built for a listing.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keeps any default data folder away from the real user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
