#pragma once

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include "support/FakeHost.h"
#include "views/kit/ViewContext.h"

// What the views ask of the machine, all of it the test's own: a fake host, an empty home folder,
// links and quits that are only recorded, and card services that read the fake host and record the
// terminals they would open. Nothing of the real machine is read.
struct TestMachine
{
    FakeHost host;
    QTemporaryDir home;
    QList<QUrl> openedLinks;
    int quits = 0;
    QStringList terminals; // "ssh <server>", "docker <server> <container>"

    // Readings from `readings` (the fake host unless a test has its own).
    [[nodiscard]] ViewContext::Machine views();
    [[nodiscard]] ViewContext::Machine views(HostReadings &readings);
    [[nodiscard]] CardServices cards(HostReadings &readings);
};
