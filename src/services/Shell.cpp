/*
 * Turns untrusted text into one single-quoted shell word and rejects names ssh would misread.
 */
#include "Shell.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Shell
{
QString quote(const QString &text)
{
    QString quoted = text;
    // Nothing can be escaped inside single quotes, so each one closes the word, adds \' and
    // reopens it.
    quoted.replace(u'\'', u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

bool isSafeSshName(const QString &name)
{
    if (name.startsWith(u'-'))
        return false;
    return std::none_of(
        name.cbegin(), name.cend(), [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

bool isSafeSshDestination(const QString &user, const QString &host)
{
    return isSafeSshName(user) && isSafeSshName(host);
}
} // namespace Shell
