#pragma once

#include <QString>

#include "models/Server.h"
#include "models/UIState.h"
#include "support/StoreFixture.h"

class QWidget;

// A store over a temporary folder with fake collector and restarter, a UI state, and what view
// tests need to build servers and look at what they drew. Runs on the offscreen platform.
class ViewFixture : public StoreFixture
{
protected:
    void TearDown() override;

    // A settled store (the first refresh has run) holding exactly these servers.
    ServerStore &storeWith(const QList<Server> &servers);

    // Runs every pending sync and deferred deletion, and lays out what is shown.
    static void settleEvents();
    // Renders the widget and saves it as build/tests/png/<name>.png; returns the path.
    static QString savePng(QWidget &widget, const QString &name);

    [[nodiscard]] static Server remoteServer(const QString &name, const QString &host = QStringLiteral("203.0.113.10"));
    [[nodiscard]] static Server localServer(const QString &name = QStringLiteral("test-box"));
    // A healthy sample: CPU 12 %, 4 of 16 GB memory, 40 of 100 GB disk, 19 ms, no containers.
    [[nodiscard]] static ServerMetrics healthySample();
    [[nodiscard]] static ContainerInfo container(const QString &id, const QString &name, const QString &state);

    UIState ui;
};
