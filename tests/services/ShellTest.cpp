/*
 * Checks the two helpers that stand between user text and a command line: quote() is tried on a
 * real /bin/sh, and isSafeSshName() on names that ssh could take for options.
 */
#include "services/Shell.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

TEST(Shell, QuotedTextComesBackUnchangedFromTheShell)
{
    for (const QString &text :
         { u""_s, u"plain"_s, u"it's"_s, u"a b  c"_s, u"$(touch x); `id` \"q\" \\ *"_s, u"''"_s, u"new\nline"_s }) {
        QProcess shell;
        // printf %s adds no newline, so output and text must match exactly. Unquoted, "a b  c"
        // would be three words and come back as "abc".
        shell.start(u"/bin/sh"_s, { u"-c"_s, u"printf %s " + Shell::quote(text) });
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), text);
    }
}

TEST(Shell, SshNamesThatCouldBeReadAsOptionsAreRefused)
{
    EXPECT_TRUE(Shell::isSafeSshName(u"deploy"_s));
    EXPECT_TRUE(Shell::isSafeSshName(u"web-1.example.com"_s));
    EXPECT_TRUE(Shell::isSafeSshName(u"fe80::1%eth0"_s));
    EXPECT_FALSE(Shell::isSafeSshName(u"-oProxyCommand=touch /tmp/x"_s));
    EXPECT_FALSE(Shell::isSafeSshName(u"-p"_s));
    EXPECT_FALSE(Shell::isSafeSshName(u"web 1"_s));
    EXPECT_FALSE(Shell::isSafeSshName(u"web\t"_s));
    EXPECT_FALSE(Shell::isSafeSshName(u"web\n-oX"_s));
    EXPECT_FALSE(Shell::isSafeSshName(u"a\x01"_s));
}
