/*
 * Builds all steps of the welcome tour up front in one scrolling column and shows one at a time,
 * picked by the step number in the UI state. Buttons do not touch the step widgets: they change
 * the UI state or the store, and sync(), the callback of the ViewSync, redraws the view from both.
 * The server step feeds an invented server to a ServerCardView, and the hardware step turns a
 * snapshot into texts with the static hardwareTexts(). showEvent() prepares the data those two
 * steps need. A step change first lays a picture of the old look over the view and fades it out.
 * finishOnboarding() ends the tour, and its callback may delete the view.
 */
#include "views/tour/OnboardingView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "models/UIState.h"
#include "services/MacHardwareCollector.h"
#include "services/PinRules.h"
#include "services/ServerStore.h"
#include "views/card/ServerCardView.h"
#include "views/kit/AppIcon.h"
#include "views/kit/ColorScales.h"
#include "views/kit/Divider.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Fonts.h"
#include "views/kit/HardwareCard.h"
#include "views/kit/HardwareReadings.h"
#include "views/kit/Labels.h"
#include "views/kit/LinkRow.h"
#include "views/kit/Palette.h"
#include "views/kit/PinChecklist.h"
#include "views/kit/PlainButton.h"
#include "views/kit/Product.h"
#include "views/kit/ProminentButton.h"
#include "views/kit/RoundedPanel.h"
#include "views/kit/ScrollColumn.h"
#include "views/kit/StatusDot.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/Symbols.h"
#include "views/kit/TabOrder.h"
#include "views/kit/Tints.h"
#include "views/kit/TitleRow.h"
#include "views/kit/ViewSync.h"

using namespace Qt::StringLiterals;

namespace
{
QLabel *wrappingLabel(const QString &text, const QFont &font, const QColor &color)
{
    QLabel *result = Labels::make(text, font, color);
    result->setWordWrap(true);
    return result;
}

// A middle step's title over its one-paragraph introduction.
QVBoxLayout *stepTitles(const QString &title, const QString &introduction)
{
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(wrappingLabel(title, Fonts::system(16, QFont::Bold), Palette::primary()));
    titles->addWidget(wrappingLabel(introduction, Fonts::system(11), Palette::secondary()));
    return titles;
}

// Passing the owner to the constructor installs the layout on it, so the owner must not have one
// yet: a QWidget keeps its first layout. Margins and spacing are set outright, since the style's
// defaults would otherwise apply.
QVBoxLayout *columnOf(QWidget *owner, int spacing, QMargins margins = {})
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

// Drawn at least twice as fine as needed, so it stays sharp on a denser screen than the first one.
qreal iconPixelRatio(const QWidget *widget)
{
    // A screen of ratio 1 gives 2, one of ratio 3 keeps 3. The header and the welcome step ask
    // once, while they are built, and do not load the icon again later.
    return std::max<qreal>(widget->devicePixelRatioF(), 2);
}

// Changes the label in place and returns the same pointer, so the call can stand inside
// addWidget().
QLabel *onPrimaryButton(QLabel *target)
{
    Labels::setColor(target, Qt::white);
    return target;
}

// The header's icon: the application icon clipped to a rounded square.
class RoundedIcon final : public QWidget
{
public:
    RoundedIcon(QPixmap pixmap, int side, qreal radius)
        : m_pixmap(std::move(pixmap))
        , m_radius(radius)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.setClipPath(clip);
        // Scales the whole pixmap to the widget's square, whatever its pixel size; that is what
        // the smooth transform is for. The clip must be set before this, or the corners stay
        // square.
        painter.drawPixmap(rect(), m_pixmap);
    }

private:
    QPixmap m_pixmap;
    qreal m_radius;
};

// The welcome step's icon when the application icon is missing: a blue-to-cyan tile under the symbol.
class GradientTile final : public QWidget
{
public:
    GradientTile()
    {
        setFixedSize(80, 80);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SymbolLabel(u"waveform.path.ecg"_s, 38, QFont::Bold, Qt::white), 0, Qt::AlignCenter);
    }

protected:
    // A parent paints before its children, so the tile ends up beneath the symbol label without
    // any drawing order of its own. The gradient runs from the top left to the bottom right
    // corner.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, Palette::blue());
        gradient.setColorAt(1, Palette::cyan());
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 18, 18);
        painter.fillPath(path, gradient);
    }
};

// One feature row of the welcome step.
QWidget *featureBullet(const QString &icon, const QColor &color, const QString &title, const QString &subtitle)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *iconFrame = new QWidget;
    // Symbols differ in width; the fixed frame makes the texts of all rows start on the same line.
    iconFrame->setFixedWidth(18);
    // The top margin of 2 lowers the icon a little beside the title, and the stretch below keeps
    // it there when the subtitle wraps to more lines.
    auto *iconLayout = columnOf(iconFrame, 0, { 0, 2, 0, 0 });
    iconLayout->addWidget(new SymbolLabel(icon, 13, QFont::Normal, color), 0, Qt::AlignHCenter | Qt::AlignTop);
    iconLayout->addStretch();
    layout->addWidget(iconFrame);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(Labels::make(title, Fonts::system(12, QFont::DemiBold)));
    texts->addWidget(wrappingLabel(subtitle, Fonts::system(11), Palette::secondary()));
    layout->addLayout(texts, 1);
    return row;
}
} // namespace

