/*
 * Shows one snapshot of the machine's hardware as metric boxes, a thermal pill, a table of
 * specifications and a list of sensors, and lets clicks choose what is pinned to the tray. The
 * constructor builds the widgets once; sync() then rewrites their texts, colours and visibility
 * from the UI state and the store's settings. Clicks and timer ticks change no widget directly: a
 * refresh puts a new snapshot in the UI state, a pin click goes through PinRules to the store, and
 * ViewSync is handed sync() as its callback. The build functions set the pointers and lists that
 * sync() reads, so they must run before the first sync. Periodic refreshing is tied to the show
 * and hide events.
 */
#include "views/sheets/MacInfoSheet.h"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "models/UIState.h"
#include "services/DisplayFormat.h"
#include "services/MacHardwareCollector.h"
#include "services/PinRules.h"
#include "services/ServerStore.h"
#include "views/kit/ChipButton.h"
#include "views/kit/ColorScales.h"
#include "views/kit/Divider.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Fonts.h"
#include "views/kit/HardwareCard.h"
#include "views/kit/HardwareReadings.h"
#include "views/kit/Labels.h"
#include "views/kit/Palette.h"
#include "views/kit/PlainButton.h"
#include "views/kit/RoundedPanel.h"
#include "views/kit/ScrollColumn.h"
#include "views/kit/StatusDot.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/Tints.h"
#include "views/kit/TitleRow.h"
#include "views/kit/ViewContext.h"
#include "views/kit/ViewSync.h"

using namespace Qt::StringLiterals;

namespace
{
// A card's first row: symbol, title in 13 semibold, then whatever the caller adds after the spacer.
QHBoxLayout *titleRow(const QString &symbolName, const QColor &symbolColor, const QString &title)
{
    return TitleRow::heading(new SymbolLabel(symbolName, 13, QFont::Normal, symbolColor),
                             Labels::make(title, Fonts::system(13, QFont::DemiBold), Palette::primary()));
}

// The line under a metric box's figure.
QString subLine(const MacHardwareInfo &info, MenuBarItem item)
{
    // There is no default label, so a compiler with switch warnings on can point out an item added
    // to the enum later. The server status has no metric box and leaves the switch for the empty
    // text.
    switch (item) {
    case MenuBarItem::cpuUsage:
        return HardwareReadings::cores(info.cpuCores);
    case MenuBarItem::gpuUsage:
        return u"Integrated GPU (Metal)"_s;
    case MenuBarItem::ramUsage:
        return HardwareReadings::memoryUsedOfTotal(info);
    case MenuBarItem::socTemp:
        return u"CPU & GPU Die"_s;
    case MenuBarItem::peakTemp:
        return u"Hotspot Core"_s;
    case MenuBarItem::ssdTemp:
        return u"NAND Flash"_s;
    case MenuBarItem::serverStatus:
        break;
    }
    return {};
}

// The value of a metric box: one line that shrinks its font down to 0.8 of the size before it clips.
class FittedLabel final : public QLabel
{
public:
    // The ignored horizontal policy lets the box get narrower than its text, which is what gives
    // fitText() something to do. The minimum height comes from the full-size font, so a shrunken
    // value does not make the box lower.
    explicit FittedLabel(const QFont &font)
        : m_font(font)
    {
        setFont(font);
        setAlignment(Qt::AlignCenter);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumHeight(QFontMetrics(font).height());
    }

    // Fits against the present width, which may not be final before the first layout;
    // resizeEvent() fits the same text again once the width changes.
    void setFittedText(const QString &text)
    {
        fitText(text, width());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fitText(text(), width());
    }

private:
    // With a 15 pixel font, a text 100 wide in a width of 90 gives a scale of 0.9 and a size of 13
    // (13.5 cut down). In a width of 50 the scale stops at 0.8, so the size is 12 and the text
    // clips. The font must be sized in pixels, because pixelSize() is -1 for one sized in points.
    void fitText(const QString &text, int width)
    {
        if (QLabel::text() != text)
            QLabel::setText(text);
        // Starts from the stored font, not the current one, so repeated resizes do not shrink the
        // text step by step and a wider box brings the full size back.
        QFont font = m_font;
        const int natural = QFontMetrics(m_font).horizontalAdvance(text);
        if (width > 0 && natural > width) {
            const double scale = std::max(0.8, double(width) / natural);
            font.setPixelSize(std::max(1, int(m_font.pixelSize() * scale)));
        }
        // Setting a font asks for a new layout, and this also runs inside resizeEvent(), so an
        // unchanged font is left alone.
        if (font != this->font())
            setFont(font);
    }

