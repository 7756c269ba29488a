/*
 * Keeps one row of widgets per container id and refreshes the rows from the last list handed over.
 * setContainers() stores the data and calls sync(), which builds missing rows with makeRow() and
 * fills them with syncRow(). Shell clicks go out through the context's callback. Restart clicks go
 * to the store, with the running restart marked in the UI state that all lists share.
 */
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
#include "views/kit/Tints.h"

using namespace Qt::StringLiterals;

namespace
{
// Shared by the shell button, the restart button and its spinner, so swapping arrow and spinner
// doesn't move the row.
constexpr int buttonFrame = 20;
} // namespace

ContainerListView::ContainerListView(const Server &server,
                                     const QList<ContainerInfo> &containers,
                                     const ViewContext &context,
                                     QWidget *parent)
    : QWidget(parent)
    , m_store(context.store)
    , m_ui(context.ui)
    , m_context(context)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"ContainerListView"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    // The rows need their layout before setContainers() below runs the first sync.
    m_rows.setLayout(m_layout);
    setContainers(server, containers);
}

void ContainerListView::setContainers(const Server &server, const QList<ContainerInfo> &containers)
{
    // Both copies are replaced before sync(), since the click handlers read them later.
    m_server = server;
    m_containers = containers;
    sync();
}

// Builds the widgets without any container's data; syncRow() supplies texts, colours and states.
// The click handlers are connected in sync(), where the id is known.
ContainerListView::Row ContainerListView::makeRow()
{
    Row row;
    auto [panel, line] = RoundedPanels::row(Tints::rowFill(), 4, { 6, 3, 6, 3 }, 8);
    row.panel = panel;

    row.dot = new StatusDot(7);
    line->addWidget(row.dot, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    row.name = Labels::oneLine(Fonts::system(11, QFont::DemiBold), Palette::primary());
    row.image = Labels::oneLine(Fonts::system(9), Palette::secondary());
    // Ignored width keeps a long name or image from widening the row; the labels take what the
    // stretch of 1 leaves them.
    row.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row.image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    texts->addWidget(row.name);
    texts->addWidget(row.image);
    line->addLayout(texts, 1);

    row.status = Labels::oneLine(Fonts::system(9), Palette::secondary());
    line->addWidget(row.status, 0, Qt::AlignVCenter);

    row.shell = PlainButton::symbol(u"terminal"_s, 11, QFont::Medium, Palette::blue(), QString(), buttonFrame);
    // The symbol is made inside the button, so it is looked up once here for syncRow() to
    // recolour.
    row.shellSymbol = row.shell->findChild<SymbolLabel *>();
    line->addWidget(row.shell, 0, Qt::AlignVCenter);

    row.restart = new PlainButton;
    row.restart->setFixedSize(buttonFrame, buttonFrame);
    row.restart->setHelp(u"Restart container"_s);
    row.restartSymbol = new SymbolLabel(u"arrow.clockwise"_s, 10, QFont::Normal, Palette::primary());
    // The small indicator at 0.6, as on the dashboard's refresh button; the frame does not scale it.
    row.restartSpinner = new Spinner(10, buttonFrame);
    // Arrow and spinner are both in the button from the start; syncRow() shows exactly one of
    // them.
    row.restart->contentLayout()->addWidget(row.restartSymbol, 0, Qt::AlignCenter);
    row.restart->contentLayout()->addWidget(row.restartSpinner, 0, Qt::AlignCenter);
    line->addWidget(row.restart, 0, Qt::AlignVCenter);
    return row;
}

// Sets every state-dependent property in both directions, because a row is reused when its
// container starts or stops.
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

    // With container A marked, A's row shows the spinner and B's keeps its arrow, but the restart
    // buttons of both are disabled. Without a mark all of them are enabled.
    const std::optional<QString> &restarting = m_ui.restartingContainerId();
    const bool thisOne = restarting && *restarting == container.id;
    row.restartSymbol->setVisible(!thisOne);
    row.restartSpinner->setVisible(thisOne);
    row.restart->setEnabled(!restarting.has_value());
}

void ContainerListView::sync()
{
    // Two containers with one id would share a row; the first one has it.
    m_rows.sync(
        m_containers,
        [](const ContainerInfo &container) { return container.id; },
        [this](const ContainerInfo &container) {
            Row row = makeRow();
            // The handlers outlive this call and the list element, so they capture a copy of the
            // id and not the container.
            const QString id = container.id;
            connect(row.shell, &QAbstractButton::clicked, this, [this, id] {
                // Looks the container up at click time, so the callback gets its current data and
                // not that from when the row was made. If the id is no longer in the list, the
                // click does nothing.
                for (const ContainerInfo &shown : std::as_const(m_containers)) {
                    if (shown.id == id) {
                        // The callback may be unset, and calling an empty std::function would
                        // throw.
                        if (m_context.machine.cards.openDockerContainer)
                            m_context.machine.cards.openDockerContainer(m_server, shown);
                        return;
                    }
                }
            });
            connect(row.restart, &QAbstractButton::clicked, this, [this, id] { restart(id); });
            return row;
        },
        [this](const Row &row, const ContainerInfo &container) { syncRow(row, container); });
}

QList<ContainerListView::Row> ContainerListView::rows() const
{
    return m_rows.entries();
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
    // Marked before the restart begins, so a second click already meets the check above.
    ui.setRestartingContainerId(containerId);
    auto *watcher = new QFutureWatcher<bool>(&ui);
    // Connected before setFuture(), so a restart that ends at once is not missed. The lambda
    // captures the UI state and the watcher but not this list, which may be gone by then.
    connect(watcher, &QFutureWatcherBase::finished, &ui, [&ui, watcher] {
        // The result isn't looked at: the mark is cleared after a failure as well as a success.
        ui.setRestartingContainerId(std::nullopt);
        // Deleted later because the watcher is still sending this signal.
        watcher->deleteLater();
    });
    watcher->setFuture(m_store.restartContainer(m_server, containerId));
}
