#include "views/kit/ViewContext.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>

#include "services/MacHardwareCollector.h"

ViewContext::Machine ViewContext::Machine::production()
{
    HostReadings &host = MacHardwareCollector::defaultHost();
    return Machine {
        .cards = CardServices::host(host),
        .host = &host,
        .homeDirectory = QDir::homePath(),
        .openLink = [](const QUrl &url) { QDesktopServices::openUrl(url); },
        .quit = &Machine::quitApplication,
    };
}

void ViewContext::Machine::quitApplication()
{
    // exit() rather than quit(): a quit request can be refused by a window. The loop ends, main
    // returns 0 and the delegate's termination save runs on the way; no hard exit that would skip it.
    QCoreApplication::exit(0);
}