    QFont m_font;
};
} // namespace

// One metric of the hardware sheet that pins its item to the tray on a click.
class MacInfoSheet::MetricBox final : public PlainButton
{
public:
    // The box starts without value, subtitle, fills or pin state; display() supplies them. The
    // widgets made here have no parent until the layouts they are added to reach this button.
    MetricBox(const QString &title, MenuBarItem item)
        : m_title(title)
        , m_item(item)
        , m_pin(new SymbolLabel(u"pin.fill"_s, 7, QFont::Normal, Palette::blue()))
        , m_value(new FittedLabel(Fonts::monospaced(15, QFont::Bold)))
        , m_subtitle(Labels::make({}, Fonts::system(8), Palette::secondary(), u"subtitle"_s))
        , m_badge(Labels::make({}, Fonts::system(7, QFont::Bold), Palette::blue(), u"badge"_s))
        , m_badgePanel(RoundedPanels::chip(m_badge, Qt::transparent, 4, QMargins(5, 2, 5, 2)))
    {
        setObjectName(u"metricBox."_s + MenuBarItems::rawValue(item));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto [panel, column] = RoundedPanels::column(Qt::transparent, 8, { 0, 6, 0, 6 }, 3);
        m_panel = panel;

        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(3);
        // Equal stretches on both sides centre the title together with its pin. A hidden pin takes
        // no room in the layout, so the title alone is then centred.
        titleRow->addStretch(1);
        titleRow->addWidget(Labels::make(title, Fonts::system(9, QFont::DemiBold), Palette::secondary(), u"title"_s));
        m_pin->setObjectName(u"pin"_s);
        titleRow->addWidget(m_pin);
        titleRow->addStretch(1);
        column->addLayout(titleRow);

        m_value->setObjectName(u"value"_s);
        column->addWidget(m_value);
        m_subtitle->setAlignment(Qt::AlignCenter);
        column->addWidget(m_subtitle);
        auto *badgeRow = new QHBoxLayout;
        badgeRow->setContentsMargins(0, 1, 0, 0);
        badgeRow->addWidget(m_badgePanel, 0, Qt::AlignCenter);
        column->addLayout(badgeRow);
        contentLayout()->addWidget(m_panel);
    }

    [[nodiscard]] MenuBarItem item() const
    {
        return m_item;
    }

    // Sets everything that depends on the pin state in one place, so it can be called again with
    // any values. A click does not switch the look by itself; the new state arrives here from the
    // settings at the next sync.
    void display(const QString &value, const QString &subtitle, const QColor &color, bool pinned)
    {
        m_value->setFittedText(value);
        Labels::setColor(m_value, color);
        Labels::setText(m_subtitle, subtitle);
        m_pin->setVisible(pinned);
        Labels::setText(m_badge, pinned ? u"✓ Pinned"_s : u"Pin to Bar +"_s);
        Labels::setColor(m_badge, pinned ? QColor(Qt::white) : Palette::blue());
        m_badgePanel->setFill(pinned ? Palette::blue() : Tints::pill(Palette::blue()));
        m_panel->setFill(pinned ? Tints::selectedFill() : Tints::rowFill());
        if (pinned)
            m_panel->setStroke(Palette::blue(), 1.5);
        else
            m_panel->setStroke(Tints::cardStroke(), 1);
        // The help names what a click would do, not the present state: an unpinned "CPU Usage"
        // reads "Click to add CPU Usage to menu bar".
        const QString help = pinned ? u"Click to remove "_s + m_title + u" from menu bar"_s
                                    : u"Click to add "_s + m_title + u" to menu bar"_s;
        if (toolTip() != help)
            setHelp(help);
    }

private:
    QString m_title;
    MenuBarItem m_item;
    // Set in the constructor body, since the helper there returns the panel and its column
    // together.
    RoundedPanel *m_panel = nullptr;
    SymbolLabel *m_pin;
    FittedLabel *m_value;
    QLabel *m_subtitle;
    // Must stay declared above m_badgePanel: members are initialised in declaration order, and the
    // panel is built around this label.
    QLabel *m_badge;
    RoundedPanel *m_badgePanel;
};

