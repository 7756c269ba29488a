#include "NotificationService.h"

// Placeholder until notifications land.
namespace NotificationService
{
void sendAlert(const QString &, const QString &, const QString &, bool)
{
}
} // namespace NotificationService
