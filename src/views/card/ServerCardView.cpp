/*
 * Shows one server as a card and turns clicks, menu entries and drag and drop into calls on the
 * store and the UI state. The constructor builds the header and calls sync(); the parts below the
 * header are built the first time they have to be shown, and hidden afterwards instead of deleted.
 * Actions do not edit the card's own copy of the server: they go to m_store or m_ui, and the card
 * shows a new state once setServer() and sync() are called. A drag begins in the header's drag
 * block, marks the server's id in m_ui, and reaches the receiving card through its drag events,
 * which pass it to a ServerDropDelegate.
 */
#include "views/card/ServerCardView.h"

#include <cmath>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "models/UIState.h"
#include "services/DisplayFormat.h"
#include "services/PinRules.h"
#include "services/ServerStore.h"
#include "views/card/ContainerListView.h"
#include "views/card/MetricBarView.h"
#include "views/card/ServerDropDelegate.h"
#include "views/kit/ChipButton.h"
#include "views/kit/ColorScales.h"
#include "views/kit/Divider.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Fonts.h"
#include "views/kit/Labels.h"
#include "views/kit/LineLimitedLabel.h"
#include "views/kit/Palette.h"
#include "views/kit/PlainButton.h"
#include "views/kit/Spinner.h"
#include "views/kit/StatusDot.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/Symbols.h"
#include "views/kit/Tints.h"
#include "views/kit/TitleRow.h"

using namespace Qt::StringLiterals;

namespace
{
// What the status dot's colour tells (the same cases as its colour scale).
QString statusName(const Server &server)
{
    // Being disabled wins over the metrics: a paused server that still holds an old sample reads
    // "Paused", not its last health.
    if (!server.isEnabled)
        return u"Paused"_s;
    // Must come before the switch, which dereferences the metrics.
    if (!server.metrics)
        return u"Checking..."_s;
    switch (server.metrics->status()) {
    case ServerHealthStatus::healthy:
        return u"Healthy"_s;
    case ServerHealthStatus::warning:
        return u"Warning"_s;
    case ServerHealthStatus::critical:
        return u"Critical"_s;
    case ServerHealthStatus::offline:
        return u"Offline"_s;
    case ServerHealthStatus::checking:
        return u"Checking..."_s;
    }
    // Reached only with a value outside the cases above. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a newly added status.
    return {};
}

// used / total as a percentage within 0...100; 0 when the total is not above 0 and for a negative
// or undefined quotient.
double share(double used, double total)
{
    // Written as a negation so that NaN is caught too; `total <= 0` would be false for NaN and let
    // it through.
    if (!(total > 0))
        return 0;
    // 6 of 8 gives 75. 9 of 8 gives 112.5, which the last line cuts to 100.
    const double quotient = used / total * 100;
    if (!(quotient > 0))
        return 0;
    return std::min(quotient, 100.0);
}

// An icon-only header button.
PlainButton *iconButton(const QString &symbolName, qreal size, const QColor &color, const QString &help)
{
    return PlainButton::symbol(symbolName, size, QFont::Normal, color, help);
}

// One entry of the pin submenu. The texts are pointers to UTF-16 literals, which lets the table be
// constexpr; contextMenu() turns them into QString when it builds the entries.
struct PinRow
{
    MenuBarItem item;
    const char16_t *text;
    const char16_t *symbol;
};

// The submenu lists the pins in this order. The caption "Pin All Metrics (All 7)" in contextMenu()
// spells out a number by hand, so it has to be kept in step with this table.
constexpr PinRow pinRows[] = {
    { MenuBarItem::socTemp, u"Mac SoC Average Temp", u"thermometer.medium" },
    { MenuBarItem::peakTemp, u"Hotspot / Peak Core Temp", u"flame" },
    { MenuBarItem::ssdTemp, u"SSD Storage Temp", u"internaldrive" },
    { MenuBarItem::cpuUsage, u"Mac CPU Usage", u"cpu" },
    { MenuBarItem::gpuUsage, u"Mac GPU Usage", u"square.grid.2x2" },
    { MenuBarItem::ramUsage, u"Mac RAM Usage", u"memorychip" },
    { MenuBarItem::serverStatus, u"Server Corvel Status", u"server.rack" },
};

QIcon menuIcon(const QString &symbolName)
{
    return Symbols::image(symbolName, 13, QFont::Normal, Palette::primary());
}
} // namespace

