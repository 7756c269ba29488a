#pragma once

#include <QString>

// Desktop notifications, at most one per key every 300 seconds. Returns at once; failures are silent.
namespace NotificationService
{
void sendAlert(const QString &title, const QString &message, const QString &key, bool withSound = true);
} // namespace NotificationService
