#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

// Core tests need an event loop for queued results but no display.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Keeps any default data folder away from the real user's.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