// The card's drag source: its whole rectangle starts a drag of the card.
class DragBlock final : public QWidget
{
public:
    explicit DragBlock(ServerCardView *card)
        : m_card(card)
    {
        setCursor(Qt::OpenHandCursor);
        setToolTip(u"Drag to reorder server"_s);
        setAccessibleName(u"Drag to reorder server"_s);
    }

protected:
    // A left press is only remembered here; the drag starts in mouseMoveEvent(). The event stays
    // accepted, so the moves that follow come to this widget. Other buttons go to the base class,
    // which ignores them and so passes them on to the parent.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressedAt = event->position().toPoint();
        else
            QWidget::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
            return;
        // Small jitters during a click must not start a drag. With a start distance of 10, a move
        // of 6 right and 3 down counts as 9 and is still ignored.
        if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        // Cleared before the call because startDrag() runs an event loop until the drag ends. The
        // card, and this block with it, may be deleted by then, so no member may be touched after
        // startDrag().
        m_pressedAt.reset();
        m_card->startDrag();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that never became a drag ends here, so a later move cannot start one from the
        // old point.
        m_pressedAt.reset();
        QWidget::mouseReleaseEvent(event);
    }

private:
    // Not owned: the block sits in this card's widget tree and is destroyed with it.
    ServerCardView *m_card;
    // Where the left button went down, in this widget's coordinates; empty while no press is
    // waiting to become a drag.
    std::optional<QPoint> m_pressedAt;
};

