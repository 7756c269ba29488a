#include "views/card/ContainerListView.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "models/UIState.h"
#include "services/ServerStore.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Fonts.h"
#include "views/kit/Labels.h"
#include "views/kit/Palette.h"
#include "views/kit/PlainButton.h"
#include "views/kit/RoundedPanel.h"
#include "views/kit/Spinner.h"
#include "views/kit/StatusDot.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/ViewSync.h"

using namespace Qt::StringLiterals;

namespace
{
constexpr int buttonFrame = 20;
} // namespace

ContainerListView::ContainerListView(const Server &server,
                                     const QList<ContainerInfo> &containers,
                                     ServerStore &store,
                                     UIState &ui,
                                     CardServices services,
                                     QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_ui(ui)
    , m_services(std::move(services))
    , m_sync(new ViewSync(
          store, ui, [this] { sync(); }, this))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"ContainerListView"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    setContainers(server, containers);
}

void ContainerListView::setContainers(const Server &server, const QList<ContainerInfo> &containers)
{
    m_server = server;
    m_containers = containers;
    // The card hands the rows over in its own sync, after the change that also scheduled this
    // list's: syncing through the schedule runs the rows once for that change, not twice.
    m_sync->schedule();
    m_sync->flush();
}

ContainerListView::Row ContainerListView::makeRow()
{
    Row row;
    auto *panel = new RoundedPanel;
    panel->setFill(Palette::withOpacity(Palette::primary(), 0.03));
    panel->setRadius(4);
    row.panel = panel;
    auto *line = new QHBoxLayout(panel);
    line->setContentsMargins(6, 3, 6, 3);
    line->setSpacing(8);

    row.dot = new StatusDot(7);
    line->addWidget(row.dot, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    row.name = Labels::oneLine(Fonts::system(11, QFont::DemiBold), Palette::primary());
    row.image = Labels::oneLine(Fonts::system(9), Palette::secondary());
    row.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row.image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    texts->addWidget(row.name);
    texts->addWidget(row.image);
    line->addLayout(texts, 1);

    row.status = Labels::oneLine(Fonts::system(9), Palette::secondary());
    line->addWidget(row.status, 0, Qt::AlignVCenter);

    row.shell = PlainButton::symbol(u"terminal"_s, 11, QFont::Medium, Palette::blue(), QString(), buttonFrame);
    row.shellSymbol = row.shell->findChild<SymbolLabel *>();
    line->addWidget(row.shell, 0, Qt::AlignVCenter);

    row.restart = new PlainButton;
    row.restart->setFixedSize(buttonFrame, buttonFrame);
    row.restart->setHelp(u"Restart container"_s);
    row.restartSymbol = new SymbolLabel(u"arrow.clockwise"_s, 10, QFont::Normal, Palette::primary());
    // The small indicator at 0.6, as on the dashboard's refresh button; the frame does not scale it.
    row.restartSpinner = new Spinner(10, buttonFrame);
    row.restart->contentLayout()->addWidget(row.restartSymbol, 0, Qt::AlignCenter);
    row.restart->contentLayout()->addWidget(row.restartSpinner, 0, Qt::AlignCenter);
    line->addWidget(row.restart, 0, Qt::AlignVCenter);
    return row;
}

void ContainerListView::syncRow(const Row &row, const ContainerInfo &container)
{
    const bool running = container.isRunning();
    row.dot->setColor(running ? Palette::green() : Palette::red());
    row.dot->setName(running ? u"Running"_s : u"Stopped"_s);
    row.name->setFullText(container.name);
    row.image->setFullText(container.image);
    row.status->setFullText(container.status);

    row.shellSymbol->setSymbol(
        u"terminal"_s, 11, QFont::Medium, running ? Palette::blue() : Palette::withOpacity(Palette::secondary(), 0.3));
    row.shell->setEnabled(running);
    row.shell->setHelp(running ? u"Enter container shell (docker exec)"_s : u"Container is stopped"_s);

    const std::optional<QString> &restarting = m_ui.restartingContainerId();
    const bool thisOne = restarting && *restarting == container.id;
    row.restartSymbol->setVisible(!thisOne);
    row.restartSpinner->setVisible(thisOne);
    row.restart->setEnabled(!restarting.has_value());
}

void ContainerListView::sync()
{
    QHash<QString, Row> kept;
    QList<QString> order;
    for (const ContainerInfo &container : std::as_const(m_containers)) {
        // Two containers with one id would share a row; the first one has it.
        if (kept.contains(container.id))
            continue;
        Row row;
        if (auto found = m_rows.find(container.id); found != m_rows.end()) {
            row = *found;
            m_rows.erase(found);
        } else {
            row = makeRow();
            const QString id = container.id;
            connect(row.shell, &QAbstractButton::clicked, this, [this, id] {
                for (const ContainerInfo &shown : std::as_const(m_containers)) {
                    if (shown.id == id) {
                        if (m_services.openDockerContainer)
                            m_services.openDockerContainer(m_server, shown);
                        return;
                    }
                }
            });
            connect(row.restart, &QAbstractButton::clicked, this, [this, id] { restart(id); });
        }
        syncRow(row, container);
        kept.insert(container.id, row);
        order.append(container.id);
    }
    for (const Row &gone : std::as_const(m_rows))
        delete gone.panel;
    m_rows = kept;
    if (order != m_order) {
        for (const QString &id : std::as_const(order))
            m_layout->removeWidget(m_rows.value(id).panel);
        for (const QString &id : std::as_const(order))
            m_layout->addWidget(m_rows.value(id).panel);
        m_order = order;
    }
}

QList<ContainerListView::Row> ContainerListView::rows() const
{
    QList<Row> result;
    for (const QString &id : m_order)
        result.append(m_rows.value(id));
    return result;
}

void ContainerListView::restart(const QString &containerId)
{
    // One restart at a time: a click that reaches here before the next sync disables the buttons
    // would start a second one, and the first to end would clear the mark while it runs.
    if (m_ui.restartingContainerId())
        return;
    // The watcher belongs to the UI state, not to this list: the card may be deleted before the
    // restart ends (its server removed), and the mark must still be cleared.
    UIState &ui = m_ui;
    ui.setRestartingContainerId(containerId);
    auto *watcher = new QFutureWatcher<bool>(&ui);
    connect(watcher, &QFutureWatcherBase::finished, &ui, [&ui, watcher] {
        ui.setRestartingContainerId(std::nullopt);
        watcher->deleteLater();
    });
    watcher->setFuture(m_store.restartContainer(m_server, containerId));
}
