#include "SSHConfigParser.h"

// Placeholder until the configuration reader lands.
namespace SSHConfigParser
{
QList<SSHConfigHost> parseUserConfig(const QString &)
{
    return {};
}
} // namespace SSHConfigParser