ServerCardView::ServerCardView(const Server &server, const ViewContext &context, QWidget *parent)
    : RoundedPanel(parent)
    , m_server(server)
    , m_store(context.store)
    , m_ui(context.ui)
    , m_context(context)
{
    setObjectName(u"ServerCardView"_s);
    setRadius(10);
    // Without this Qt delivers none of the drag and drop events handled below.
    setAcceptDrops(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(12, 12, 12, 12);
    m_layout->setSpacing(10);
    // The header takes layout index 0; part() relies on that and counts its positions from 1.
    m_layout->addWidget(buildHeader());
    // Has to follow buildHeader(), since syncHeader() writes to the header's labels and buttons
    // without null checks.
    sync();
}

// Lays out the drag block, a flexible gap, the latency badge and the buttons from left to right.
// Texts that depend on the server stay empty here, and syncHeader() fills them. The widgets are
// created without a parent and get one through their layouts.
QWidget *ServerCardView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    // Kept so that buildThermalBadge() can insert its badge into the finished row later.
    m_headerRow = row;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_dragBlock = new DragBlock(this);
    auto *block = new QHBoxLayout(m_dragBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(6);
    auto *handle =
        new SymbolLabel(u"line.3.horizontal"_s, 11, QFont::DemiBold, Palette::withOpacity(Palette::secondary(), 0.5));
    handle->setFixedSize(14, 26);
    handle->setAlignment(Qt::AlignCenter);
    block->addWidget(handle);
    m_dot = new StatusDot(8);
    block->addWidget(m_dot, 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    m_name = new ElidedLabel;
    m_name->setFont(Fonts::system(13, QFont::DemiBold));
    nameRow->addWidget(m_name, 0, Qt::AlignVCenter);
    auto *paused = Labels::make(u"PAUSED"_s, Fonts::system(8, QFont::Bold), Palette::primary());
    m_pausedBadge =
        RoundedPanels::chip(paused, Palette::withOpacity(Palette::secondary(), 0.2), 3, QMargins(4, 1, 4, 1));
    nameRow->addWidget(m_pausedBadge, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    names->addLayout(nameRow);
    m_hostLine = new ElidedLabel;
    m_hostLine->setFont(Fonts::monospaced(10));
    Labels::setColor(m_hostLine, Palette::secondary());
    names->addWidget(m_hostLine);
    block->addLayout(names, 1);
    row->addWidget(m_dragBlock);
    // The gap belongs to the header and not to the drag block, so pressing on it starts no drag.
    row->addStretch(1);

    m_latencyText = Labels::make(QString(), Fonts::monospaced(9, QFont::Medium), Palette::secondary());
    m_latencyBadge =
        RoundedPanels::chip(m_latencyText, Palette::withOpacity(Palette::primary(), 0.05), 4, QMargins(5, 2, 5, 2));
    row->addWidget(m_latencyBadge);

    m_pauseButton = iconButton(u"pause.circle"_s, 12, Palette::secondary(), u"Pause monitoring"_s);
    // The button's picture is looked up once because syncHeader() swaps it between pause and play.
    // It is used there without a null check, so the button has to contain a SymbolLabel.
    m_pauseSymbol = m_pauseButton->findChild<SymbolLabel *>();
    connect(m_pauseButton, &QAbstractButton::clicked, this, &ServerCardView::toggleMonitoring);
    row->addWidget(m_pauseButton);
    m_terminalButton = iconButton(u"terminal.fill"_s, 11, Palette::secondary(), u"Open SSH in Terminal"_s);
    connect(m_terminalButton, &QAbstractButton::clicked, this, &ServerCardView::openSSH);
    row->addWidget(m_terminalButton);
    m_refreshButton = iconButton(u"arrow.clockwise"_s, 11, Palette::secondary(), u"Refresh this server"_s);
    connect(m_refreshButton, &QAbstractButton::clicked, this, &ServerCardView::refreshThisServer);
    row->addWidget(m_refreshButton);
    m_removeButton =
        iconButton(u"trash"_s, 10, Palette::withOpacity(Palette::secondary(), 0.7), u"Remove server from Norvanta"_s);
    connect(m_removeButton, &QAbstractButton::clicked, this, &ServerCardView::removeThisServer);
    row->addWidget(m_removeButton);
    return header;
}

// Called by syncHeader() at the first usable temperature, and once only, because m_thermalBadge is
// set from then on. A card that never gets such a reading has no badge at all.
void ServerCardView::buildThermalBadge()
{
    auto *badge = new ChipButton(Tints::pill(Palette::orange()), 4, { 5, 2, 5, 2 }, 3);
    m_thermalBadge = badge;
    // An explicit hide keeps the layout from showing the badge on insertion; syncHeader() decides
    // when it appears.
    m_thermalBadge->setVisible(false);
    m_thermalBadge->setHelp(u"Hardware Specs & Thermals"_s);
    m_thermalText = Labels::make(QString(), Fonts::monospaced(9, QFont::Bold), Palette::primary());
    TitleRow::add(badge->row(),
                  new SymbolLabel(u"thermometer.medium"_s, 9, QFont::Normal, Palette::orange()),
                  m_thermalText,
                  Qt::AlignVCenter);
    connect(m_thermalBadge, &QAbstractButton::clicked, this, &ServerCardView::showHardware);

    // Between the flexible space and the latency badge.
    m_headerRow->insertWidget(m_headerRow->indexOf(m_latencyBadge), m_thermalBadge);
}

// Returns the widget of a part and builds it at the first request. The numeric order of the Part
// values is the order of the parts from top to bottom, so reordering them moves the parts on the
// card.
QWidget *ServerCardView::part(Part which)
{
    // A reference into the array, so the assignment below fills the slot and later calls return
    // the same widget.
    QWidget *&widget = m_parts[which];
    if (widget)
        return widget;
    widget = buildPart(which);
    // After the header and the parts before it that exist.
    int index = 1;
    // Hidden parts count as well, since they keep their place in the layout. With two
    // lower-numbered parts built, the new one goes to index 3: after the header and those two.
    for (int i = 0; i < which; ++i) {
        if (m_parts[i])
            ++index;
    }
    m_layout->insertWidget(index, widget);
    return widget;
}

void ServerCardView::showPart(Part which, bool visible)
{
    // A part that was never needed is not built: most cards show few of them.
    if (visible)
        part(which)->setVisible(true);
    else if (m_parts[which])
        m_parts[which]->setVisible(false);
}

// Creates the widget of one part and stores the inner labels that syncBody() updates later. Those
// members stay unset until their part is built, so syncBody() must call showPart() with true
// before it uses them.
QWidget *ServerCardView::buildPart(Part which)
{
    switch (which) {
    case pausedPart:
        return Labels::make(
            u"Monitoring paused. Click play icon to resume."_s, Fonts::caption2(), Palette::secondary());
    case checkingPart: {
        auto *row = new QWidget;
        auto *checking = new QHBoxLayout(row);
        checking->setContentsMargins(0, 0, 0, 0);
        checking->addWidget(new Spinner(11, 16), 0, Qt::AlignVCenter);
        checking->addWidget(
            Labels::make(u"Checking..."_s, Fonts::caption(), Palette::secondary()), 0, Qt::AlignVCenter);
        checking->addStretch(1);
        return row;
    }
    case errorPart: {
        // The box is the widget to return; `error` is the row layout inside it that takes the
        // symbol and the text.
        auto [errorBox, error] = RoundedPanels::row(Palette::withOpacity(Palette::red(), 0.1), 6, { 6, 6, 6, 6 }, 6);
        error->addWidget(
            new SymbolLabel(
                u"exclamationmark.triangle.fill"_s, Fonts::caption().pixelSize(), QFont::Normal, Palette::red()),
            0,
            Qt::AlignVCenter);
        m_errorText = new LineLimitedLabel(2);
        m_errorText->setObjectName(u"errorText"_s);
        m_errorText->setFont(Fonts::caption2());
        Labels::setColor(m_errorText, Palette::red());
        m_errorText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        error->addWidget(m_errorText, 1);
        return errorBox;
    }
    case barsPart: {
        auto *rows = new QWidget;
        auto *bars = new QVBoxLayout(rows);
        bars->setContentsMargins(0, 0, 0, 0);
        bars->setSpacing(6);
        // Iterates by reference to fill m_bars. The slot number is the MetricRow kind, so the
        // kinds' order is also the order of the bars on the card.
        for (MetricBarView *&bar : m_bars) {
            bar = new MetricBarView(QString(), 0, QString());
            // Bars start explicitly hidden, which syncBody() reads as "was not on screen": the
            // first values are then set without a slide.
            bar->setVisible(false);
            bars->addWidget(bar);
        }
        return rows;
    }
    case containerDividerPart:
    case hardwareDividerPart:
        return new Divider(2);
    case togglePart: {
        auto *button = new ChipButton(Tints::chipFill(), 6, { 8, 5, 8, 5 });
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QHBoxLayout *toggle = button->row();
        m_containerCount = Labels::make(QString(), Fonts::system(11, QFont::Medium), Palette::primary());
        TitleRow::add(toggle,
                      new SymbolLabel(u"shippingbox.fill"_s, 11, QFont::Normal, Palette::blue()),
                      m_containerCount,
                      Qt::AlignVCenter);
        toggle->addStretch(1);
        auto *hideShow = new QHBoxLayout;
        hideShow->setContentsMargins(4, 2, 4, 2);
        hideShow->setSpacing(4);
        m_toggleText = Labels::make(QString(), Fonts::system(9, QFont::Medium), Palette::secondary());
        hideShow->addWidget(m_toggleText, 0, Qt::AlignVCenter);
        m_toggleSymbol = new SymbolLabel(u"chevron.down.circle.fill"_s, 13, QFont::Normal, Palette::blue());
        hideShow->addWidget(m_toggleSymbol, 0, Qt::AlignVCenter);
        toggle->addLayout(hideShow);
        // Only the state in m_ui changes here. The list opens or closes when syncBody() next reads
        // isExpanded(), and the id is read at the click, not when the button is built.
        connect(button, &QAbstractButton::clicked, this, [this] { m_ui.toggleExpanded(m_server.id); });
        m_containersToggle = button;
        return button;
    }
    case listPart:
        // Starts without rows; syncBody() passes the containers right after it has shown this
        // part.
        m_containerList = new ContainerListView(m_server, {}, m_context);
        m_containerList->setContentsMargins(0, 4, 0, 0);
        return m_containerList;
    case hardwarePart: {
        auto *button = new ChipButton(Tints::rowFill(), 6, { 8, 5, 8, 5 });
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setAccessibleName(u"Hardware Specs & Thermal Sensors"_s);
        QHBoxLayout *hardware = button->row();
        TitleRow::add(
            hardware,
            new SymbolLabel(u"macmini"_s, 11, QFont::Normal, Palette::blue()),
            Labels::make(u"Hardware Specs & Thermal Sensors"_s, Fonts::system(11, QFont::Medium), Palette::primary()),
            Qt::AlignVCenter);
        hardware->addStretch(1);
        hardware->addWidget(
            new SymbolLabel(u"chevron.right"_s, 9, QFont::DemiBold, Palette::secondary()), 0, Qt::AlignVCenter);
        connect(button, &QAbstractButton::clicked, this, &ServerCardView::showHardware);
        return button;
    }
    // The number of parts, not a part, so there is no widget to build for it.
    case partCount:
        break;
    }
    return nullptr;
}

// Only stores the value. The card keeps showing the old one until sync() is called, while clicks
// already act on the new one.
void ServerCardView::setServer(const Server &server)
{
    m_server = server;
}

const Server &ServerCardView::server() const
{
    return m_server;
}

// Keeps no record of what has changed: the three steps read m_server, m_ui and the machine
// services anew, so it can be called at any time and repeatedly.
void ServerCardView::sync()
{
    syncFrame();
    syncHeader();
    syncBody();
}

// The mark lives in the UI state, not in the card, so a card whose server is marked looks dragged
// whichever widget started the drag.
bool ServerCardView::isDragged() const
{
    const std::optional<QUuid> &dragged = m_ui.draggedServerId();
    return dragged && *dragged == m_server.id;
}

// Sets the card's look at rest or while dragged. The inset depends on the current size, which is
// why resizeEvent() calls this again: a card 300 wide is drawn 3 in from the left and right, 294
// wide.
void ServerCardView::syncFrame()
{
    const bool dragged = isDragged();
    setFill(dragged ? Palette::withOpacity(Palette::primary(), 0.08) : Tints::cardFill());
    if (dragged)
        setStroke(Palette::withOpacity(Palette::blue(), 0.6), 1.5);
    else
        setStroke(Tints::cardStroke(), 1);
    setOpacity(dragged ? 0.6 : 1);
    // A widget cannot be scaled: the dragged frame is drawn 1% inside each edge instead (0.98).
    setInset(dragged ? QMarginsF(width() * 0.01, height() * 0.01, width() * 0.01, height() * 0.01) : QMarginsF());
}

void ServerCardView::syncHeader()
{
    const Server &server = m_server;
    const bool enabled = server.isEnabled;
    m_dot->setColor(ColorScales::statusColor(server));
    m_dot->setName(statusName(server));
    m_name->setFullText(server.name);
    m_pausedBadge->setVisible(!enabled);
    m_hostLine->setFullText(hostLine(server));

    // The temperature is the one of this machine, so only the local server asks for it. The
    // service is optional and is tested before the call.
    std::optional<double> soc;
    if (server.isLocal && m_context.machine.cards.socTemperature)
        soc = m_context.machine.cards.socTemperature();
    // A reading of 0 or below counts as no reading and hides the badge.
    const bool thermal = soc && *soc > 0;
    if (thermal && !m_thermalBadge)
        buildThermalBadge();
    if (m_thermalBadge)
        m_thermalBadge->setVisible(thermal);
    // m_thermalText is set here, because a positive reading has built the badge above.
    if (thermal)
        m_thermalText->setText(DisplayFormat::degrees(*soc));

    // A failed sample has no latency worth showing, and a paused server may still hold an old
    // sample, so both hide the badge.
    const bool latency = enabled && server.metrics && !server.metrics->errorMessage;
    m_latencyBadge->setVisible(latency);
    if (latency)
        m_latencyText->setText(QString::number(server.metrics->latencyMs) + u" ms"_s);

    // The symbol and the help text name what a click will do, not the present state: a monitored
    // server shows pause, a paused one a green play.
    m_pauseSymbol->setSymbol(enabled ? u"pause.circle"_s : u"play.circle"_s,
                             12,
                             QFont::Normal,
                             enabled ? Palette::secondary() : Palette::green());
    m_pauseButton->setHelp(enabled ? u"Pause monitoring"_s : u"Resume monitoring"_s);
    // While paused, the header keeps the pause and remove buttons and drops these two. The context
    // menu offers SSH and refresh in both states.
    m_terminalButton->setVisible(enabled);
    m_refreshButton->setVisible(enabled);
}

// Picks the parts to show. Exactly one of paused, waiting, failed and shown is true: disabled
// wins, then a missing sample, then a sample with an error, and what is left is a good sample. The
// body therefore never mixes, say, the error box with the bars.
void ServerCardView::syncBody()
{
    const Server &server = m_server;
    const bool paused = !server.isEnabled;
    const bool waiting = !paused && !server.metrics;
    const bool failed = !paused && server.metrics && server.metrics->errorMessage;
    const bool shown = !paused && server.metrics && !server.metrics->errorMessage;

    showPart(pausedPart, paused);
    showPart(checkingPart, waiting);
    // Comes before the text is set, because the first failure is what builds m_errorText.
    showPart(errorPart, failed);
    if (failed)
        m_errorText->setFullText(*server.metrics->errorMessage);

    // Must be read before the next line shows the part. isHidden() tells whether the part itself
    // was hidden, so bars in a window that is closed still count as shown.
    const bool barsWereShown = m_parts[barsPart] && !m_parts[barsPart]->isHidden();
    showPart(barsPart, shown);
    // `shown` is tested first and guards the access to the metrics.
    const bool hasContainers = shown && !server.metrics->containers.isEmpty();
    showPart(containerDividerPart, hasContainers);
    showPart(togglePart, hasContainers);
    const bool expanded = hasContainers && m_ui.isExpanded(server.id);
    // Builds the list at the first opening, so setContainers() below has an object to work on.
    showPart(listPart, expanded);
    // Once built, the list follows the restart mark while closed as well, with the rows it showed last.
    if (expanded)
        m_containerList->setContainers(server, server.metrics->containers);
    else if (m_containerList)
        m_containerList->sync();
    showPart(hardwareDividerPart, shown && server.isLocal);
    showPart(hardwarePart, shown && server.isLocal);
    // Nothing below applies without a good sample, and m_bars may still be unset. Bars of a hidden
    // part keep their old values; when the part returns, barsWereShown is false and they jump to
    // the new ones.
    if (!shown)
        return;

    const QList<MetricRow> rows = metricRows(server, *server.metrics, m_context.machine.cards);
    // Only a bar that was on screen slides to its new value; one that appears starts there.
    std::array<bool, MetricRow::kindCount> wanted {};
    for (const MetricRow &row : rows) {
        const auto index = static_cast<size_t>(row.kind);
        MetricBarView *bar = m_bars[index];
        // Runs before the loop below changes any visibility, so isHidden() still tells the state
        // before this sync. If a GPU row turns up while the other bars are on screen, its bar
        // starts at its value and the others slide.
        bar->setValues(row.label, row.percent, row.detail, barsWereShown && !bar->isHidden());
        wanted[index] = true;
    }
    for (size_t i = 0; i < m_bars.size(); ++i) {
        // Equal means out of step: hidden but wanted, or on screen but not wanted. Bars that are
        // already right are left alone.
        if (m_bars[i]->isHidden() == wanted[i])
            m_bars[i]->setVisible(wanted[i]);
    }

    // The toggle's labels exist here, because hasContainers has just shown that part.
    if (hasContainers) {
        const QString count = containerCountText(server.metrics->containers);
        if (m_containerCount->text() != count)
            m_containerCount->setText(count);
        m_toggleText->setText(expanded ? u"Hide"_s : u"Show"_s);
        m_toggleSymbol->setSymbol(
            expanded ? u"chevron.up.circle.fill"_s : u"chevron.down.circle.fill"_s, 13, QFont::Normal, Palette::blue());
        // Gives the whole button one spoken name, such as "2 / 5 Containers, Show", made from its
        // two separate labels.
        if (const QString name = count + u", "_s + m_toggleText->text(); m_containersToggle->accessibleName() != name)
            m_containersToggle->setAccessibleName(name);
    }
}

// Turns a sample into rows of label, bar percentage and detail text. It works from its arguments
// alone and leaves out rows that have no value; syncBody() then hides the bars of the kinds that
// are missing.
QList<ServerCardView::MetricRow> ServerCardView::metricRows(const Server &server,
                                                            const ServerMetrics &sample,
                                                            const CardServices &services)
{
    QList<MetricRow> rows;
    rows.append(
        { MetricRow::Kind::cpu, u"CPU"_s, sample.cpuPercent, DisplayFormat::fixed(sample.cpuPercent, 1) + u"%"_s });
    // The sample's own value comes first. Without one, the local server asks the service, or takes
    // 0 if there is no service, and a remote server gets no GPU row.
    std::optional<double> gpu = sample.gpuPercent;
    if (!gpu && server.isLocal)
        gpu = services.gpuUsage ? services.gpuUsage() : 0.0;
    if (gpu)
        rows.append({ MetricRow::Kind::gpu, u"GPU"_s, *gpu, DisplayFormat::fixed(*gpu, 1) + u"% (Apple Silicon)"_s });
    // The share is limited to 0...100, but the sizes in the text are not. 8192 of 16384 MB gives a
    // half-filled bar and the sizes 8 and 16 GB; an unknown total of 0 gives an empty bar and 0%.
    const double memory = share(sample.memoryUsedMB, sample.memoryTotalMB);
    rows.append({ MetricRow::Kind::ram,
                  u"RAM"_s,
                  memory,
                  DisplayFormat::fixed(sample.memoryUsedMB / 1024, 1) + u" / "_s
                      + DisplayFormat::fixed(sample.memoryTotalMB / 1024, 1) + u" GB ("_s
                      + DisplayFormat::fixed(memory, 0) + u"%)"_s });
    // Works like the memory row, but the sizes are in GB already and need no division by 1024.
    const double disk = share(sample.diskUsedGB, sample.diskTotalGB);
    rows.append({ MetricRow::Kind::disk,
                  u"DISK"_s,
                  disk,
                  DisplayFormat::fixed(sample.diskUsedGB, 1) + u" / "_s + DisplayFormat::fixed(sample.diskTotalGB, 1)
                      + u" GB ("_s + DisplayFormat::fixed(disk, 0) + u"%)"_s });
    if (server.isLocal && services.socTemperature) {
        // Degrees are used directly as the bar's percentage and cut at 100, while the text keeps
        // the reading: 104.5 °C fills the bar and still reads 104.5. As in the header, a reading
        // of 0 or below gives no row.
        if (const std::optional<double> soc = services.socTemperature(); soc && *soc > 0)
            rows.append({ MetricRow::Kind::temp,
                          u"TEMP"_s,
                          std::min(*soc, 100.0),
                          DisplayFormat::fixed(*soc, 1) + u"°C (Apple Silicon)"_s });
    }
    return rows;
}

// Running containers first, then all of them: two running out of five give "2 / 5 Containers".
QString ServerCardView::containerCountText(const QList<ContainerInfo> &containers)
{
    qsizetype running = 0;
    for (const ContainerInfo &container : containers) {
        if (container.isRunning())
            ++running;
    }
    return QString::number(running) + u" / "_s + QString::number(containers.size()) + u" Containers"_s;
}

// A remote server reads like "root@nas:22". For the local one, user, host and port are not looked
// at.
QString ServerCardView::hostLine(const Server &server)
{
    if (server.isLocal)
        return u"Local Machine"_s;
    return server.user + u'@' + server.host + u':' + QString::number(server.port);
}

// Marks this server as the dragged one and returns the data for the drag; the caller takes
// ownership, and startDrag() hands it to the QDrag. Cards test only that the data has text, and
// their drop delegate is given m_ui and not this text.
QMimeData *ServerCardView::makeDragItem()
{
    m_ui.setDraggedServerId(m_server.id);
    auto *item = new QMimeData;
    item->setText(m_server.id.toString(QUuid::WithoutBraces).toUpper());
    return item;
}

namespace
{
// A drop on a card has cleared the mark already; any other end of the drag (outside the window,
// a gap between cards, another program) has not.
void endDrag(UIState &ui, const QUuid &id)
{
    // Compares the id first, so the end of one drag cannot clear a mark that meanwhile belongs to
    // another server. Calling it again after the mark is gone changes nothing.
    if (ui.draggedServerId() == id)
        ui.setDraggedServerId(std::nullopt);
}
} // namespace

// Runs a whole drag: marks the server, shows a half-size picture of the card at the pointer, waits
// for the end and clears the mark if no drop has done so.
void ServerCardView::startDrag()
{
    // The card may be gone when the drag returns (its server removed meanwhile).
    UIState &ui = m_ui;
    // Copied because m_server cannot be read after exec() if the card is gone; `ui` is taken
    // beforehand for the same reason.
    const QUuid id = m_server.id;
    QPointer<ServerCardView> self(this);
    auto *drag = new QDrag(this);
    drag->setMimeData(makeDragItem());
    // A card 1 wide would give a width of 0, for which Qt returns a null pixmap, hence the lower
    // limit of 1.
    drag->setPixmap(grab().scaledToWidth(std::max(1, width() / 2), Qt::SmoothTransformation));
    drag->setHotSpot(QPoint(0, 0));
    // Blocks until the drag ends, while other events are still processed. After this line only the
    // locals may be used.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    endDrag(ui, id);
    // The QDrag is a child of the card. If the card was destroyed, the drag went with it, and
    // touching the pointer would be a use after free.
    if (self)
        drag->deleteLater();
}

// Clears the mark if it is still this server's, by the same rule as at the end of startDrag().
void ServerCardView::dragEnded()
{
    endDrag(m_ui, m_server.id);
}

// Changes a copy and gives it to the store. m_server keeps the old state until setServer() brings
// the new one, so the button does not flip by itself.
void ServerCardView::toggleMonitoring()
{
    Server copy = m_server;
    copy.isEnabled = !copy.isEnabled;
    m_store.updateServer(copy);
}

void ServerCardView::refreshThisServer()
{
    // The store finishes the refresh on its own; nothing here waits for it.
    (void)m_store.refreshServer(m_server);
}

// The hook is optional; without it a click does nothing.
void ServerCardView::openSSH()
{
    if (m_context.machine.cards.openServerSSH)
        m_context.machine.cards.openServerSSH(m_server);
}

void ServerCardView::removeThisServer()
{
    m_store.removeServer(m_server.id);
}

void ServerCardView::showHardware()
{
    m_ui.setShowingMacInfoSheet(true);
}

// Builds the menu for the server as it is now and leaves it to `parent` to own. The connections
// name the card as receiver, so Qt drops them when the card is destroyed. The hardware and pin
// entries appear for the local server only.
QMenu *ServerCardView::contextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const Server server = m_server;
    const bool enabled = server.isEnabled;
    if (server.isLocal) {
        connect(menu->addAction(menuIcon(u"cpu"_s), Labels::actionText(u"Hardware Specs & Thermals..."_s)),
                &QAction::triggered,
                this,
                &ServerCardView::showHardware);
        QMenu *pins = menu->addMenu(Labels::actionText(u"Pin to Menu Bar..."_s));
        const std::set<MenuBarItem> &pinned = m_store.settings().pinnedMenuBarItems;
        for (const PinRow &row : pinRows) {
            // A pinned item shows a checkmark in place of its own symbol, and "✓ " before its
            // text. The state is read while the menu is built, so an open menu does not follow
            // later changes.
            const bool isPinned = pinned.contains(row.item);
            const QString text = Labels::actionText(QString::fromUtf16(row.text));
            QAction *action = isPinned
                ? pins->addAction(Symbols::image(u"checkmark"_s, 13, QFont::Normal, Palette::primary()), u"✓ "_s + text)
                : pins->addAction(menuIcon(QString::fromUtf16(row.symbol)), text);
            connect(action, &QAction::triggered, this, [this, item = row.item] {
                PinRules::togglePinnedItem(m_store, item);
            });
        }
        pins->addSeparator();
        // The outer lambda may capture by reference because it is used only within this block. The
        // inner one runs at a click, long after this function has returned, so it holds its own
        // copy of the set.
        const auto preset = [&](const QString &symbol, const QString &text, const std::set<MenuBarItem> &items) {
            connect(pins->addAction(menuIcon(symbol), Labels::actionText(text)),
                    &QAction::triggered,
                    this,
                    [this, items] { PinRules::applyPinPreset(m_store, items); });
        };
        preset(u"pin.fill"_s, u"Pin All Metrics (All 7)"_s, PinRules::pinPresetAllItems);
        preset(u"cpu"_s, u"Pin All Resources (CPU + GPU + RAM)"_s, PinRules::pinPresetResources);
        preset(u"flame.fill"_s, u"Pin All Thermals (SoC + Peak + SSD)"_s, PinRules::pinPresetTemperatures);
        preset(u"arrow.counterclockwise"_s, u"Reset Default (SoC + Status)"_s, PinRules::pinPresetDefault);
        menu->addSeparator();
    }

    const QList<Server> &servers = m_store.servers();
    QAction *up = menu->addAction(menuIcon(u"arrow.up"_s), Labels::actionText(u"Move Up"_s));
    // The first card cannot move up, and the last one cannot move down; with a single server both
    // entries are disabled. The isEmpty() test protects first() and last(), which must not be
    // called on an empty list.
    up->setEnabled(servers.isEmpty() || servers.first().id != server.id);
    // Holds the id by value, so the entry keeps acting on the server the menu was built for.
    connect(up, &QAction::triggered, this, [this, id = server.id] { m_store.moveServerUp(id); });
    QAction *down = menu->addAction(menuIcon(u"arrow.down"_s), Labels::actionText(u"Move Down"_s));
    down->setEnabled(servers.isEmpty() || servers.last().id != server.id);
    connect(down, &QAction::triggered, this, [this, id = server.id] { m_store.moveServerDown(id); });
    menu->addSeparator();
    connect(menu->addAction(menuIcon(u"terminal"_s), Labels::actionText(u"Open SSH in Terminal"_s)),
            &QAction::triggered,
            this,
            &ServerCardView::openSSH);
    connect(menu->addAction(menuIcon(u"arrow.clockwise"_s), Labels::actionText(u"Refresh"_s)),
            &QAction::triggered,
            this,
            &ServerCardView::refreshThisServer);
    connect(menu->addAction(menuIcon(enabled ? u"pause.circle"_s : u"play.circle"_s),
                            Labels::actionText(enabled ? u"Pause Monitoring"_s : u"Resume Monitoring"_s)),
            &QAction::triggered,
            this,
            &ServerCardView::toggleMonitoring);
    menu->addSeparator();
    QAction *remove = menu->addAction(Symbols::image(u"trash"_s, 13, QFont::Normal, Palette::red()),
                                      Labels::actionText(u"Delete Server"_s));
    connect(remove, &QAction::triggered, this, &ServerCardView::removeThisServer);
    return menu;
}

void ServerCardView::contextMenuEvent(QContextMenuEvent *event)
{
    // Built fresh, so its rules read the store as it is now; it closes with the card.
    QMenu *menu = contextMenu(this);
    // popup() returns at once and the menu lives on, so it cannot be a local object. This
    // attribute deletes it on closing; otherwise closed menus would pile up as children of the
    // card.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void ServerCardView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // Without acceptance here Qt sends this card no move or drop events for the drag. A delegate
    // is made for each event, so anything that has to last from one event to the next must live
    // outside it.
    event->acceptProposedAction();
    ServerDropDelegate(m_server, m_store, m_ui).dropEntered();
}

void ServerCardView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const Qt::DropAction action = ServerDropDelegate(m_server, m_store, m_ui).dropUpdated();
    // The delegate's action is used only if the drag's source allows it; otherwise the action
    // proposed by Qt is accepted, so the card stays a valid target.
    if (event->possibleActions() & action) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void ServerCardView::dragLeaveEvent(QDragLeaveEvent *event)
{
    ServerDropDelegate(m_server, m_store, m_ui).dropExited();
    event->accept();
}

void ServerCardView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // If the delegate refuses, the drop is ignored and the source learns that nothing took it.
    if (!ServerDropDelegate(m_server, m_store, m_ui).performDrop()) {
        event->ignore();
        return;
    }
    // Reports a move to the source where it allows one; else the action already set on the event
    // stays.
    if (event->possibleActions() & Qt::MoveAction)
        event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ServerCardView::resizeEvent(QResizeEvent *event)
{
    RoundedPanel::resizeEvent(event);
    // The inset of a dragged card is a share of its size and would be out of date after a resize.
    syncFrame();
}

StatusDot *ServerCardView::statusDot() const
{
    return m_dot;
}

QWidget *ServerCardView::dragBlock() const
{
    return m_dragBlock;
}

// The bars now showing on the card, in slot order. Visibility is tested relative to the card, so
// the answer is the same while the card itself is not on screen. The null test covers a card whose
// bars part was never built.
QList<MetricBarView *> ServerCardView::shownBars() const
{
    QList<MetricBarView *> result;
    for (MetricBarView *bar : m_bars) {
        // Not only the bar itself: the bars part is hidden under the paused note or the error box.
        if (bar && bar->isVisibleTo(this))
            result.append(bar);
    }
    return result;
}

// Null until the list is first opened. After that it stays set, also while the list is closed, so
// a non-null result does not mean that the list is visible.
ContainerListView *ServerCardView::containerList() const
{
    return m_containerList;
}

// Null until a good sample with at least one container has been synced; afterwards it stays set
// even when hidden.
PlainButton *ServerCardView::containersToggle() const
{
    return m_containersToggle;
}
