#pragma once

#include <gtest/gtest.h>

#include "support/SshdFixture.h"

// Tests against the private sshd. One server per test binary: started by the first suite that
// needs it, stopped when the binary ends. Without sshd the tests skip and say why.
class SshdTest : public testing::Test
{
protected:
    static SshdFixture &sshd()
    {
        static SshdFixture *fixture = [] {
            auto *created = new SshdFixture;
            testing::AddGlobalTestEnvironment(new Teardown(created));
            return created;
        }();
        return *fixture;
    }

    static void SetUpTestSuite()
    {
        if (!sshd().isRunning() && sshd().error().isEmpty())
            (void)sshd().start();
    }

    void SetUp() override
    {
        if (!sshd().isRunning())
            GTEST_SKIP() << sshd().error().toStdString();
    }

private:
    // Stops the shared server after the last test, while the Qt application still exists.
    class Teardown final : public testing::Environment
    {
    public:
        explicit Teardown(SshdFixture *fixture)
            : m_fixture(fixture)
        {
        }
        void TearDown() override
        {
            m_fixture->stop();
        }

    private:
        SshdFixture *m_fixture;
    };
};
