/*
 * Builds the dashboard page once, then keeps it and the sheet in its place in step with the store
 * and the UI state. Buttons only set a flag or start a refresh; the change comes back through two
 * ViewSync objects, one for the choice of page and one for the dashboard's content. Cards are kept
 * by server id, so a reordered server keeps its widget and the column can slide it. A sheet is
 * built anew at each opening, and the control that led to it is remembered so that the focus can
 * return there.
 */
#include "views/dashboard/MenuBarView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include "models/UIState.h"
#include "services/ServerStore.h"
#include "views/card/ServerCardView.h"
#include "views/kit/AnimatedColumn.h"
#include "views/kit/ChipButton.h"
#include "views/kit/Divider.h"
#include "views/kit/Fonts.h"
#include "views/kit/Labels.h"
#include "views/kit/Palette.h"
#include "views/kit/PlainButton.h"
#include "views/kit/Product.h"
#include "views/kit/ProminentButton.h"
#include "views/kit/RoundedPanel.h"
#include "views/kit/ScrollColumn.h"
#include "views/kit/Spinner.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/TabOrder.h"
#include "views/kit/Tints.h"
#include "views/kit/TitleRow.h"
#include "views/kit/ViewSync.h"
#include "views/sheets/AddServerSheet.h"
#include "views/sheets/MacInfoSheet.h"
#include "views/sheets/SettingsView.h"

using namespace Qt::StringLiterals;

namespace
{
// The inset of the list's stack on every side; the empty state lies inside it as the cards do.
constexpr int listInset = 12;

// A link's label: symbol and text on a light chip.
LinkButton *linkChip(const ViewContext &context,
                     const QUrl &url,
                     const QString &symbol,
                     const QString &text,
                     QFont::Weight weight,
                     int spacing,
                     const QString &help)
{
    // The link is handed the context's openLink to open its address with, so the chip itself holds
    // no platform code.
    auto *link = new LinkButton(url, context.machine.openLink);
    QHBoxLayout *row = ChipButton::wear(link, Tints::chipFill(), 4, { 6, 2, 6, 2 }, spacing).layout;
    TitleRow::add(row,
                  new SymbolLabel(symbol, 9, QFont::Normal, Palette::secondary()),
                  Labels::make(text, Fonts::system(10, weight), Palette::secondary()));
    link->setHelp(help);
    return link;
}
} // namespace

// Members are initialised in the order the header declares them, whatever order is written here:
// m_sheetSync must stay declared before m_dashboard and m_sync, or the two syncs would be created
// the other way round.
MenuBarView::MenuBarView(const ViewContext &context, QWidget *parent)
    : QWidget(parent)
    , m_store(context.store)
    , m_ui(context.ui)
    , m_context(context)
    // First, so a change that opens a sheet hides the dashboard before the dashboard's sync would run.
    , m_sheetSync(new ViewSync(
          m_store, m_ui, [this] { syncSheet(); }, this))
    , m_dashboard(new QWidget)
    , m_sync(new ViewSync(
          m_store, m_ui, [this] { sync(); }, m_dashboard))
{
    setObjectName(u"MenuBarView"_s);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_dashboard);

    // The fixed size is the dashboard page's, not the whole view's, so a sheet shown in its place
    // is not held to 400 by 560.
    m_dashboard->setFixedSize(size);
    auto *column = new QVBoxLayout(m_dashboard);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Divider);

    m_column = new AnimatedColumn;
    m_column->setSpacing(12);
    m_column->setMargins(QMargins(listInset, listInset, listInset, listInset));
    m_emptyState = buildEmptyState();
    auto *scroll = new ScrollColumn;
    m_scroll = scroll;
    // A Tab stop, for scrolling by keys: screen readers announce it by this name.
    m_scroll->setAccessibleName(u"Servers"_s);
    m_scroll->setMaximumHeight(listMaximumHeight);
    // The cards and the empty state share the scroll area, and syncCards shows one of them at a
    // time. The stretch below takes the spare height, which keeps a short list at the top.
    scroll->column()->addWidget(m_column);
    scroll->column()->addWidget(m_emptyState);
    scroll->column()->addStretch(1);
    column->addWidget(m_scroll, 1);

    column->addWidget(new Divider);
    column->addWidget(buildFooter());
    // Taken before the first sync, so that servers already expanded at the start do not count as
    // just toggled.
    m_expanded = m_ui.expandedServers();
    sync();
    syncSheet();
}

