#include "SSHMetricsCollector.h"

// The local machine's collection: placeholder until the host layer lands.
namespace SSHMetricsCollector
{
ServerMetrics collectLocal(const Server &, const Options &)
{
    return ServerMetrics::offline(QStringLiteral("Not available"));
}
} // namespace SSHMetricsCollector
