#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

#include "models/ContainerInfo.h"
#include "models/Server.h"
#include "views/kit/KeyedChildren.h"
#include "views/kit/ViewContext.h"

class ElidedLabel;
class PlainButton;
class QVBoxLayout;
class ServerStore;
class Spinner;
class StatusDot;
class SymbolLabel;
class UIState;

// The containers of one server inside its card, one row each, keyed by container id: state dot,
// name and image, status, a shell button and a restart button. One restart runs at a time across
// every card, marked by UIState::restartingContainerId. Its card syncs it.
class ContainerListView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContainerListView)

public:
    // One row's widgets, for the card's sync and for tests.
    struct Row
    {
        QWidget *panel = nullptr;
        StatusDot *dot = nullptr;
        ElidedLabel *name = nullptr;
        ElidedLabel *image = nullptr;
        ElidedLabel *status = nullptr;
        PlainButton *shell = nullptr;
        SymbolLabel *shellSymbol = nullptr;
        PlainButton *restart = nullptr;
        SymbolLabel *restartSymbol = nullptr;
        Spinner *restartSpinner = nullptr;
    };

    ContainerListView(const Server &server,
                      const QList<ContainerInfo> &containers,
                      const ViewContext &context,
                      QWidget *parent = nullptr);

    // Shows these containers, and the restart mark of the UI state, at once.
    void setContainers(const Server &server, const QList<ContainerInfo> &containers);
    // The containers last handed over, with the restart mark as it is now.
    void sync();

    // The rows in the order shown.
    [[nodiscard]] QList<Row> rows() const;

private:
    Row makeRow();
    void syncRow(const Row &row, const ContainerInfo &container);
    // Marks the container, runs the restart (which refreshes the server after a success) and
    // clears the mark when it ends, also when this list is gone by then. Does nothing while any
    // container is marked.
    void restart(const QString &containerId);

    Server m_server;
    QList<ContainerInfo> m_containers;
    ServerStore &m_store;
    UIState &m_ui;
    ViewContext m_context;
    QVBoxLayout *m_layout;
    KeyedChildren<QString, Row> m_rows;
};