// One value box of the hardware step: title, coloured value, sub-line; display only.
class OnboardingView::MetricBoxView final : public RoundedPanel
{
public:
    // The labels are made without a parent and pass to the box when the loop adds them to its
    // layout. They stay empty until the first display(). The expanding width lets the boxes of one
    // row share it evenly.
    MetricBoxView()
        : m_title(Labels::make(QString(), Fonts::system(9, QFont::DemiBold), Palette::secondary()))
        , m_value(Labels::make(QString(), Fonts::monospaced(14, QFont::Bold)))
        , m_sub(Labels::make(QString(), Fonts::system(8), Palette::secondary()))
    {
        setFill(Tints::rowFill());
        setRadius(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *layout = columnOf(this, 2, { 0, 6, 0, 6 });
        for (QLabel *text : { m_title, m_value, m_sub })
            layout->addWidget(text, 0, Qt::AlignHCenter);
    }

    // The object name is built from the title, so a box has none before its first display().
    // Calling it again with new readings replaces all texts and the value's colour; title and
    // sub-line keep the colours from the constructor.
    void display(const MetricBox &box)
    {
        setObjectName(u"metricBox "_s + box.title);
        Labels::setText(m_title, box.title);
        Labels::setText(m_value, box.value);
        Labels::setText(m_sub, box.sub);
        Labels::setColor(m_value, box.color);
    }

private:
    QLabel *m_title;
    QLabel *m_value;
    QLabel *m_sub;
};

// The store and the UI state are borrowed and must outlive the view. The demo server is made in
// the initialiser list because the servers step, built in the body, needs it; its last check is
// the moment of construction. The context must bring a host, which the snapshots read through
// m_host without a check.
OnboardingView::OnboardingView(const ViewContext &context, std::function<void()> onComplete, QWidget *parent)
    : QWidget(parent)
    , m_store(context.store)
    , m_ui(context.ui)
    , m_context(context)
    , m_onComplete(std::move(onComplete))
    , m_demoServer(makeDemoServer(QDateTime::currentDateTimeUtc()))
    , m_host(context.machine.host)
{
    setObjectName(u"OnboardingView"_s);
    setFixedSize(size);

    auto *root = columnOf(this, 0);
    root->addWidget(buildHeader());
    root->addWidget(new Divider);

    auto *scroll = new ScrollColumn({ 22, 14, 22, 14 }, 14);
    scroll->setObjectName(u"stepArea"_s);
    scroll->setAccessibleName(u"Norvanta Tour"_s);
    // The position in this list is the step number by which sync() picks the widget, so the order
    // here has to match the subtitles in stepSubtitle(). Steps are hidden and shown but not
    // rebuilt, so they keep their widgets for the life of the view.
    m_steps = { buildWelcomeStep(), buildServersStep(), buildHardwareStep(), buildPinningStep(), buildAllSetStep() };
    for (QWidget *step : m_steps)
        scroll->column()->addWidget(step);
    scroll->column()->addStretch();
    root->addWidget(scroll, 1);

    root->addWidget(new Divider);
    root->addWidget(buildFooter());

    // Made after the steps, so the callback finds all the widgets it writes to.
    m_sync = new ViewSync(
        m_store, m_ui, [this] { sync(); }, this);
    // Fills the labels that were built empty. The view is not visible yet, so no hardware snapshot
    // is collected in this pass; that waits for showEvent().
    sync();
}

QWidget *OnboardingView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(22, 16, 22, 12);
    row->setSpacing(12);

    // Resources are compiled in, so one lookup holds for the life of the view.
    if (const std::optional<QPixmap> icon = AppIcon::appIconImage(28, iconPixelRatio(this))) {
        auto *image = new RoundedIcon(*icon, 28, 6);
        image->setObjectName(u"headerIcon"_s);
        row->addWidget(image);
    } else {
        auto *symbol = new SymbolLabel(u"waveform.path.ecg"_s, 16, QFont::Bold, Palette::blue());
        // Image and fallback symbol carry the same object name, so a lookup by name works with
        // either. The welcome step does the same with its larger icon.
        symbol->setObjectName(u"headerIcon"_s);
        row->addWidget(symbol);
    }

    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(Labels::make(u"Norvanta Tour"_s, Fonts::system(13, QFont::Bold)));
    m_subtitle = Labels::make(QString(), Fonts::system(10), Palette::secondary());
    m_subtitle->setObjectName(u"stepSubtitle"_s);
    titles->addWidget(m_subtitle);
    row->addLayout(titles);
    row->addStretch();

    auto *dots = new QHBoxLayout;
    dots->setSpacing(6);
    for (int index = 0; index < stepCount; ++index) {
        // The index is the step number: sync() paints the dot whose index equals the current step
        // blue and the others faint.
        m_dots[index] = new StatusDot(7);
        m_dots[index]->setObjectName(u"stepDot"_s + QString::number(index));
        dots->addWidget(m_dots[index]);
    }
    row->addLayout(dots);
    return header;
}