// A full-width row that pins one item, with a sample of what the tray then shows.
class MacInfoSheet::ToggleItemButton final : public ChipButton
{
public:
    // The preview is a fixed sample given once; display() changes its colour but not its text, so
    // it does not follow real server counts.
    ToggleItemButton(const QString &title, const QString &preview, MenuBarItem item)
        : ChipButton(Qt::transparent, 6, { 10, 6, 10, 6 })
        , m_item(item)
        , m_preview(Labels::make(preview, Fonts::monospaced(10, QFont::Bold), Palette::secondary(), u"preview"_s))
        , m_check(new SymbolLabel(u"circle"_s, 12, QFont::Normal, Palette::secondary()))
    {
        setObjectName(u"toggleItem."_s + MenuBarItems::rawValue(item));
        // No tooltip here; the title is what a screen reader names it by.
        setAccessibleName(title);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row()->addWidget(Labels::make(title, Fonts::system(10, QFont::Medium), Palette::primary(), u"title"_s));
        row()->addStretch(1);
        row()->addWidget(m_preview);
        m_check->setObjectName(u"check"_s);
        row()->addWidget(m_check);
    }

    [[nodiscard]] MenuBarItem item() const
    {
        return m_item;
    }

    // Pinned and unpinned differ in preview colour, symbol, fill and stroke. The unpinned stroke
    // is transparent but keeps its width of 1, so only the colour changes between the states.
    void display(bool pinned)
    {
        Labels::setColor(m_preview, pinned ? Palette::blue() : Palette::secondary());
        if (pinned)
            m_check->setSymbol(u"checkmark.circle.fill"_s, 12, QFont::Normal, Palette::blue());
        else
            m_check->setSymbol(u"circle"_s, 12, QFont::Normal, Palette::withOpacity(Palette::secondary(), 0.5));
        chip()->setFill(pinned ? Tints::selectedFill() : Tints::rowFill());
        chip()->setStroke(pinned ? Palette::withOpacity(Palette::blue(), 0.4) : QColor(Qt::transparent), 1);
        // The check mark's meaning, for screen readers (the row has no help text to say it).
        const QString state = pinned ? u"Pinned"_s : u"Not pinned"_s;
        // Setting a description can notify assistive tools, so it is skipped while the state stays
        // the same.
        if (accessibleDescription() != state)
            setAccessibleDescription(state);
    }

private:
    MenuBarItem m_item;
    QLabel *m_preview;
    SymbolLabel *m_check;
};

// One sensor of the list: name and category, and its temperature on a pill coloured by the reading.
class MacInfoSheet::SensorRow final : public RoundedPanel
{
public:
    // A row is built blank and bound to no sensor; display() overwrites all its texts and colours,
    // so one row can show different sensors over time.
    SensorRow()
        : m_name(Labels::oneLine(Fonts::monospaced(11, QFont::DemiBold), Palette::primary(), u"name"_s))
        , m_category(Labels::make({}, Fonts::system(9), Palette::secondary(), u"category"_s))
        , m_temperature(Labels::make({}, Fonts::monospaced(11, QFont::Bold), Palette::green(), u"temperature"_s))
        , m_pill(RoundedPanels::chip(m_temperature, Qt::transparent, 4, QMargins(6, 2, 6, 2)))
    {
        setObjectName(u"sensorRow"_s);
        setFill(Palette::withOpacity(Palette::primary(), 0.02));
        setRadius(4);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(6, 3, 6, 3);
        auto *text = new QVBoxLayout;
        text->setSpacing(1);
        text->addWidget(m_name);
        text->addWidget(m_category);
        row->addLayout(text);
        row->addStretch(1);
        row->addWidget(m_pill);
    }

