#include <QCoreApplication>

#include "services/ServerStore.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Norvanta"));
    ServerStore store;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &store, [&store] { store.save(); });
    return QCoreApplication::exec();
}
