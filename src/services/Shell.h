#pragma once

#include <QString>

namespace Shell
{
// One word for a POSIX shell, whatever the text holds: 'it'\''s' for it's, '' for empty.
[[nodiscard]] QString quote(const QString &text);

// Whether a user or host name may be handed to ssh: ssh reads a leading "-" as an option (and
// "-oProxyCommand=..." would run a command), and blanks or control characters are never valid there.
[[nodiscard]] bool isSafeSshName(const QString &name);
// Both halves of user@host pass isSafeSshName.
[[nodiscard]] bool isSafeSshDestination(const QString &user, const QString &host);
} // namespace Shell
