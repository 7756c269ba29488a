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
#include "views/kit/Divider.h"
#include "views/kit/FocusRing.h"
#include "views/kit/Fonts.h"
#include "views/kit/Labels.h"
#include "views/kit/Palette.h"
#include "views/kit/PlainButton.h"
#include "views/kit/Product.h"
#include "views/kit/ProminentButton.h"
#include "views/kit/RoundedPanel.h"
#include "views/kit/Spinner.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/TabOrder.h"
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
LinkButton *linkChip(
    const QUrl &url, const QString &symbol, const QString &text, QFont::Weight weight, int spacing, const QString &help)
{
    auto *link = new LinkButton(url);
    auto *chip = new RoundedPanel;
    chip->setFill(Palette::withOpacity(Palette::primary(), 0.04));
    chip->setRadius(4);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(spacing);
    row->addWidget(new SymbolLabel(symbol, 9, QFont::Normal, Palette::secondary()));
    row->addWidget(Labels::make(text, Fonts::system(10, weight), Palette::secondary()));
    link->contentLayout()->addWidget(chip);
    link->setHelp(help);
    return link;
}
} // namespace

MenuBarView::MenuBarView(ServerStore &store, UIState &ui, QWidget *parent)
    : MenuBarView(store, ui, CardServices::host(), parent)
{
}

MenuBarView::MenuBarView(ServerStore &store, UIState &ui, CardServices services, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_ui(ui)
    , m_services(std::move(services))
    , m_sync(new ViewSync(
          store, ui, [this] { sync(); }, this))
    , m_dashboard(new QWidget)
{
    setObjectName(u"MenuBarView"_s);
    // The cards' syncs run after this view's in the same turn, so the column knows the duration
    // before a card's new height reaches it.
    connect(&ui, &UIState::expandedServersChanged, this, [this] { m_expandToggled = true; });
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_dashboard);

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
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A Tab stop, for scrolling by keys: screen readers announce it by this name.
    m_scroll->setAccessibleName(u"Servers"_s);
    FocusRing::attach(m_scroll);
    m_scroll->setMaximumHeight(listMaximumHeight);
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(m_column);
    listLayout->addWidget(m_emptyState);
    listLayout->addStretch(1);
    m_scroll->setWidget(list);
    m_scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    column->addWidget(new Divider);
    column->addWidget(buildFooter());
    sync();
}

QWidget *MenuBarView::buildHeader()
{
    auto *header = new RoundedPanel;
    header->setFill(Palette::withOpacity(Palette::primary(), 0.03));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);

    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new SymbolLabel(u"waveform.path.ecg"_s, 14, QFont::Bold, Palette::blue()));
    title->addWidget(Labels::make(u"Norvanta"_s, Fonts::system(14, QFont::Bold), Palette::primary()));
    row->addLayout(title);
    row->addStretch(1);

    m_refreshButton = new PlainButton;
    m_refreshButton->setHelp(u"Refresh All Servers"_s);
    m_refreshIcon = new SymbolLabel(u"arrow.clockwise"_s, 12, QFont::Normal, Palette::primary());
    m_refreshSpinner = new Spinner(10, 16);
    m_refreshButton->contentLayout()->addWidget(m_refreshIcon, 0, Qt::AlignCenter);
    m_refreshButton->contentLayout()->addWidget(m_refreshSpinner, 0, Qt::AlignCenter);
    connect(m_refreshButton, &QAbstractButton::clicked, this, [this] { (void)m_store.refreshAll(); });
    row->addWidget(m_refreshButton);

    auto *add = PlainButton::symbol(u"plus"_s, 12, QFont::DemiBold, Palette::primary(), u"Add New Server"_s);
    connect(add, &QAbstractButton::clicked, this, [this, add] {
        m_sheetOpener = add;
        m_ui.setShowingAddServer(true);
    });
    row->addWidget(add);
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
    auto *footer = new RoundedPanel;
    footer->setFill(Palette::withOpacity(Palette::primary(), 0.02));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(14, 8, 14, 8);
    m_updated = Labels::make(QString(), Fonts::system(10), Palette::secondary());
    row->addWidget(m_updated);
    row->addStretch(1);
    row->addWidget(linkChip(
        Product::websiteUrl(), u"globe"_s, u"Web"_s, QFont::Normal, 3, u"Visit "_s + Product::websiteDomain()));
    row->addWidget(linkChip(Product::donationUrl(),
                            u"cup.and.saucer.fill"_s,
                            u"Ko-fi"_s,
                            QFont::Medium,
                            4,
                            u"Support Norvanta on Ko-fi"_s));
    return footer;
}

void MenuBarView::sync()
{
    const bool refreshing = m_store.isRefreshing();
    m_refreshIcon->setVisible(!refreshing);
    m_refreshSpinner->setVisible(refreshing);
    m_refreshButton->setEnabled(!refreshing);

    const auto &last = m_store.lastRefreshedAll();
    m_updated->setVisible(last.has_value());
    if (last)
        m_updated->setText(updatedText(*last, QLocale()));

    syncCards();
    syncSheet();
    // New cards and sheets come last in Qt's own order, after the footer.
    TabOrder::followLayout(this);
}

void MenuBarView::syncCards()
{
    const QList<Server> &servers = m_store.servers();
    QList<QWidget *> ordered;
    QHash<QUuid, ServerCardView *> kept;
    for (const Server &server : servers) {
        // Two servers with one id would share a card; the first one has it.
        if (kept.contains(server.id))
            continue;
        ServerCardView *card = m_cards.take(server.id);
        if (card)
            card->setServer(server);
        else
            card = new ServerCardView(server, m_store, m_ui, m_services);
        kept.insert(server.id, card);
        ordered.append(card);
    }
    for (ServerCardView *gone : std::as_const(m_cards))
        gone->deleteLater();
    m_cards = kept;
    // While a card is dragged, the moves are the drag's own and follow the pointer more quickly; a
    // card that opens or closes its containers grows or shrinks in its own time as well.
    m_column->setDuration(m_ui.draggedServerId() ? dragMoveMilliseconds
                              : m_expandToggled  ? expandMilliseconds
                                                 : cardMoveMilliseconds);
    m_expandToggled = false;
    m_column->setItems(ordered);
    m_column->setVisible(!servers.isEmpty());
    m_emptyState->setVisible(servers.isEmpty());
}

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
    if (wanted == m_sheetKind && (wanted == Sheet::none || m_sheet))
        return;
    const Sheet closed = m_sheetKind;
    if (m_sheet) {
        // Deferred: the page may be the sender of the change that removes it.
        m_sheet->hide();
        m_sheet->deleteLater();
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
        m_sheet = new AddServerSheet(m_store, m_ui);
        break;
    case Sheet::settings:
        m_sheet = new SettingsView(m_store, m_ui);
        break;
    case Sheet::hardware:
        m_sheet = new MacInfoSheet(m_store, m_ui);
        break;
    }
    m_dashboard->setVisible(!m_sheet);
    if (m_sheet) {
        layout()->addWidget(m_sheet);
        m_sheet->show();
        // What the user types next belongs to the page.
        if (QWidget *top = window(); top && top->isVisible())
            top->activateWindow();
        m_sheet->setFocus();
    } else if (closed != Sheet::none) {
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
