/*
 * Holds the state of sheets, forms and lists in one QObject that views read and watch. A macro
 * generates the getter, setter and member of each property; the setter stores the value, then
 * emits the property's own signal and the general one. Views can follow a single property or all
 * of them through changed().
 */
#pragma once

#include <optional>

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include "MacHardwareInfo.h"

// Presentation state shared by the views; nothing in it is saved. GUI thread only.
// Every write emits the property's own signal and changed(), whether or not the value differs.
class UIState : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UIState)

public:
    explicit UIState(QObject *parent = nullptr);

// The value is stored before the signals go out, so directly connected slots already read the new
// one. With no equality check, a slot that sets the same property again without a condition would
// recurse endlessly. The expansion ends in the member declaration, which is why an initial value
// can follow each use, and it leaves the access private. A type with a top-level comma would be
// split into two macro arguments.
#define NORVANTA_UI_PROPERTY(Type, name, Setter)                                                                       \
public:                                                                                                                \
    [[nodiscard]] const Type &name() const                                                                             \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    void Setter(const Type &value)                                                                                     \
    {                                                                                                                  \
        m_##name = value;                                                                                              \
        Q_EMIT name##Changed();                                                                                        \
        Q_EMIT changed();                                                                                              \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    Type m_##name

    // The sheet flags are independent; setting one does not clear another.
    NORVANTA_UI_PROPERTY(bool, showingAddServer, setShowingAddServer) = false;
    NORVANTA_UI_PROPERTY(bool, showingSettings, setShowingSettings) = false;
    NORVANTA_UI_PROPERTY(bool, showingMacInfoSheet, setShowingMacInfoSheet) = false;
    NORVANTA_UI_PROPERTY(bool, showingOnboarding, setShowingOnboarding) = false;
    NORVANTA_UI_PROPERTY(int, onboardingStep, setOnboardingStep) = 0;
    // Empty until a snapshot is set; the property keeps its own copy.
    NORVANTA_UI_PROPERTY(std::optional<MacHardwareInfo>, macInfo, setMacInfo) = std::nullopt;
    NORVANTA_UI_PROPERTY(bool, showingAllSensors, setShowingAllSensors) = false;
    // The initial values of the form, from here to newServerDocker, are repeated in
    // resetAddServerForm, so change both together.
    NORVANTA_UI_PROPERTY(int, addServerTab, setAddServerTab) = 0;
    NORVANTA_UI_PROPERTY(QString, newServerName, setNewServerName);
    NORVANTA_UI_PROPERTY(QString, newServerHost, setNewServerHost);
    NORVANTA_UI_PROPERTY(QString, newServerUser, setNewServerUser) = QStringLiteral("root");
    // Kept as text, while Server::port is a number; nothing here checks or converts it.
    NORVANTA_UI_PROPERTY(QString, newServerPort, setNewServerPort) = QStringLiteral("22");
    NORVANTA_UI_PROPERTY(QString, newServerKey, setNewServerKey);
    NORVANTA_UI_PROPERTY(bool, newServerDocker, setNewServerDocker) = true;
    // Holds the ids of expanded servers only, so a server not in the set is collapsed. Ids leave
    // it only through toggleExpanded or a new set.
    NORVANTA_UI_PROPERTY(QSet<QUuid>, expandedServers, setExpandedServers);
    // Room for one id, so a second restart replaces the first.
    NORVANTA_UI_PROPERTY(std::optional<QString>, restartingContainerId, setRestartingContainerId) = std::nullopt;
    NORVANTA_UI_PROPERTY(std::optional<QUuid>, draggedServerId, setDraggedServerId) = std::nullopt;

#undef NORVANTA_UI_PROPERTY

public:
    // Back to the initial form values, one property at a time; the sheet flags stay.
    void resetAddServerForm();
    [[nodiscard]] bool isExpanded(const QUuid &serverId) const;
    // Works on a copy and stores it through the setter, since changing the member directly would
    // emit nothing.
    void toggleExpanded(const QUuid &serverId);

Q_SIGNALS:
    void changed();
    // Each property needs a signal here named after it plus "Changed"; the setter's emit does not
    // compile without it.
    void showingAddServerChanged();
    void showingSettingsChanged();
    void showingMacInfoSheetChanged();
    void showingOnboardingChanged();
    void onboardingStepChanged();
    void macInfoChanged();
    void showingAllSensorsChanged();
    void addServerTabChanged();
    void newServerNameChanged();
    void newServerHostChanged();
    void newServerUserChanged();
    void newServerPortChanged();
    void newServerKeyChanged();
    void newServerDockerChanged();
    void expandedServersChanged();
    void restartingContainerIdChanged();
    void draggedServerIdChanged();
};
