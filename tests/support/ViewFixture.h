#pragma once

#include <QString>

#include "models/Server.h"
#include "models/UIState.h"
#include "support/StoreFixture.h"
#include "support/TestMachine.h"
#include "views/kit/ViewContext.h"

class QAbstractButton;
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
    static void settleEvents()
    {
        TestSupport::flushEvents();
    }
    // Renders the widget and saves it as build/tests/png/<name>.png; returns the path.
    static QString savePng(QWidget &widget, const QString &name);

    // The ways a user flips a checkable control: a click, the Space key, and the Toggle and Press
    // actions that screen readers, switch access and voice control send over the accessibility bus.
    enum class Flip
    {
        Mouse,
        Space,
        AccessibleToggle,
        AccessiblePress
    };
    static constexpr Flip allFlips[] = { Flip::Mouse, Flip::Space, Flip::AccessibleToggle, Flip::AccessiblePress };
    [[nodiscard]] static const char *name(Flip way);
    // Flips the control that way and returns once it has acted (a press is a short animated click).
    static void flip(QAbstractButton *button, Flip way);

    // The views' context over `store` and the fixture's UI state, on the fixture's test machine; with
    // these card services, or this host, in place of the fake host's readings.
    [[nodiscard]] ViewContext context(ServerStore &store);
    [[nodiscard]] ViewContext context(ServerStore &store, CardServices cards);
    [[nodiscard]] ViewContext context(ServerStore &store, HostReadings &host);

    UIState ui;
    TestMachine testMachine;
};
