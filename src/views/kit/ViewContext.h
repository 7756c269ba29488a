#pragma once

#include <functional>

#include <QString>
#include <QUrl>

#include "views/kit/CardServices.h"

class HostReadings;
class ServerStore;
class UIState;

// What every view is built with: the store and the UI state it shows, and what it asks of the
// machine it runs on. The delegate builds it and hands it to its windows; each page hands it on to
// the views it makes. Views keep a copy: the store, the UI state and the host outlive them all.
struct ViewContext
{
    // The machine's side. production() gives the real ones; tests give their own, so that no view
    // test reads the real home folder or sensors.
    struct Machine
    {
        CardServices cards = {};
        HostReadings *host = nullptr; // what the hardware sheet and the tour read; set in every context
        QString homeDirectory = {}; // holds the .ssh/config offered for import
        std::function<void(const QUrl &)> openLink = {};
        // Runs after Quit's save; production ends the event loop, so main returns 0.
        std::function<void()> quit = {};

        [[nodiscard]] static Machine production();
        // Asks the application to end normally with exit status 0; the delegate saves once more on the way.
        static void quitApplication();
    };

    ServerStore &store;
    UIState &ui;
    Machine machine;
};