QWidget *MenuBarView::buildHeader()
{
    auto [header, row] = RoundedPanels::row(Tints::headerFill(), 0, { 14, 12, 14, 12 }, 10);

    row->addLayout(TitleRow::make(new SymbolLabel(u"waveform.path.ecg"_s, 14, QFont::Bold, Palette::blue()),
                                  Labels::make(u"Norvanta"_s, Fonts::system(14, QFont::Bold), Palette::primary()),
                                  6));
    row->addStretch(1);

    m_refreshButton = new PlainButton;
    m_refreshButton->setHelp(u"Refresh All Servers"_s);
    m_refreshIcon = new SymbolLabel(u"arrow.clockwise"_s, 12, QFont::Normal, Palette::primary());
    m_refreshSpinner = new Spinner(10, 16);
    // Icon and spinner sit in the same button, and sync shows exactly one of them.
    m_refreshButton->contentLayout()->addWidget(m_refreshIcon, 0, Qt::AlignCenter);
    m_refreshButton->contentLayout()->addWidget(m_refreshSpinner, 0, Qt::AlignCenter);
    connect(m_refreshButton, &QAbstractButton::clicked, this, [this] { (void)m_store.refreshAll(); });
    row->addWidget(m_refreshButton);

    auto *add = PlainButton::symbol(u"plus"_s, 12, QFont::DemiBold, Palette::primary(), u"Add New Server"_s);
    connect(add, &QAbstractButton::clicked, this, [this, add] {
        // The opener is set before the flag, so syncSheet finds it however soon the change
        // arrives. With no opener set, it would fall back on the widget that has the focus.
        m_sheetOpener = add;
        m_ui.setShowingAddServer(true);
    });
    row->addWidget(add);
    // Registered by sheet as the last resort for the focus, for a sheet that closes with no opener
    // known.
    m_sheetButtons.insert(Sheet::addServer, add);
    auto *hardware =
        PlainButton::symbol(u"macmini"_s, 13, QFont::Normal, Palette::primary(), u"Hardware Specs & Thermals"_s);
    connect(hardware, &QAbstractButton::clicked, this, [this, hardware] {
        m_sheetOpener = hardware;
        m_ui.setShowingMacInfoSheet(true);
    });
    row->addWidget(hardware);
    m_sheetButtons.insert(Sheet::hardware, hardware);
    auto *settings = PlainButton::symbol(u"gearshape"_s, 12, QFont::Normal, Palette::primary(), u"Settings"_s);
    connect(settings, &QAbstractButton::clicked, this, [this, settings] {
        m_sheetOpener = settings;
        m_ui.setShowingSettings(true);
    });
    row->addWidget(settings);
    m_sheetButtons.insert(Sheet::settings, settings);
    return header;
}

