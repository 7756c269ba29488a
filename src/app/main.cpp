#include <QApplication>
#include <QSessionManager>

#include "AppDelegate.h"
#include "TerminationSignals.h"
#include "services/NotificationService.h"

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Norvanta"_s);
    // The popover and the welcome window come and go; only a quit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // SIGTERM, SIGINT and the session manager's quit all end in one normal quit, which saves.
    TerminationSignals termination;
    // exit() rather than quit(): a quit request can be refused by a window, and the signal comes once.
    QObject::connect(&termination, &TerminationSignals::quitRequested, &app, [] { QCoreApplication::exit(0); });
    // Starting at login is not the session manager's to decide.
    const auto noRestart = [](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, noRestart);
    QObject::connect(&app, &QGuiApplication::saveStateRequest, noRestart);

    AppDelegate delegate(AppDelegate::Dependencies::production());
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    // Notifications still waiting to start are dropped once quitting begins.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { NotificationService::Launcher::shared().stop(); });
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