    void display(const MacThermalSensor &sensor)
    {
        // One colour serves both the figure and the tint behind it, so the two cannot disagree
        // about a reading.
        const QColor color = ColorScales::temperatureColor(sensor.tempCelsius);
        m_name->setFullText(sensor.name);
        Labels::setText(m_category, sensor.category);
        Labels::setText(m_temperature, DisplayFormat::fixed(sensor.tempCelsius, 1) + u" °C"_s);
        Labels::setColor(m_temperature, color);
        m_pill->setFill(Tints::pill(color));
    }

private:
    ElidedLabel *m_name;
    QLabel *m_category;
    // Must stay declared above m_pill, which is built around this label during member
    // initialisation.
    QLabel *m_temperature;
    RoundedPanel *m_pill;
};

// The context's host pointer is dereferenced here and must not be null. The callback given to
// ViewSync uses widgets that do not exist until the body has run, so it must not be called before
// then.
MacInfoSheet::MacInfoSheet(const ViewContext &context, QWidget *parent)
    : SheetPage(size, parent)
    , m_store(context.store)
    , m_ui(context.ui)
    , m_host(*context.machine.host)
    , m_sync(new ViewSync(
          m_store, m_ui, [this] { sync(); }, this))
    , m_refreshTimer(new QTimer(this))
{
    setObjectName(u"MacInfoSheet"_s);
    m_refreshTimer->setObjectName(u"refreshTimer"_s);
    m_refreshTimer->setInterval(refreshIntervalMs);
    // Qt's default coarse timer may be off by about five percent of the interval; the precise type
    // keeps the ticks even. The timer is only set up here and starts in showEvent().
    m_refreshTimer->setTimerType(Qt::PreciseTimer);
    connect(m_refreshTimer, &QTimer::timeout, this, &MacInfoSheet::refreshMacInfo);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildHeader());
    root->addWidget(new Divider);

    auto *scroll = new ScrollColumn({ 16, 16, 16, 16 }, 14);
    m_scroll = scroll;
    m_scroll->setAccessibleName(u"Hardware Specs & Thermals"_s);
    QVBoxLayout *column = scroll->column();
    column->addWidget(buildUtilizationCard());
    column->addWidget(buildThermalsCard());
    column->addWidget(buildHardwareDetailsCard());
    column->addWidget(buildSensorsCard());
    // Takes the spare height when the cards are shorter than the viewport, so they stay at the top
    // instead of spreading out.
    column->addStretch(1);
    root->addWidget(m_scroll, 1);

    setEscapeAction([this] { dismiss(); });
    // Comes last because it uses the widgets from all the build functions. It fills the sheet
    // before it is first shown, collecting a snapshot if the UI state holds none yet.
    sync();
}

QWidget *MacInfoSheet::buildHeader()
{
    auto [header, row] = RoundedPanels::row(Tints::headerFill(), 0, { 16, 16, 16, 16 }, 12);

    auto [tile, tileLayout] = RoundedPanels::row(Tints::tile(Palette::blue()), 10, {});
    tile->setFixedSize(38, 38);
    tileLayout->addWidget(new SymbolLabel(u"macmini.fill"_s, 20, QFont::Normal, Palette::blue()), 0, Qt::AlignCenter);
    row->addWidget(tile);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = Labels::make({}, Fonts::system(15, QFont::Bold), Palette::primary(), u"sheetTitle"_s);
    m_subtitle = Labels::make({}, Fonts::system(11), Palette::secondary(), u"sheetSubtitle"_s);
    // Both lines wrap and their column has the row's only stretch, so a long machine name grows
    // downwards and leaves the buttons their width.
    m_title->setWordWrap(true);
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);

    auto *refresh =
        PlainButton::symbol(u"arrow.clockwise"_s, 12, QFont::Normal, Palette::primary(), u"Refresh Sensors"_s);
    // Runs the same function as the timer but does not restart it, so the next tick comes when it
    // was already due.
    connect(refresh, &QAbstractButton::clicked, this, &MacInfoSheet::refreshMacInfo);
    row->addWidget(refresh);
    auto *done = new QPushButton(Labels::actionText(u"Done"_s));
    connect(done, &QPushButton::clicked, this, &MacInfoSheet::dismiss);
    row->addWidget(done);
    return header;
}

