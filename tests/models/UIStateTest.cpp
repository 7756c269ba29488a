/*
 * Checks the state kept for the user interface: its starting values, the reset of the form for a
 * new server, and the set of expanded servers. Changes are announced through Qt signals, which the
 * tests count with QSignalSpy.
 */
#include "models/UIState.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

TEST(UIState, StartsWithTheInitialValues)
{
    const UIState state;
    EXPECT_FALSE(state.showingAddServer() || state.showingSettings() || state.showingMacInfoSheet()
                 || state.showingOnboarding() || state.showingAllSensors());
    EXPECT_EQ(state.onboardingStep(), 0);
    EXPECT_EQ(state.addServerTab(), 0);
    EXPECT_FALSE(state.macInfo());
    EXPECT_EQ(state.newServerUser(), u"root"_s);
    // The port is kept as text, which is why the reset test can store abc in it.
    EXPECT_EQ(state.newServerPort(), u"22"_s);
    EXPECT_TRUE(state.newServerName().isEmpty() && state.newServerHost().isEmpty() && state.newServerKey().isEmpty());
    EXPECT_TRUE(state.newServerDocker());
    EXPECT_TRUE(state.expandedServers().isEmpty());
    EXPECT_FALSE(state.restartingContainerId());
    EXPECT_FALSE(state.draggedServerId());
}

TEST(UIState, ResetRestoresTheFormOnlyWithOneSignalPerField)
{
    UIState state;
    state.setShowingAddServer(true);
    state.setAddServerTab(1);
    state.setNewServerName(u"web"_s);
    state.setNewServerHost(u"10.0.0.2"_s);
    state.setNewServerUser(u"deploy"_s);
    state.setNewServerPort(u"abc"_s);
    state.setNewServerKey(u"~/.ssh/id"_s);
    state.setNewServerDocker(false);
    // Attached after the setters, so that it counts the signals of the reset alone.
    QSignalSpy changed(&state, &UIState::changed);

    state.resetAddServerForm();

    // One each for tab, name, host, user, port, key and docker, all moved off their initial values
    // above. showingAddServer is not part of the form and keeps its value.
    EXPECT_EQ(changed.count(), 7);
    EXPECT_TRUE(state.showingAddServer());
    EXPECT_EQ(state.addServerTab(), 0);
    EXPECT_EQ(state.newServerName(), QString());
    EXPECT_EQ(state.newServerHost(), QString());
    EXPECT_EQ(state.newServerUser(), u"root"_s);
    EXPECT_EQ(state.newServerPort(), u"22"_s);
    EXPECT_EQ(state.newServerKey(), QString());
    EXPECT_TRUE(state.newServerDocker());
}

TEST(UIState, ToggleExpandedTwiceRestoresTheSet)
{
    UIState state;
    const QUuid id = QUuid::createUuid();
    QSignalSpy expandedChanged(&state, &UIState::expandedServersChanged);
    state.toggleExpanded(id);
    EXPECT_TRUE(state.isExpanded(id));
    state.toggleExpanded(id);
    EXPECT_FALSE(state.isExpanded(id));
    EXPECT_TRUE(state.expandedServers().isEmpty());
    // One signal for adding the id and one for removing it.
    EXPECT_EQ(expandedChanged.count(), 2);
}