QWidget *MenuBarView::buildEmptyState()
{
    auto *empty = new QWidget;
    empty->setObjectName(u"emptyState"_s);
    auto *column = new QVBoxLayout(empty);
    // 12 + 30 = 42 on each side, which leaves the wrapped hint at most 316 of the page's 400.
    constexpr int inset = listInset + 30;
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(8);
    column->addWidget(new SymbolLabel(u"server.rack"_s, 28, QFont::Normal, Palette::secondary()), 0, Qt::AlignHCenter);
    column->addWidget(
        Labels::make(u"No Servers Configured"_s, Fonts::headline(), Palette::primary()), 0, Qt::AlignHCenter);
    auto *hint = Labels::make(u"Click the + button to add a remote server or import your ~/.ssh/config."_s,
                              Fonts::caption(),
                              Palette::secondary());
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    column->addSpacing(4);
    auto *add = new ProminentButton(Labels::actionText(u"Add First Server"_s), ProminentButton::Small);
    connect(add, &QAbstractButton::clicked, this, [this, add] {
        m_sheetOpener = add;
        m_ui.setShowingAddServer(true);
    });
    column->addWidget(add, 0, Qt::AlignHCenter);
    return empty;
}

QWidget *MenuBarView::buildFooter()
{
    auto [footer, row] = RoundedPanels::row(Tints::footerFill(), 0, { 14, 8, 14, 8 });
    m_updated = Labels::make(QString(), Fonts::system(10), Palette::secondary());
    row->addWidget(m_updated);
    row->addStretch(1);
    row->addWidget(linkChip(m_context,
                            Product::websiteUrl(),
                            u"globe"_s,
                            u"Web"_s,
                            QFont::Normal,
                            3,
                            u"Visit "_s + Product::websiteDomain()));
    row->addWidget(linkChip(m_context,
                            Product::donationUrl(),
                            u"cup.and.saucer.fill"_s,
                            u"Ko-fi"_s,
                            QFont::Medium,
                            4,
                            u"Support Norvanta on Ko-fi"_s));
    return footer;
}

void MenuBarView::sync()
{
    // The button is disabled for as long as a refresh runs, so it cannot start a second one on
    // top.
    const bool refreshing = m_store.isRefreshing();
    m_refreshIcon->setVisible(!refreshing);
    m_refreshSpinner->setVisible(refreshing);
    m_refreshButton->setEnabled(!refreshing);

    const auto &last = m_store.lastRefreshedAll();
    // Before the first full refresh there is no time to show, and the label is hidden rather than
    // left empty.
    m_updated->setVisible(last.has_value());
    if (last)
        m_updated->setText(updatedText(*last, QLocale()));

    syncCards();
}

void MenuBarView::syncCards()
{
    const QList<Server> &servers = m_store.servers();
    // Two servers with one id would share a card; the first one has it.
    ServerCardView *made = nullptr;
    // The first function gives a server's key, the second builds a card for a new key, the third
    // updates a card. The cards come back in the order of the servers.
    const QList<ServerCardView *> &cards = m_cards.sync(
        servers,
        [](const Server &server) { return server.id; },
        [&](const Server &server) { return made = new ServerCardView(server, m_context); },
        [&](ServerCardView *card, const Server &server) {
            // A new card has synced itself as it was built.
            if (card == made)
                return;
            card->setServer(server);
            card->sync();
        });
    // While a card is dragged, the moves are the drag's own and follow the pointer more quickly; a
    // card that opens or closes its containers grows or shrinks in its own time as well.
    const bool expandToggled = m_ui.expandedServers() != m_expanded;
    m_expanded = m_ui.expandedServers();
    // A drag comes first, then a toggled container list, then any other change. Opening one list
    // makes the sets differ, so this call passes 200; the next sync finds them equal and passes
    // 250. The column also keeps the value for height changes that arrive before the next call.
    m_column->setItems(QList<QWidget *>(cards.begin(), cards.end()),
                       m_ui.draggedServerId() ? dragMoveMilliseconds
                           : expandToggled    ? expandMilliseconds
                                              : cardMoveMilliseconds);
    m_column->setVisible(!servers.isEmpty());
    m_emptyState->setVisible(servers.isEmpty());
}