QWidget *MacInfoSheet::buildUtilizationCard()
{
    auto *card = new HardwareCard(12);
    QHBoxLayout *title = titleRow(u"cpu"_s, Palette::blue(), u"Live System Utilization"_s);
    m_chipPill = new ElidedLabel;
    m_chipPill->setObjectName(u"chip"_s);
    m_chipPill->setFont(Fonts::monospaced(10, QFont::Medium));
    Labels::setColor(m_chipPill, Palette::secondary());
    // A long CPU brand is cut short in its pill rather than widening the card.
    RoundedPanel *chip =
        RoundedPanels::chip(m_chipPill, Palette::withOpacity(Palette::primary(), 0.06), 4, { 6, 2, 6, 2 });
    chip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    title->addWidget(chip);
    card->column()->addLayout(title);
    card->column()->addWidget(
        Labels::make(u"Click any metric to pin/unpin it on your menu bar:"_s, Fonts::system(10), Palette::secondary()));
    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(8);
    // The equal stretch factors share the row evenly among the boxes as far as their minimum
    // widths allow. Each metricBox() call also registers its box for sync().
    boxes->addWidget(metricBox(u"CPU Usage"_s, MenuBarItem::cpuUsage), 1);
    boxes->addWidget(metricBox(u"GPU Usage"_s, MenuBarItem::gpuUsage), 1);
    boxes->addWidget(metricBox(u"Unified RAM"_s, MenuBarItem::ramUsage), 1);
    card->column()->addLayout(boxes);
    return card;
}

QWidget *MacInfoSheet::buildThermalsCard()
{
    auto *card = new HardwareCard(14);
    QHBoxLayout *title = titleRow(u"thermometer.medium"_s, Palette::orange(), u"Live Thermals & Sensors"_s);
    auto [thermalPill, pill] = RoundedPanels::row(Qt::transparent, 12, { 8, 3, 8, 3 }, 5);
    // A structured binding can only introduce new names, so the panel is copied into the member
    // that sync() later tints.
    m_thermalPill = thermalPill;
    m_thermalPill->setObjectName(u"thermalPill"_s);
    m_thermalDot = new StatusDot(7);
    // Cut short rather than widen the card where the font runs wide.
    m_thermalText = new ElidedLabel;
    m_thermalText->setObjectName(u"thermalState"_s);
    m_thermalText->setFont(Fonts::system(10, QFont::Medium));
    m_thermalPill->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pill->addWidget(m_thermalDot);
    pill->addWidget(m_thermalText);
    title->addWidget(m_thermalPill);
    card->column()->addLayout(title);

    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(8);
    boxes->addWidget(metricBox(u"SoC Average"_s, MenuBarItem::socTemp), 1);
    boxes->addWidget(metricBox(u"Peak Core"_s, MenuBarItem::peakTemp), 1);
    boxes->addWidget(metricBox(u"SSD Storage"_s, MenuBarItem::ssdTemp), 1);
    card->column()->addLayout(boxes);

    // This button is not in m_boxes, because it has no reading to show; sync() updates its pin
    // state in a call of its own.
    m_serverStatus = new ToggleItemButton(u"Server Corvel Status"_s, u"2 OK"_s, MenuBarItem::serverStatus);
    connect(m_serverStatus, &QAbstractButton::clicked, this, [this] {
        PinRules::togglePinnedItem(m_store, MenuBarItem::serverStatus);
    });
    auto *statusRow = new QVBoxLayout;
    statusRow->setContentsMargins(0, 2, 0, 0);
    statusRow->addWidget(m_serverStatus);
    card->column()->addLayout(statusRow);

    auto *presets = new QVBoxLayout;
    presets->setSpacing(5);
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(
        presetButton(u"Pin All (7 Items)"_s, u"pin.fill"_s, Palette::purple(), PinRules::pinPresetAllItems), 1);
    first->addWidget(presetButton(u"Pin Resources"_s, u"cpu"_s, Palette::blue(), PinRules::pinPresetResources), 1);
    auto *second = new QHBoxLayout;
    second->setSpacing(6);
    second->addWidget(
        presetButton(u"Pin All Temps"_s, u"flame.fill"_s, Palette::orange(), PinRules::pinPresetTemperatures), 1);
    second->addWidget(
        presetButton(u"Reset Default"_s, u"arrow.counterclockwise"_s, Palette::blue(), PinRules::pinPresetDefault), 1);
    presets->addLayout(first);
    presets->addLayout(second);
    card->column()->addLayout(presets);
    return card;
}

