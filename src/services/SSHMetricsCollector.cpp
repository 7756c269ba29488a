#include "SSHMetricsCollector.h"

// Placeholder until collection lands.
namespace SSHMetricsCollector
{
ServerMetrics collect(const Server &server, const Options &options)
{
    return server.isLocal ? collectLocal(server, options) : collectRemote(server, options);
}

ServerMetrics collectRemote(const Server &, const Options &)
{
    return ServerMetrics::offline(QStringLiteral("Not available"));
}

ServerMetrics parseMetrics(const QByteArray &, qint64)
{
    return ServerMetrics::offline(QStringLiteral("Not available"));
}

bool restartContainer(const Server &, const QString &, const Options &)
{
    return false;
}
} // namespace SSHMetricsCollector