QWidget *OnboardingView::buildFooter()
{
    auto [footer, row] = RoundedPanels::row(Tints::footerFill(), 0, { 22, 12, 22, 12 });

    m_back = new QPushButton(Labels::actionText(u"Back"_s));
    m_back->setObjectName(u"backButton"_s);
    connect(m_back, &QPushButton::clicked, this, &OnboardingView::retreatOnboardingStep);
    row->addWidget(m_back);
    row->addStretch();

    m_next = new ProminentButton(ProminentButton::Regular);
    m_next->setObjectName(u"nextButton"_s);
    QBoxLayout *nextRow = m_next->contentLayout();
    nextRow->setContentsMargins(12, 5, 10, 5);
    nextRow->setSpacing(4);
    // Built empty on purpose. The first sync() finds that the text differs from the wanted one and
    // sets it together with the button's accessible name.
    m_nextLabel = onPrimaryButton(Labels::make(QString(), m_next->font()));
    m_nextLabel->setObjectName(u"nextLabel"_s);
    nextRow->addWidget(m_nextLabel);
    nextRow->addWidget(new SymbolLabel(u"chevron.right"_s, 13, QFont::DemiBold, Qt::white));
    connect(m_next, &QPushButton::clicked, this, &OnboardingView::advanceOnboardingStep);
    row->addWidget(m_next);
    // A hidden button keeps its room, so the footer and the step area above it never change height.
    for (QWidget *button : { static_cast<QWidget *>(m_back), static_cast<QWidget *>(m_next) }) {
        // sizePolicy() returns a copy, so the changed policy has to be set back. The casts in the
        // loop are there because the list needs one common pointer type for the two button
        // classes.
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
    return footer;
}

// Built once and not touched by sync(), as it shows nothing that changes. When no application icon
// is found, a drawn tile stands in for it, slightly smaller at 80 instead of 84.
QWidget *OnboardingView::buildWelcomeStep()
{
    auto *step = new QWidget;
    step->setObjectName(u"welcomeStep"_s);
    auto *layout = columnOf(step, 16);
    // The flexible space above the icon: in a scrolling column it keeps only its minimum.
    layout->addSpacing(4);

    if (const std::optional<QPixmap> icon = AppIcon::appIconImage(84, iconPixelRatio(this))) {
        auto *image = new QLabel;
        image->setObjectName(u"welcomeIcon"_s);
        image->setFixedSize(84, 84);
        image->setPixmap(*icon);
        layout->addWidget(image, 0, Qt::AlignHCenter);
    } else {
        auto *tile = new GradientTile;
        tile->setObjectName(u"welcomeIcon"_s);
        layout->addWidget(tile, 0, Qt::AlignHCenter);
    }

    auto *titles = new QVBoxLayout;
    titles->setSpacing(5);
    titles->addWidget(Labels::make(u"Welcome to Norvanta"_s, Fonts::system(22, QFont::Bold)), 0, Qt::AlignHCenter);
    QLabel *intro = wrappingLabel(u"Native macOS menu bar monitoring for your servers, Docker containers, "
                                  u"and Apple Silicon hardware."_s,
                                  Fonts::system(12),
                                  Palette::secondary());
    // This centres the lines inside the label, while the alignment given to addWidget() centres
    // the label in the column. Without it the wrapped second line would start at the left edge.
    intro->setAlignment(Qt::AlignHCenter);
    // At most 440 wide: the column is wider, so the label is exactly that, centred.
    intro->setFixedWidth(440);
    titles->addWidget(intro, 0, Qt::AlignHCenter);
    layout->addLayout(titles);

    auto [features, rows] = RoundedPanels::column(Tints::rowFill(), 10, { 14, 14, 14, 14 }, 10);
    features->setStroke(Palette::withOpacity(Palette::primary(), 0.06), 1);
    rows->addWidget(featureBullet(u"network"_s,
                                  Palette::blue(),
                                  u"Zero-Agent Architecture"_s,
                                  u"Connects via native SSH. No daemons, Python scripts, or dockers needed on "
                                  u"target hosts."_s));
    rows->addWidget(featureBullet(u"cpu"_s,
                                  Palette::orange(),
                                  u"Apple Silicon Telemetry"_s,
                                  u"37+ IOHID thermal sensors, CPU, GPU utilization, and unified RAM metrics."_s));
    rows->addWidget(featureBullet(u"pin.fill"_s,
                                  Palette::purple(),
                                  u"Multi-Metric Menu Bar Pinning"_s,
                                  u"Pin any combination of temperatures, server health, and resource loads "
                                  u"directly to your macOS bar."_s));
    layout->addWidget(features);
    return step;
}

QWidget *OnboardingView::buildServersStep()
{
    auto *step = new QWidget;
    step->setObjectName(u"serversStep"_s);
    auto *layout = columnOf(step, 12);

    layout->addLayout(stepTitles(u"Server Corvels & Docker Containers"_s,
                                 u"This is exactly how server cards appear in your Norvanta menu bar:"_s));

    // The card gets the invented server and the real context, so it looks as the card class draws
    // it and no separate picture has to be kept up to date. sync() refreshes it on each pass.
    m_demoCard = new ServerCardView(m_demoServer, m_context);
    m_demoCard->setObjectName(u"demoCard"_s);
    // setSizePolicy() takes both directions, so the vertical one is read from the card and passed
    // back unchanged; just the width is meant to grow to the column.
    m_demoCard->setSizePolicy(QSizePolicy::Expanding, m_demoCard->sizePolicy().verticalPolicy());
    layout->addWidget(m_demoCard);

    auto [hint, row] = RoundedPanels::row(Palette::withOpacity(Palette::blue(), 0.05), 6, { 8, 8, 8, 8 }, 8);
    row->addWidget(new SymbolLabel(u"info.circle"_s, 12, QFont::Normal, Palette::blue()));
    row->addWidget(wrappingLabel(u"Norvanta auto-discovers your ~/.ssh/config and parses Docker containers with "
                                 u"1-click shell access."_s,
                                 Fonts::system(10),
                                 Palette::secondary()),
                   1);
    layout->addWidget(hint);
    return step;
}

// Lays out the frame of the step with empty labels; all values come from syncHardware(), which
// finds the boxes through m_boxes and the other labels through their members.
QWidget *OnboardingView::buildHardwareStep()
{
    auto *step = new QWidget;
    step->setObjectName(u"hardwareStep"_s);
    auto *layout = columnOf(step, 12);

    layout->addLayout(
        stepTitles(u"Apple Silicon Hardware & Thermals"_s, u"Real live telemetry queried directly from your Mac:"_s));

    auto [identity, identityRow] = RoundedPanels::row(Tints::rowFill(), 8, { 10, 10, 10, 10 }, 10);
    auto [tile, tileColumn] = RoundedPanels::column(Tints::tile(Palette::blue()), 8, {}, 0);
    tile->setFixedSize(32, 32);
    tileColumn->addWidget(new SymbolLabel(u"macmini.fill"_s, 16, QFont::Normal, Palette::blue()), 0, Qt::AlignCenter);
    identityRow->addWidget(tile);
    auto *identityTexts = new QVBoxLayout;
    identityTexts->setSpacing(1);
    // Model and CPU brand can be long: both lines wrap in the room beside the tile.
    m_identity = wrappingLabel(QString(), Fonts::system(13, QFont::Bold), Palette::primary());
    m_identity->setObjectName(u"identity"_s);
    m_identityDetail = wrappingLabel(QString(), Fonts::system(10), Palette::secondary());
    m_identityDetail->setObjectName(u"identityDetail"_s);
    identityTexts->addWidget(m_identity);
    identityTexts->addWidget(m_identityDetail);
    identityRow->addLayout(identityTexts, 1);
    layout->addWidget(identity);

    // The hardware card frame, in the tour's lighter form: radius 8, no outline, spacing 8.
    const auto hardwareFrame = [&](const QString &symbol,
                                   const QColor &symbolColor,
                                   const QString &title,
                                   QLabel *badge,
                                   std::initializer_list<MenuBarItem> shown) {
        // The captures are by reference, which is fine as long as the lambda is used inside this
        // function. It returns the finished frame and leaves its boxes behind in m_boxes.
        auto *frame = new HardwareCard(10);
        frame->setRadius(8);
        frame->setStroke(Qt::transparent, 0);
        frame->column()->setSpacing(8);
        QHBoxLayout *header = TitleRow::heading(new SymbolLabel(symbol, 13, QFont::Normal, symbolColor),
                                                Labels::make(title, Fonts::system(12, QFont::DemiBold)));
        header->addWidget(badge);
        frame->column()->addLayout(header);
        auto *boxes = new QHBoxLayout;
        boxes->setSpacing(8);
        for (const MenuBarItem item : shown) {
            auto *box = new MetricBoxView;
            // The map holds one box for an item, so an item must not appear in both frames: the
            // second insert would replace the first, and the first box would stay empty for good.
            m_boxes.insert(item, box);
            boxes->addWidget(box, 1);
        }
        frame->column()->addLayout(boxes);
        return frame;
    };
    // The two badges are made before the frames, which place them at the end of their headings.
    // Both can be cut short, since chip name and thermal state come from the snapshot and have no
    // fixed length.
    m_chip = Labels::oneLine(Fonts::monospaced(9, QFont::Bold), Palette::secondary(), u"chip"_s);
    m_thermalState = Labels::oneLine(Fonts::system(9, QFont::Medium), Palette::primary(), u"thermalState"_s);
    // The items passed to the two frames need an entry in hardwareTexts(), because syncHardware()
    // looks them up there. A new box here without one would be displayed with an empty title and
    // value.
    layout->addWidget(hardwareFrame(u"cpu"_s,
                                    Palette::blue(),
                                    u"Live System Utilization"_s,
                                    m_chip,
                                    { MenuBarItem::cpuUsage, MenuBarItem::gpuUsage, MenuBarItem::ramUsage }));
    layout->addWidget(hardwareFrame(u"thermometer.medium"_s,
                                    Palette::orange(),
                                    u"Live Thermals & Sensors"_s,
                                    m_thermalState,
                                    { MenuBarItem::socTemp, MenuBarItem::peakTemp, MenuBarItem::ssdTemp }));
    return step;
}

QWidget *OnboardingView::buildPinningStep()
{
    auto *step = new QWidget;
    step->setObjectName(u"pinningStep"_s);
    auto *layout = columnOf(step, 14);

    layout->addLayout(stepTitles(u"Custom Menu Bar Multi-Pinning"_s,
                                 u"Interactive demo: Toggle any checkbox below to see your menu bar update live:"_s));

    auto [bar, barRow] = RoundedPanels::row(Palette::withOpacity(Palette::primary(), 0.05), 8, { 14, 8, 14, 8 });
    bar->setObjectName(u"menuBarDrawing"_s);
    TitleRow::add(barRow,
                  new SymbolLabel(u"apple.logo"_s, 11, QFont::Normal, Palette::primary()),
                  Labels::make(u"Norvanta"_s, Fonts::system(11, QFont::DemiBold)));
    barRow->addWidget(Labels::make(u"File"_s, Fonts::system(11), Palette::secondary()));
    barRow->addWidget(Labels::make(u"Edit"_s, Fonts::system(11), Palette::secondary()));
    // Pushes the pill to the right end of the drawn bar, with the application name and menus on
    // the left.
    barRow->addStretch();
    auto [pill, pillRow] = RoundedPanels::row(Palette::withOpacity(Palette::primary(), 0.08), 5, { 8, 3, 8, 3 }, 6);
    // Seven pins make a text wider than the window: it is cut short in the pill.
    m_preview = Labels::oneLine(Fonts::monospaced(11, QFont::DemiBold), Palette::primary(), u"menuBarPreview"_s);
    TitleRow::add(pillRow, new SymbolLabel(u"thermometer.medium"_s, 11, QFont::Normal, Palette::orange()), m_preview);
    barRow->addWidget(pill);
    layout->addWidget(bar);

    auto [list, rows] = RoundedPanels::column(Tints::cardFill(), 8, { 12, 12, 12, 12 }, 6);
    auto *header = new QHBoxLayout;
    header->addWidget(Labels::make(u"PIN TO MENU BAR"_s, Fonts::system(10, QFont::Bold), Palette::secondary()));
    header->addStretch();
    // The text is a child label, so the accessible name is set by hand. The lambda captures
    // nothing and the buttons get their parent when the header row takes them.
    const auto textButton = [](const QString &text, QFont::Weight weight, const QColor &color) {
        auto *button = new PlainButton;
        button->contentLayout()->addWidget(Labels::make(text, Fonts::system(10, weight), color));
        button->setAccessibleName(text);
        return button;
    };
    PlainButton *pinAll = textButton(u"Pin All"_s, QFont::Bold, Palette::blue());
    pinAll->setObjectName(u"pinAllButton"_s);
    // Changes the real settings and not a copy for the demo: pins set in the tour remain after it
    // ends. Preview and checklist follow through sync(), not from here.
    connect(pinAll, &PlainButton::clicked, this, [this] {
        PinRules::applyPinPreset(m_store, PinRules::pinPresetAllItems);
    });
    header->addWidget(pinAll);
    header->addWidget(Labels::make(u"•"_s, Fonts::system(10), Palette::secondary()));
    PlainButton *reset = textButton(u"Reset"_s, QFont::Medium, Palette::secondary());
    reset->setObjectName(u"resetButton"_s);
    connect(
        reset, &PlainButton::clicked, this, [this] { PinRules::applyPinPreset(m_store, PinRules::pinPresetDefault); });
    header->addWidget(reset);
    rows->addLayout(header);

    // Takes its row gap from the surrounding column, so the two cannot drift apart. The checklist
    // works on the store too, so its ticks are the user's actual pins.
    m_pinChecklist = new PinChecklist(m_store, rows->spacing());
    rows->addWidget(m_pinChecklist);
    layout->addWidget(list);
    return step;
}

QWidget *OnboardingView::buildAllSetStep()
{
    auto *step = new QWidget;
    step->setObjectName(u"allSetStep"_s);
    auto *layout = columnOf(step, 16);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(Labels::make(u"You're All Set!"_s, Fonts::system(20, QFont::Bold)), 0, Qt::AlignHCenter);
    QLabel *note = wrappingLabel(
        u"Norvanta is 100% free and ready to monitor your infrastructure."_s, Fonts::system(12), Palette::secondary());
    note->setAlignment(Qt::AlignHCenter);
    titles->addWidget(note);
    layout->addLayout(titles);

    auto [features, featureRows] =
        RoundedPanels::column(Palette::withOpacity(Palette::blue(), 0.05), 10, { 14, 14, 14, 14 }, 10);
    features->setStroke(Palette::withOpacity(Palette::blue(), 0.25), 1.5);
    QHBoxLayout *header =
        TitleRow::heading(new SymbolLabel(u"checkmark.seal.fill"_s, 18, QFont::Normal, Palette::green()),
                          Labels::make(u"All Features Unlocked"_s, Fonts::system(14, QFont::Bold)));
    header->addWidget(RoundedPanels::chip(Labels::make(u"100% Free"_s, Fonts::system(9, QFont::Bold), Palette::green()),
                                          Palette::withOpacity(Palette::green(), 0.15),
                                          4,
                                          { 6, 2, 6, 2 }));
    featureRows->addLayout(header);
    featureRows->addWidget(wrappingLabel(u"Unlimited remote SSH servers, Docker container controls, native Apple "
                                         u"Silicon telemetry, and customizable menu bar pinning are completely free."_s,
                                         Fonts::system(11),
                                         Palette::secondary()));
    auto *finish = new ProminentButton(ProminentButton::Large);
    finish->setObjectName(u"finishButton"_s);
    finish->setAccessibleName(u"Start Using Norvanta"_s);
    finish->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QBoxLayout *finishRow = finish->contentLayout();
    // Together with the stretch after the label this centres symbol and text, as the button itself
    // is as wide as the card.
    finishRow->addStretch();
    finishRow->addWidget(new SymbolLabel(u"arrow.right.circle.fill"_s, 15, QFont::Normal, Qt::white));
    // Starts from the button's own font, so the label keeps the size of the large style and
    // changes just in weight. The button has no text of its own, hence the accessible name set
    // above.
    QFont bold = finish->font();
    bold.setWeight(QFont::Bold);
    finishRow->addWidget(onPrimaryButton(Labels::make(u"Start Using Norvanta"_s, bold)));
    finishRow->addStretch();
    connect(finish, &QPushButton::clicked, this, &OnboardingView::finishOnboarding);
    featureRows->addWidget(finish);
    layout->addWidget(features);

    auto [support, supportRows] = RoundedPanels::column(Tints::rowFill(), 10, { 14, 14, 14, 14 }, 8);
    QHBoxLayout *supportHeader =
        TitleRow::heading(new SymbolLabel(u"heart.fill"_s, 14, QFont::Normal, Palette::pink()),
                          Labels::make(u"Support Development"_s, Fonts::system(13, QFont::Bold)));
    // The small link in the heading and the wide row below open the same address through the same
    // hook, so a change of destination belongs in Product and not here.
    auto *page = new LinkButton(Product::donationUrl(), m_context.machine.openLink);
    page->setObjectName(u"kofiPageLink"_s);
    page->setAccessibleName(u"Ko-fi Page"_s);
    page->contentLayout()->addWidget(Labels::make(u"Ko-fi Page"_s, Fonts::system(11, QFont::Bold), Palette::blue()));
    supportHeader->addWidget(page);
    supportRows->addLayout(supportHeader);
    supportRows->addWidget(wrappingLabel(u"If you find Norvanta helpful for your daily workflow, consider buying a "
                                         u"coffee on Ko-fi to support ongoing development."_s,
                                         Fonts::system(11),
                                         Palette::secondary()));

    LinkButton *coffee = LinkRow::make(Product::donationUrl(),
                                       m_context.machine.openLink,
                                       u"cup.and.saucer.fill"_s,
                                       12,
                                       Labels::make(u"Support Norvanta on Ko-fi"_s, Fonts::system(12, QFont::DemiBold)),
                                       Palette::primary(),
                                       Palette::withOpacity(Palette::primary(), 0.06),
                                       7);
    coffee->setObjectName(u"kofiLink"_s);
    supportRows->addWidget(coffee);
    LinkButton *website = LinkRow::make(
        Product::websiteUrl(),
        m_context.machine.openLink,
        u"globe"_s,
        11,
        Labels::make(u"Official Website: "_s + Product::websiteDomain(), Fonts::system(11, QFont::Medium)),
        Palette::secondary(),
        Qt::transparent,
        5);
    website->setObjectName(u"websiteLink"_s);
    supportRows->addWidget(website);
    layout->addWidget(support);
    return step;
}

const std::function<void()> &OnboardingView::onComplete() const
{
    return m_onComplete;
}

void OnboardingView::setOnComplete(std::function<void()> onComplete)
{
    // Can be replaced until the tour is finished. An empty function is allowed: finishOnboarding()
    // then stores the result and calls nothing.
    m_onComplete = std::move(onComplete);
}

const Server &OnboardingView::demoServer() const
{
    return m_demoServer;
}

// Steps count from 0 and the texts from 1, so step 1 reads "Step 2 of 5". Any number outside 0 to
// 3, a negative one included, gets the last text, which matches the step widget that sync() picks
// for it.
QString OnboardingView::stepSubtitle(int step)
{
    switch (step) {
    case 0:
        return u"Step 1 of 5 • Introduction"_s;
    case 1:
        return u"Step 2 of 5 • Server & Docker Corvels"_s;
    case 2:
        return u"Step 3 of 5 • Telemetry"_s;
    case 3:
        return u"Step 4 of 5 • Menu Bar Customization"_s;
    default:
        return u"Step 5 of 5 • You're All Set!"_s;
    }
}

QString OnboardingView::stepSubtitle() const
{
    return stepSubtitle(m_ui.onboardingStep());
}

QString OnboardingView::menuBarDemoText(MenuBarItem item)
{
    // The drawing shows a fuller memory than the row's sample, to tell the two apart.
    return item == MenuBarItem::ramUsage ? u"RAM 69%"_s : MenuBarItems::previewExample(item);
}

// Walks the full list of items and not the set, so the texts come in the list's order, however the
// pins were chosen. With RAM as the single pin the result is "RAM 69%"; with no pins it is the
// application's name, so the pill is not left empty.
QString OnboardingView::liveMenuBarPreview(const std::set<MenuBarItem> &pinned)
{
    QStringList texts;
    for (const MenuBarItem item : MenuBarItems::allCases) {
        if (pinned.contains(item))
            texts.append(menuBarDemoText(item));
    }
    return texts.isEmpty() ? u"Norvanta"_s : texts.join(u" • "_s);
}

QString OnboardingView::liveMenuBarPreview() const
{
    return liveMenuBarPreview(m_store.settings().pinnedMenuBarItems);
}

// A fixed id rather than a random one: prepareOnboardingDemo() puts it into the set of expanded
// servers, and a second tour then finds the same entry instead of adding another.
QUuid OnboardingView::demoServerId()
{
    return QUuid(u"00000000-0000-0000-0000-000000000001"_s);
}

// The time is a parameter, so the result depends on nothing but the argument and two calls with
// the same time describe the same server.
Server OnboardingView::makeDemoServer(const QDateTime &lastChecked)
{
    // Takes UTF-16 literals to keep the list below short. The state is the same for all of them;
    // just the status text varies.
    const auto container = [](const char16_t *id,
                              const char16_t *name,
                              const char16_t *image,
                              const char16_t *status,
                              const char16_t *ports) {
        return ContainerInfo::make(QString::fromUtf16(id),
                                   QString::fromUtf16(name),
                                   QString::fromUtf16(image),
                                   QString::fromUtf16(status),
                                   u"running"_s,
                                   QString::fromUtf16(ports));
    };
    // Designated initialisers must follow the member order of Server and ServerMetrics, so moving
    // a member there stops this from compiling. The values describe a remote host without trouble:
    // 3280 of 8192 MB is about 40 percent of memory, 42.5 of 120 GB about 35 percent of disk, with
    // no GPU reading and no error.
    return Server {
        .id = demoServerId(),
        .name = u"Production VPS (Ubuntu 24.04)"_s,
        .host = u"192.168.77.20"_s,
        .user = u"ubuntu"_s,
        .port = 22,
        .isLocal = false,
        .dockerEnabled = true,
        .customSshKeyPath = std::nullopt,
        .isEnabled = true,
        .metrics = ServerMetrics {
            .cpuPercent = 24.5,
            .gpuPercent = std::nullopt,
            .memoryUsedMB = 3280,
            .memoryTotalMB = 8192,
            .diskUsedGB = 42.5,
            .diskTotalGB = 120,
            .uptimeString = u"14d 6h"_s,
            .loadAvg1m = 0.45,
            .containers = {
                container(u"c1", u"nginx-proxy", u"nginx:alpine", u"Up 12 days", u"80:80, 443:443"),
                container(u"c2", u"postgres-db", u"postgres:16", u"Up 14 days", u"5432:5432"),
                container(u"c3", u"redis-cache", u"redis:7-alpine", u"Up 14 days", u"6379:6379"),
            },
            .latencyMs = 19,
            .lastChecked = lastChecked,
            .errorMessage = std::nullopt,
        },
    };
}

// Depends on the snapshot alone and touches no widget; syncHardware() does the drawing from the
// result.
OnboardingView::HardwareTexts OnboardingView::hardwareTexts(const MacHardwareInfo &info)
{
    // Value and colour come from HardwareReadings for the item, so the caller supplies just the
    // title and the line below. The pair it returns becomes one entry of the boxes.
    const auto box = [&info](MenuBarItem item, const QString &title, const QString &sub) {
        const HardwareReadings::Reading reading = HardwareReadings::reading(info, item);
        return std::pair { item, MetricBox { title, reading.value, sub, reading.color } };
    };
    // The thermal badge draws on two fields: its text is the reported thermal state, its colour
    // follows the average SoC temperature. The two can change independently of each other.
    return HardwareTexts {
        .identity = HardwareReadings::identity(info),
        .detail = HardwareReadings::identityDetail(info),
        .chip = info.chip,
        .thermalState = info.thermalState,
        .thermalColor = ColorScales::temperatureColor(info.avgSocTemp),
        .boxes = {
            box(MenuBarItem::cpuUsage, u"CPU Usage"_s, HardwareReadings::cores(info.cpuCores)),
            box(MenuBarItem::gpuUsage, u"GPU Usage"_s, u"Metal"_s),
            box(MenuBarItem::ramUsage, u"Unified RAM"_s, HardwareReadings::memoryUsedOfTotal(info)),
            box(MenuBarItem::socTemp, u"SoC Average"_s, u"CPU/GPU Die"_s),
            box(MenuBarItem::peakTemp, u"Peak Core"_s, u"Hotspot"_s),
            box(MenuBarItem::ssdTemp, u"SSD Storage"_s, u"NAND Flash"_s),
        },
    };
}

// Adds one without looking at the range. The buttons stay inside it because sync() hides Next on
// the last step and Back on the first; a caller that does not go through the buttons has to check
// the step itself.
void OnboardingView::advanceOnboardingStep()
{
    changeStep(+1);
}

void OnboardingView::retreatOnboardingStep()
{
    changeStep(-1);
}

void OnboardingView::changeStep(int delta)
{
    // Must come before the step changes, because it takes a picture of the view as it looks now.
    // In the other order the new step could already be in it, and the fade would show nothing.
    beginTransition();
    m_ui.setOnboardingStep(m_ui.onboardingStep() + delta);
}

// The old look fades out over the new one, so content, subtitle, dots and buttons change together.
void OnboardingView::beginTransition()
{
    // Ends a fade that is still running when the user clicks again. Otherwise grab() below would
    // take the half-faded overlay into the new picture. Deleting a null pointer does nothing,
    // which covers the first change.
    delete m_transition;
    // With no duration, or while the view is hidden, the step changes at once: no overlay is made,
    // so none has to be removed.
    if (m_transitionMilliseconds <= 0 || !isVisible())
        return;
    // Flushed before the grab, so the old picture holds all changes made up to this click.
    m_sync->flush();
    auto *overlay = new QLabel(this);
    overlay->setObjectName(u"stepTransition"_s);
    // The overlay covers the whole view while it fades. Letting the mouse through keeps the
    // buttons below usable, so quick clicks are not swallowed.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setPixmap(grab());
    overlay->setGeometry(rect());
    // The overlay takes ownership of the effect and is the parent of the animation, so deleting
    // the overlay, here or at the next click, takes both with it and leaves no animation running
    // on a dead object.
    auto *effect = new QGraphicsOpacityEffect(overlay);
    overlay->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", overlay);
    fade->setDuration(m_transitionMilliseconds);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // The normal end of a fade. deleteLater() is used because the signal comes from the animation,
    // a child of the object to be deleted.
    connect(fade, &QPropertyAnimation::finished, overlay, &QObject::deleteLater);
    overlay->show();
    overlay->raise();
    fade->start();
    m_transition = overlay;
}

// Makes the two demo steps presentable: the demo card is opened, and a snapshot exists for the
// hardware step. Running it twice changes nothing further, since the id is already in the set and
// the snapshot is kept.
void OnboardingView::prepareOnboardingDemo()
{
    // Works on a copy and writes the whole set back, so the cards the user has opened stay open.
    QSet<QUuid> expanded = m_ui.expandedServers();
    expanded.insert(demoServerId());
    m_ui.setExpandedServers(expanded);
    // A snapshot that is already kept is reused, so opening the tour does not collect a second one
    // or replace what other views show.
    if (!m_ui.macInfo())
        m_ui.setMacInfo(MacHardwareCollector::collect(*m_host));
}

void OnboardingView::finishOnboarding()
{
    // Stored and saved before the callback runs, so the tour counts as completed whatever the
    // callback does, even if it deletes this view.
    m_store.updateSettings([](AppSettings &settings) { settings.hasCompletedOnboarding = true; });
    m_store.save();
    // The presenter may delete this view from inside its callback: call a copy, touch nothing after.
    const std::function<void()> onComplete = m_onComplete;
    if (onComplete)
        onComplete();
}

void OnboardingView::setTransitionDuration(int milliseconds)
{
    // Zero or less switches the fade off. The value is read when a step change begins, so a fade
    // already running keeps its old length.
    m_transitionMilliseconds = milliseconds;
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and not from show(). The demo was prepared by the first show, so there is nothing
    // to repeat.
    if (event->spontaneous())
        return;
    prepareOnboardingDemo();
    // The preparation has just changed the UI state; flushing draws it now, so the first picture
    // on screen already has the open card and the readings.
    m_sync->flush();
}

void OnboardingView::sync()
{
    const int step = m_ui.onboardingStep();
    // Steps 0 to 3 select their own widget and any other number the last one, so exactly one step
    // is visible whatever the UI state holds. The range is tested before the cast, because a
    // negative number would turn into a huge index.
    const std::size_t shown = step >= 0 && step <= 3 ? static_cast<std::size_t>(step) : 4;

    Labels::setText(m_subtitle, stepSubtitle(step));
    for (int index = 0; index < stepCount; ++index)
        m_dots[index]->setColor(index == step ? Palette::blue() : Palette::withOpacity(Palette::primary(), 0.15));
    // Back has nowhere to go on step 0. Next disappears on the last step, where the step's own
    // finish button takes over.
    m_back->setVisible(step > 0);
    m_next->setVisible(step <= 3);
    const QString next = step == 0 ? u"Explore Features"_s : u"Next"_s;
    // Text and accessible name are changed together and just when the wording really differs,
    // which happens on moving between step 0 and step 1. A pass for some other change leaves the
    // button alone.
    if (m_nextLabel->text() != next) {
        m_nextLabel->setText(next);
        m_next->setAccessibleName(next);
    }

    for (std::size_t index = 0; index < m_steps.size(); ++index)
        m_steps[index]->setVisible(index == shown);

    // Without a kept snapshot the step shows one taken for this pass only; nothing is taken while hidden.
    if (shown == 2) {
        if (const std::optional<MacHardwareInfo> &kept = m_ui.macInfo())
            syncHardware(*kept);
        else if (isVisible())
            syncHardware(MacHardwareCollector::collect(*m_host));
    }
    // Unlike the hardware step, the pins and the demo card are refreshed even while their steps
    // are hidden. This collects nothing, and it means they are current the moment they are shown.
    syncPinning();
    m_demoCard->sync();
}

void OnboardingView::syncHardware(const MacHardwareInfo &info)
{
    // All texts and colours are worked out first and then handed to the widgets, so one pass shows
    // values from a single snapshot.
    const HardwareTexts texts = hardwareTexts(info);
    Labels::setText(m_identity, texts.identity);
    Labels::setText(m_identityDetail, texts.detail);
    // The label gets the whole text and does the shortening itself; text already cut here could
    // not grow back when there is more room.
    m_chip->setFullText(texts.chip);
    m_thermalState->setFullText(texts.thermalState);
    Labels::setColor(m_thermalState, texts.thermalColor);
    // Goes through the boxes that exist and looks up their content by item, so an entry in the
    // texts without a box is simply not shown.
    for (const auto &[item, box] : m_boxes.asKeyValueRange())
        box->display(texts.boxes.value(item));
}

// Both read the pins from the same settings, so the drawn menu bar and the ticks below it agree
// after each pass, whether a tick, Pin All or Reset made the change.
void OnboardingView::syncPinning()
{
    m_preview->setFullText(liveMenuBarPreview());
    m_pinChecklist->sync();
}

// Qt calls this for Tab (next is true) and Shift+Tab (false). The order is put right at the key
// press, just before the base class moves the focus, so widgets created since the last press are
// included.
bool OnboardingView::focusNextPrevChild(bool next)
{
    // The demo card builds its parts after the step's buttons.
    TabOrder::followLayout(this);
    return QWidget::focusNextPrevChild(next);
}