QWidget *MacInfoSheet::buildHardwareDetailsCard()
{
    // Each row of the hardware details with the snapshot field it shows.
    struct SpecRow
    {
        // Plain UTF-16 literals, since a QString cannot be part of a constexpr table; they are
        // converted when the row is built.
        const char16_t *symbolName;
        const char16_t *label;
        // A pointer to a member names the field without needing a snapshot, so sync() can apply it
        // to whichever one it has. A new row needs only a table entry, provided its field is a
        // QString.
        QString MacHardwareInfo::*field;
    };
    static constexpr SpecRow rows[] = {
        { u"sparkle", u"Chip", &MacHardwareInfo::chip },
        { u"cpu", u"CPU Cores", &MacHardwareInfo::cpuCores },
        { u"square.grid.2x2", u"GPU Cores", &MacHardwareInfo::gpuCores },
        { u"memorychip", u"Unified Memory", &MacHardwareInfo::memoryString },
        { u"desktopcomputer", u"Model Number", &MacHardwareInfo::modelIdentifier },
        { u"apple.logo", u"OS Version", &MacHardwareInfo::osBuild },
        { u"terminal", u"Kernel", &MacHardwareInfo::kernelVersion },
        { u"clock", u"System Uptime", &MacHardwareInfo::uptimeString },
    };

    auto *card = new HardwareCard(14);
    card->setObjectName(u"hardwareDetails"_s);
    card->column()->addLayout(titleRow(u"cpu"_s, Palette::blue(), u"Hardware Specifications"_s));
    card->column()->addWidget(new Divider(2));
    auto *list = new QVBoxLayout;
    list->setSpacing(8);
    for (const SpecRow &spec : rows) {
        // specRow: icon in a 14 wide frame, label, and the value on the far side.
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *icon = new SymbolLabel(QString::fromUtf16(spec.symbolName), 10, QFont::Normal, Palette::secondary());
        icon->setFixedWidth(14);
        row->addWidget(icon);
        row->addWidget(
            Labels::make(QString::fromUtf16(spec.label), Fonts::system(11), Palette::secondary(), u"specLabel"_s));
        auto *value = Labels::make({}, Fonts::monospaced(11, QFont::Medium), Palette::primary(), u"specValue"_s);
        // The value takes the free room on the far side; a long host text (a CPU brand) wraps in it
        // rather than widening the column.
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value, 1);
        // Pairs the still empty label with its field; sync() walks these pairs to fill in the
        // values.
        m_specValues.append({ value, spec.field });
        list->addLayout(row);
    }
    card->column()->addLayout(list);
    return card;
}