// Should several flags be set at once, the order of the tests decides: adding a server wins over
// the settings, and those over the hardware sheet. Once the winning flag is cleared, the next one
// still set gets its sheet.
MenuBarView::Sheet MenuBarView::wantedSheet() const
{
    if (m_ui.showingAddServer())
        return Sheet::addServer;
    if (m_ui.showingSettings())
        return Sheet::settings;
    if (m_ui.showingMacInfoSheet())
        return Sheet::hardware;
    return Sheet::none;
}

void MenuBarView::syncSheet()
{
    const Sheet wanted = wantedSheet();
    // The kind alone is not enough to stop here: if the page was destroyed from elsewhere, m_sheet
    // has become null while the kind still matches, and the sheet is built again.
    if (wanted == m_sheetKind && (wanted == Sheet::none || m_sheet))
        return;
    const Sheet closed = m_sheetKind;
    // Going straight from one sheet to another takes this branch and leaves the opener alone, so
    // the focus later returns to the control that opened the first one.
    if (m_sheet) {
        // Deferred: the page may be the sender of the change that removes it.
        m_sheet->hide();
        m_sheet->deleteLater();
        // Cleared by hand, since the deferred deletion would leave the pointer set for now and the
        // tests of m_sheet below would take the old page for the new one.
        m_sheet = nullptr;
    } else if (!m_sheetOpener) {
        // Opened from elsewhere (a card's row or menu): the focus returns to where it was.
        QWidget *focused = QApplication::focusWidget();
        m_sheetOpener = focused && m_dashboard->isAncestorOf(focused) ? focused : nullptr;
    }
    m_sheetKind = wanted;
    switch (wanted) {
    case Sheet::none:
        break;
    case Sheet::addServer:
        m_sheet = new AddServerSheet(m_context);
        break;
    case Sheet::settings:
        m_sheet = new SettingsView(m_context);
        break;
    case Sheet::hardware:
        m_sheet = new MacInfoSheet(m_context);
        break;
    }
    m_dashboard->setVisible(!m_sheet);
    if (m_sheet) {
        // The page was made without a parent; adding it to this view's layout makes it a child of
        // this view.
        layout()->addWidget(m_sheet);
        m_sheet->show();
        // What the user types next belongs to the page.
        if (QWidget *top = window(); top && top->isVisible())
            top->activateWindow();
        m_sheet->setFocus();
    } else if (closed != Sheet::none) {
        // Reached only when a sheet has really closed, so the first call from the constructor
        // moves no focus. The opener is forgotten here, ready for the next opening. isVisibleTo
        // ignores whether the window itself is on screen, so the focus is set in a hidden window
        // as well; a hidden or disabled control is passed over.
        QWidget *back = m_sheetOpener ? m_sheetOpener.data() : m_sheetButtons.value(closed);
        m_sheetOpener = nullptr;
        if (back && back->isVisibleTo(this) && back->isEnabled())
            back->setFocus();
    }
}

QString MenuBarView::updatedText(const QDateTime &date, const QLocale &locale)
{
    // The long time format has the seconds; its zone fields (unquoted t runs) are dropped. Every
    // store change shows the time again: the expression is compiled once.
    static const QRegularExpression zone(u"\\s*\\(?\\bt+\\b\\)?"_s);
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(zone);
    return u"Updated "_s + locale.toString(date.toLocalTime().time(), format.trimmed());
}

QList<ServerCardView *> MenuBarView::cards() const
{
    QList<ServerCardView *> result;
    // The cast holds because syncCards is what fills the column, and it passes nothing but cards.
    for (QWidget *item : m_column->items())
        result.append(static_cast<ServerCardView *>(item));
    return result;
}

QWidget *MenuBarView::sheet() const
{
    return m_sheet;
}

AnimatedColumn *MenuBarView::column() const
{
    return m_column;
}

bool MenuBarView::focusNextPrevChild(bool next)
{
    // New and moved cards, parts built later and a sheet's import rows stand elsewhere in Qt's own
    // order.
    TabOrder::followLayout(this);
    return QWidget::focusNextPrevChild(next);
}