QWidget *MacInfoSheet::buildSensorsCard()
{
    auto *card = new HardwareCard(14);
    m_sensorHeader = new PlainButton;
    m_sensorHeader->setObjectName(u"sensorHeader"_s);
    m_sensorHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QBoxLayout *header = m_sensorHeader->contentLayout();
    header->setSpacing(-1); // the standard spacing of a row
    m_sensorTitle = Labels::make({}, Fonts::system(13, QFont::DemiBold), Palette::primary(), u"title"_s);
    TitleRow::add(header,
                  new SymbolLabel(u"sensor.tag.radiowaves.forward"_s, 13, QFont::Normal, Palette::purple()),
                  m_sensorTitle);
    header->addStretch(1);
    m_chevron = new SymbolLabel(u"chevron.down"_s, 11, QFont::DemiBold, Palette::secondary());
    header->addWidget(m_chevron);
    connect(m_sensorHeader, &QAbstractButton::clicked, this, &MacInfoSheet::toggleSensorList);
    card->column()->addWidget(m_sensorHeader);

    // The divider and the rows share this one widget, so a single visibility call hides them
    // together and a single opacity effect fades them together.
    m_sensorList = new QWidget;
    m_sensorList->setObjectName(u"sensorList"_s);
    auto *list = new QVBoxLayout(m_sensorList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    list->addWidget(new Divider(2));
    // Rows get a layout of their own, so syncSensors() can append to it and stay below the
    // divider, with a tighter spacing of 6.
    m_sensorRows = new QVBoxLayout;
    m_sensorRows->setSpacing(6);
    list->addLayout(m_sensorRows);
    card->column()->addWidget(m_sensorList);
    return card;
}

// Use this rather than creating a box directly: it connects the click and adds the box to m_boxes,
// without which sync() would never fill it. The list does not own the boxes; their parent widget
// does.
MacInfoSheet::MetricBox *MacInfoSheet::metricBox(const QString &title, MenuBarItem item)
{
    auto *box = new MetricBox(title, item);
    connect(box, &QAbstractButton::clicked, this, [this, item] { PinRules::togglePinnedItem(m_store, item); });
    m_boxes.append(box);
    return box;
}

PlainButton *MacInfoSheet::presetButton(const QString &text,
                                        const QString &symbolName,
                                        const QColor &symbolColor,
                                        const std::set<MenuBarItem> &preset)
{
    auto *button = new ChipButton(Tints::chipFill(), 6, { 0, 6, 0, 6 }, 3);
    // The visible text sits in a child label, so the button itself needs the name for screen
    // readers.
    button->setAccessibleName(text);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHBoxLayout *row = button->row();
    row->addStretch(1);
    TitleRow::add(row,
                  new SymbolLabel(symbolName, 9, QFont::DemiBold, symbolColor),
                  Labels::make(text, Fonts::system(9, QFont::DemiBold), Palette::primary()));
    row->addStretch(1);
    // The lambda keeps its own copy of the preset, so a click does not depend on the set passed in
    // still existing.
    connect(button, &QAbstractButton::clicked, this, [this, preset] { PinRules::applyPinPreset(m_store, preset); });
    return button;
}

// Replaces the stored snapshot as a whole. Once this has run, sync() reads the stored one and no
// longer collects its own.
void MacInfoSheet::refreshMacInfo()
{
    m_ui.setMacInfo(MacHardwareCollector::collect(m_host));
}

// The open state lives in the UI state, so the list itself is shown or hidden by syncSensors().
// What follows the state change here only adds the fade.
void MacInfoSheet::toggleSensorList()
{
    const bool opening = !m_ui.showingAllSensors();
    m_ui.setShowingAllSensors(opening);
    // Closing has no animation, and a duration of zero or less turns the fade off for opening too.
    if (!opening || m_animationMs <= 0)
        return;
    // Only the header's own click fades the list in; a sheet that opens with the list open shows it at once.
    m_sync->flush();
    // The opacity goes to 0 before the effect is installed; a new opacity effect starts at 0.7,
    // which could otherwise flash up as the first frame.
    auto *effect = new QGraphicsOpacityEffect;
    effect->setOpacity(0);
    // The list takes ownership of the effect and deletes any earlier one, so reopening during a
    // fade discards the old effect.
    m_sensorList->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(m_animationMs);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // No start value is set, so the fade runs from the effect's current opacity, 0, up to 1.
    fade->setEndValue(1.0);
    // The effect costs an offscreen pass per paint, so it goes once the list is opaque.
    connect(fade, &QAbstractAnimation::finished, m_sensorList, [list = m_sensorList, effect] {
        // If the list was closed or reopened meanwhile, this effect is already deleted and another
        // may be in place. The old pointer is only compared, never dereferenced, and a newer fade
        // keeps its effect.
        if (list->graphicsEffect() == effect)
            list->setGraphicsEffect(nullptr);
    });
    // No pointer to the animation is kept, so it deletes itself once it stops.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Takes one snapshot for the whole pass, so the boxes, the specifications and the sensor list show
// the same moment. It can run at any time after construction and repeats no setup.
void MacInfoSheet::sync()
{
    // Without a stored snapshot this rendering collects its own and keeps it to itself.
    const MacHardwareInfo info = m_ui.macInfo() ? *m_ui.macInfo() : MacHardwareCollector::collect(m_host);
    const AppSettings &settings = m_store.settings();

    Labels::setText(m_title, HardwareReadings::identity(info));
    Labels::setText(m_subtitle, HardwareReadings::identityDetail(info));
    m_chipPill->setFullText(info.chip);

    // The pill's words are the thermal state, but its colour comes from the average SoC
    // temperature, so the two can change independently.
    const QColor soc = ColorScales::temperatureColor(info.avgSocTemp);
    m_thermalDot->setColor(soc);
    m_thermalText->setFullText(info.thermalState);
    Labels::setColor(m_thermalText, soc);
    m_thermalPill->setFill(Palette::withOpacity(soc, 0.1));

    // The const view keeps the loop from detaching the list, which would copy it if it were
    // shared.
    for (MetricBox *box : std::as_const(m_boxes)) {
        const HardwareReadings::Reading reading = HardwareReadings::reading(info, box->item());
        box->display(reading.value, subLine(info, box->item()), reading.color, settings.isPinned(box->item()));
    }
    m_serverStatus->display(settings.isPinned(MenuBarItem::serverStatus));

    for (const auto &[value, field] : std::as_const(m_specValues))
        Labels::setText(value, info.*field);

    syncSensors(info);
}

// Matches the number of rows to the number of sensors, then rewrites each row. This also happens
// while the list is closed, so opening it shows current readings.
void MacInfoSheet::syncSensors(const MacHardwareInfo &info)
{
    const QString title = u"Individual Thermal Sensors ("_s + QString::number(info.sensors.size()) + u')';
    Labels::setText(m_sensorTitle, title);
    m_sensorHeader->setAccessibleName(title);
    const bool expanded = m_ui.showingAllSensors();
    m_chevron->setSymbol(expanded ? u"chevron.up"_s : u"chevron.down"_s, 11, QFont::DemiBold, Palette::secondary());

    // Rows belong to positions, not names: names repeat, and the order changes with the readings.
    while (m_rows.size() < info.sensors.size()) {
        // With three rows and five sensors this adds two. Each goes to the end of both the layout
        // and m_rows, so an index means the same place in both.
        auto *row = new SensorRow;
        m_sensorRows->addWidget(row);
        m_rows.append(row);
    }
    // Surplus rows go from the end: five rows and two sensors delete three. Deleting a widget also
    // takes it out of its layout. Afterwards both lists have the same length, which the indexing
    // below relies on; with no sensors, no rows remain.
    while (m_rows.size() > info.sensors.size())
        delete m_rows.takeLast();
    for (qsizetype i = 0; i < info.sensors.size(); ++i)
        m_rows[i]->display(info.sensors[i]);
    // A list closed while it fades in drops its effect.
    if (!expanded)
        m_sensorList->setGraphicsEffect(nullptr);
    m_sensorList->setVisible(expanded);
}

// Applies from the next opening on; a fade already running keeps the duration it started with.
void MacInfoSheet::setAnimationDuration(int milliseconds)
{
    m_animationMs = milliseconds;
}

QScrollArea *MacInfoSheet::scrollArea() const
{
    return m_scroll;
}

void MacInfoSheet::showEvent(QShowEvent *event)
{
    SheetPage::showEvent(event);
    // The timer's first tick comes only after a full interval, so without this the sheet would
    // open on an old snapshot.
    refreshMacInfo();
    m_refreshTimer->start();
}

// Undoes what showEvent() started, so a hidden sheet does not keep collecting; showing it again
// refreshes at once and restarts the timer.
void MacInfoSheet::hideEvent(QHideEvent *event)
{
    SheetPage::hideEvent(event);
    m_refreshTimer->stop();
}

// Both the Done button and Escape end here. Only the flag in the UI state is cleared; the sheet
// does not hide or delete itself in this function.
void MacInfoSheet::dismiss()
{
    m_ui.setShowingMacInfoSheet(false);
}
