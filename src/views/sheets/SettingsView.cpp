/*
 * Builds the whole settings page once, then keeps it in step with the store and the UI state
 * through sync(), the callback handed to the ViewSync. Data runs in a loop: a control's signal
 * writes the store or the UI state, and sync() copies the stored values back into the controls
 * with their signals blocked, so the way back starts no new write. Two helpers map stored numbers
 * onto the slider ranges, and the interval handler uses one of them again to snap a drag. The
 * replayed tour has no logic of its own here: a flag in the UI state decides in syncTour() whether
 * it exists.
 */
#include "views/sheets/SettingsView.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "models/UIState.h"
#include "services/DisplayFormat.h"
#include "services/PinRules.h"
#include "services/ServerStore.h"
#include "views/kit/ChipButton.h"
#include "views/kit/Divider.h"
#include "views/kit/Fonts.h"
#include "views/kit/Labels.h"
#include "views/kit/LinkRow.h"
#include "views/kit/Palette.h"
#include "views/kit/PinChecklist.h"
#include "views/kit/PlainButton.h"
#include "views/kit/Product.h"
#include "views/kit/RoundedPanel.h"
#include "views/kit/ScrollColumn.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/Tints.h"
#include "views/kit/TitleRow.h"
#include "views/kit/ViewSync.h"
#include "views/tour/OnboardingView.h"

using namespace Qt::StringLiterals;

namespace
{
// One of the light rounded cards of the sheet: a leading column inset 12.
FilledPanel<QVBoxLayout> card(int spacing)
{
    // Callers take the result apart into the panel, which they return, and the column, which they
    // fill. What differs between the cards is the gap between rows: 8 in the menu bar card, 10 in
    // the other two.
    return RoundedPanels::column(Tints::cardFill(), 8, { 12, 12, 12, 12 }, spacing);
}

// The box comes back without a parent; the layout it is added to hands it to the card. The
// accessible name is the plain text, while the shown one goes through Labels::actionText first.
QCheckBox *toggle(const QString &text, const QFont &font)
{
    auto *box = new QCheckBox(Labels::actionText(text));
    box->setFont(font);
    box->setAccessibleName(text);
    return box;
}

// A slider that leaves the mouse wheel to the scrolling sheet: scrolling past it must not change a
// setting (the interval would restart the refresh timer on every notch).
class SheetSlider final : public QSlider
{
public:
    SheetSlider()
        : QSlider(Qt::Horizontal)
    {
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        // Qt passes an ignored wheel event on to the parent widget, so the notch reaches the
        // scrolling column. An empty override would leave the event accepted, and the sheet would
        // stop scrolling whenever the pointer is over a slider.
        event->ignore();
    }
};

// The value is the setting itself, so the accessibility bus reads and sets what the label shows.
QSlider *slider(int minimum, int maximum, int step, const QString &name)
{
    auto *result = new SheetSlider;
    result->setRange(minimum, maximum);
    result->setSingleStep(step);
    // QSlider's own page step is 10, which would make a click in the groove or Page Up jump two
    // interval steps. Here both keys and groove clicks move by the same step.
    result->setPageStep(step);
    result->setAccessibleName(name);
    return result;
}

// A small text button on a tinted chip, as the three presets show.
PlainButton *presetButton(const QString &text, QFont::Weight weight, const QColor &color, const QColor &fill)
{
    auto *button = new ChipButton(fill, 4, { 5, 2, 5, 2 }, 0);
    button->row()->addWidget(Labels::make(text, Fonts::system(10, weight), color));
    // The visible text is a child label and not the button's own text, so a screen reader finds a
    // name just because it is set here.
    button->setAccessibleName(text);
    return button;
}

// The nearest step of the slider, in seconds.
int nearestInterval(qint64 seconds)
{
    // Clamped first, so a stored value far outside the range cannot overflow.
    const qint64 clamped = std::clamp<qint64>(seconds, SettingsView::intervalMinimum, SettingsView::intervalMaximum);
    // Adding half a step (5 / 2 = 2) before the whole-number division rounds to the nearest step
    // instead of down: 62 gives (62 - 10 + 2) / 5 = 10 and so 60, while 63 gives 55 / 5 = 11 and
    // so 65. The top end holds because 120 - 10 is a multiple of 5; with other constants the
    // result could miss the maximum.
    const qint64 steps =
        (clamped - SettingsView::intervalMinimum + SettingsView::intervalStep / 2) / SettingsView::intervalStep;
    // The sum lies between 10 and 120 after the clamp, so the narrowing to int loses nothing.
    return static_cast<int>(SettingsView::intervalMinimum + steps * SettingsView::intervalStep);
}

// The stored threshold is a double and the slider counts whole percents: 85.5 becomes 86, 50
// becomes 70 and 99.9 becomes 98. Clamping comes before rounding, so infinities and huge values
// end at a limit too.
int diskPosition(double percent)
{
    // NaN compares false with both limits, so std::clamp would let it through, and std::lround has
    // no defined result for it.
    if (std::isnan(percent))
        return SettingsView::diskMinimum;
    return static_cast<int>(
        std::lround(std::clamp(percent, double(SettingsView::diskMinimum), double(SettingsView::diskMaximum))));
}
} // namespace

// The store and the UI state are held by reference and must outlive the page. The context is
// copied, since Quit, the links and a tour opened later use it long after the argument is gone.
// The ViewSync is made before the controls, so its callback must not run until the body below has
// built them.
SettingsView::SettingsView(const ViewContext &context, QWidget *parent)
    : SheetPage(size, parent)
    , m_store(context.store)
    , m_ui(context.ui)
    , m_context(context)
    , m_sync(new ViewSync(
          m_store, m_ui, [this] { sync(); }, this))
    , m_content(new QWidget)
{
    setObjectName(u"SettingsView"_s);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Everything except the tour sits in this one widget, so syncTour() can swap the two with a
    // single hide or show. The root layout has no margins because the tour takes the same place
    // edge to edge; the 16 inset belongs to the inner column.
    root->addWidget(m_content);

    m_content->setObjectName(u"settingsContent"_s);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->addWidget(buildHeader());

    auto *scroll = new ScrollColumn({}, 14);
    scroll->setAccessibleName(u"Settings"_s);
    scroll->column()->addWidget(buildMenuBarCard());
    scroll->column()->addWidget(buildMonitoringCard());
    scroll->column()->addWidget(buildReplayButton());
    scroll->column()->addWidget(buildSupportCard());
    scroll->column()->addStretch(1);
    // Header and footer stay outside the scroller and remain in view; the stretch of 1 gives the
    // scroller the height they leave.
    column->addWidget(scroll, 1);

    column->addWidget(buildFooter());

    // While the tour is shown over the page, Escape is the tour's business, not a way out of both.
    setEscapeAction([this] {
        if (!m_tour)
            dismiss();
    });
    // The controls hold no stored values until this first pass. It needs all the widgets made
    // above, and it puts up the tour at once if the UI state already asks for it.
    sync();
}

QWidget *SettingsView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Labels::make(u"Norvanta Settings"_s, Fonts::headline(), Palette::primary()));
    row->addStretch(1);
    auto *done = new PlainButton;
    done->setObjectName(u"done"_s);
    done->contentLayout()->addWidget(Labels::make(u"Done"_s, Fonts::body(), Palette::primary()));
    done->setAccessibleName(u"Done"_s);
    // Escape takes the same way out through dismiss(), so both save before the sheet goes.
    connect(done, &QAbstractButton::clicked, this, &SettingsView::dismiss);
    row->addWidget(done);
    return header;
}

QWidget *SettingsView::buildMenuBarCard()
{
    auto [panel, column] = card(8);

    QHBoxLayout *title =
        TitleRow::heading(new SymbolLabel(u"menubar.rectangle"_s, 13, QFont::Normal, Palette::blue()),
                          Labels::make(u"Menu Bar Display"_s, Fonts::system(11, QFont::DemiBold), Palette::primary()));
    auto *presets = new QHBoxLayout;
    presets->setSpacing(5);
    const struct
    {
        QString text;
        QFont::Weight weight;
        QColor color;
        QColor fill;
        const std::set<MenuBarItem> *preset;
    } presetRows[] = {
        { u"All"_s,
          QFont::Bold,
          Palette::blue(),
          Palette::withOpacity(Palette::blue(), 0.1),
          &PinRules::pinPresetAllItems },
        { u"Resources"_s,
          QFont::Medium,
          Palette::blue(),
          Palette::withOpacity(Palette::blue(), 0.08),
          &PinRules::pinPresetResources },
        { u"Reset"_s,
          QFont::Medium,
          Palette::secondary(),
          Palette::withOpacity(Palette::primary(), 0.06),
          &PinRules::pinPresetDefault },
    };
    for (const auto &preset : presetRows) {
        auto *button = presetButton(preset.text, preset.weight, preset.color, preset.fill);
        button->setObjectName(u"preset"_s + preset.text);
        // The click handler outlives presetRows, a local array, so it captures the pointer to the
        // preset, which has static storage, and not a reference to the row.
        const std::set<MenuBarItem> *items = preset.preset;
        connect(button, &QAbstractButton::clicked, this, [this, items] { PinRules::applyPinPreset(m_store, *items); });
        presets->addWidget(button);
    }
    title->addLayout(presets);
    column->addLayout(title);

    auto *hint = Labels::make(
        u"Select any items to pin simultaneously to the macOS menu bar:"_s, Fonts::caption(), Palette::secondary());
    hint->setWordWrap(true);
    column->addWidget(hint);

    m_pinChecklist = new PinChecklist(m_store, 5);
    column->addWidget(m_pinChecklist);

    auto *divider = new QVBoxLayout;
    divider->setContentsMargins(0, 2, 0, 2);
    divider->addWidget(new Divider);
    column->addLayout(divider);

    m_labelToggle = toggle(u"Show text label next to menu bar icon"_s, Fonts::caption());
    m_labelToggle->setObjectName(u"showMenuBarLabel"_s);
    // toggled also fires when code changes the tick, not just on a click. That is why sync()
    // blocks it: otherwise showing a stored value would write and save the settings again.
    connect(m_labelToggle, &QCheckBox::toggled, this, [this](bool on) {
        m_store.updateSettings([on](AppSettings &settings) { settings.showMenuBarLabel = on; });
        m_store.save();
    });
    column->addWidget(m_labelToggle);
    return panel;
}

QWidget *SettingsView::buildMonitoringCard()
{
    auto [panel, column] = card(10);
    column->addWidget(Labels::make(u"Monitoring Preferences"_s, Fonts::system(11, QFont::Medium), Palette::primary()));

    // A caption, its value on the right, and the slider below.
    const auto sliderBlock = [column](const QString &caption, QLabel *value, QSlider *control) {
        auto *block = new QVBoxLayout;
        block->setSpacing(4);
        auto *row = new QHBoxLayout;
        row->addWidget(Labels::make(caption, Fonts::caption(), Palette::primary()));
        row->addStretch(1);
        row->addWidget(value);
        block->addLayout(row);
        block->addWidget(control);
        column->addLayout(block);
    };

    // Starts empty: the wording of the value lives in sync() alone, which fills it before the page
    // is first shown.
    m_intervalValue = Labels::make(QString(), Fonts::caption(), Palette::primary());
    m_intervalValue->setObjectName(u"refreshIntervalValue"_s);
    m_intervalSlider = slider(intervalMinimum, intervalMaximum, intervalStep, u"Refresh Interval"_s);
    m_intervalSlider->setObjectName(u"refreshIntervalSlider"_s);
    // Connected after slider() has set the range. setRange(10, 120) lifts the slider from 0 to 10
    // and emits valueChanged, which a handler connected earlier would store as if the user had
    // chosen 10 seconds.
    connect(m_intervalSlider, &QSlider::valueChanged, this, &SettingsView::setIntervalFromSlider);
    sliderBlock(u"Refresh Interval:"_s, m_intervalValue, m_intervalSlider);

    m_diskValue = Labels::make(QString(), Fonts::caption(), Palette::primary());
    m_diskValue->setObjectName(u"diskThresholdValue"_s);
    m_diskSlider = slider(diskMinimum, diskMaximum, 1, u"Disk Full Alert Threshold"_s);
    m_diskSlider->setObjectName(u"diskThresholdSlider"_s);
    connect(m_diskSlider, &QSlider::valueChanged, this, &SettingsView::setDiskThresholdFromSlider);
    sliderBlock(u"Disk Full Alert Threshold:"_s, m_diskValue, m_diskSlider);

    m_soundToggle = toggle(u"Sound effects on critical alert"_s, Fonts::caption());
    m_soundToggle->setObjectName(u"soundAlerts"_s);
    connect(m_soundToggle, &QCheckBox::toggled, this, [this](bool on) {
        m_store.updateSettings([on](AppSettings &settings) { settings.soundAlerts = on; });
    });
    column->addWidget(m_soundToggle);
    return panel;
}

QWidget *SettingsView::buildReplayButton()
{
    auto *button = new ChipButton(Tints::chipFill(), 6, { 10, 7, 10, 7 });
    button->setObjectName(u"replay"_s);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHBoxLayout *row = button->row();
    const QString text = u"Replay Welcome Tour & Demo..."_s;
    TitleRow::add(row,
                  new SymbolLabel(u"sparkles"_s, 13, QFont::Normal, Palette::blue()),
                  Labels::make(text, Fonts::system(11, QFont::Medium), Palette::primary()));
    row->addStretch(1);
    row->addWidget(new SymbolLabel(u"chevron.right"_s, 10, QFont::Normal, Palette::secondary()));
    button->setAccessibleName(text);
    connect(button, &QAbstractButton::clicked, this, [this] {
        // The step goes back to 0 before the flag is set, so the tour that syncTour() creates
        // opens at its start and not where the last run ended.
        m_ui.setOnboardingStep(0);
        m_ui.setShowingOnboarding(true);
    });
    return button;
}

QWidget *SettingsView::buildSupportCard()
{
    auto [panel, column] = card(10);

    QHBoxLayout *title =
        TitleRow::heading(new SymbolLabel(u"heart.circle.fill"_s, 16, QFont::Normal, Palette::pink()),
                          Labels::make(u"Support Norvanta"_s, Fonts::system(13, QFont::DemiBold), Palette::primary()));
    title->addWidget(RoundedPanels::chip(Labels::make(u"100% Free"_s, Fonts::system(9, QFont::Bold), Palette::green()),
                                         Tints::pill(Palette::green()),
                                         4,
                                         QMargins(6, 2, 6, 2)));
    column->addLayout(title);

    auto *text =
        Labels::make(u"Norvanta is free to use without restrictions. If you enjoy monitoring your servers from "
                     "the menu bar, consider supporting development on Ko-fi!"_s,
                     Fonts::system(11),
                     Palette::secondary());
    text->setWordWrap(true);
    column->addWidget(text);

    // The accent colour is the blue of the prominent buttons.
    auto *donation = LinkRow::make(Product::donationUrl(),
                                   m_context.machine.openLink,
                                   u"cup.and.saucer.fill"_s,
                                   12,
                                   Labels::make(u"Support on Ko-fi"_s, Fonts::system(12, QFont::DemiBold)),
                                   Palette::blue(),
                                   Tints::pill(Palette::blue()),
                                   7);
    donation->setObjectName(u"donationLink"_s);
    column->addWidget(donation);
    // The label shows websiteDomain() and the click opens websiteUrl(); both come from Product and
    // have to be changed together there.
    auto *website =
        LinkRow::make(Product::websiteUrl(),
                      m_context.machine.openLink,
                      u"globe"_s,
                      12,
                      Labels::make(u"Website: "_s + Product::websiteDomain(), Fonts::system(11, QFont::Medium)),
                      Palette::primary(),
                      Tints::chipFill(),
                      6);
    website->setObjectName(u"websiteLink"_s);
    column->addWidget(website);
    return panel;
}

QWidget *SettingsView::buildFooter()
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Labels::make(u"Norvanta v1.0 • Native macOS Monitor"_s, Fonts::caption2(), Palette::secondary()));
    row->addStretch(1);
    auto *quit = new QPushButton(Labels::actionText(u"Quit Norvanta"_s));
    quit->setObjectName(u"quit"_s);
    quit->setFont(Fonts::system(11));
    connect(quit, &QAbstractButton::clicked, this, [this] {
        // Saved first, because nothing after the quit call can be counted on to run. This is also
        // what keeps slider and sound changes that were held in memory until now.
        m_store.save();
        // The hook may be unset; the button then saves and does nothing more.
        if (m_context.machine.quit)
            m_context.machine.quit();
    });
    row->addWidget(quit);
    return footer;
}

void SettingsView::sync()
{
    const AppSettings &settings = m_store.settings();
    m_pinChecklist->sync();
    {
        // The block ends with its braces, so the next click of the user is heard again. The same
        // pattern guards each control below.
        const QSignalBlocker blocker(m_labelToggle);
        m_labelToggle->setChecked(settings.showMenuBarLabel);
    }
    // The labels show the stored values, also outside the sliders' ranges; the sliders stop at their ends.
    m_intervalValue->setText(QString::number(settings.refreshIntervalSeconds) + u" seconds"_s);
    {
        // Without the block a stored 62 would be lost just by showing it: the slider moves to 60,
        // its handler sees a value that differs from the store, and writes 60.
        const QSignalBlocker blocker(m_intervalSlider);
        m_intervalSlider->setValue(nearestInterval(settings.refreshIntervalSeconds));
    }
    m_diskValue->setText(DisplayFormat::fixed(settings.alertDiskThresholdPercent, 0) + u'%');
    {
        const QSignalBlocker blocker(m_diskSlider);
        m_diskSlider->setValue(diskPosition(settings.alertDiskThresholdPercent));
    }
    {
        const QSignalBlocker blocker(m_soundToggle);
        m_soundToggle->setChecked(settings.soundAlerts);
    }
    // Runs after the controls are up to date, so a page that comes back from behind the tour
    // already shows the current settings.
    syncTour();
}

void SettingsView::syncTour()
{
    const bool wanted = m_ui.showingOnboarding();
    // Wish and state agree, so there is nothing to do. sync() can run many times while the tour is
    // up, and without this exit each pass would build another tour, or hide and show the page
    // again.
    if (wanted == !m_tour.isNull())
        return;
    if (wanted) {
        // Finishing the tour just clears the flag; the tour is taken down by the branch below in a
        // later pass, not inside its own callback.
        m_tour = new OnboardingView(m_context, [this] { m_ui.setShowingOnboarding(false); });
        m_content->hide();
        layout()->addWidget(m_tour);
        // The window takes the size of the page it shows.
        setFixedSize(OnboardingView::size);
        m_tour->show();
        // The focus may still sit on a control of the content just hidden, so it moves to the
        // tour.
        m_tour->setFocus();
        return;
    }
    // Deferred: the tour may be the sender of the change that removes it.
    m_tour->hide();
    m_tour->deleteLater();
    // deleteLater() leaves the object alive until the event loop gets to it, and the QPointer
    // would point to it until then. Clearing it by hand lets tour(), the Escape action and the
    // next pass see at once that no tour is shown.
    m_tour = nullptr;
    // Here size is the class's own 400 by 560 constant, which hides QWidget::size(); the latter
    // would keep the tour's size.
    setFixedSize(size);
    m_content->show();
    setFocus();
}

OnboardingView *SettingsView::tour() const
{
    return m_tour;
}

// The sliders and the sound switch change the settings in memory without saving, so this save is
// what keeps them. The page does not close itself: it clears the flag and leaves the rest to the
// code that shows it.
void SettingsView::dismiss()
{
    m_store.save();
    m_ui.setShowingSettings(false);
}

// Moving the knob to 63 gives step 65; setValue(65) emits valueChanged and re-enters with 65,
// which is its own nearest step and gets stored. The re-entry goes no deeper than that. Moving
// from 60 to 61 snaps back to 60, which equals the stored value and stops at the second check.
void SettingsView::setIntervalFromSlider(int seconds)
{
    // A drag or the accessibility bus can set any value of the range: the knob moves to the nearest
    // step, which comes back here, and a move within one step writes nothing.
    if (const int step = nearestInterval(seconds); step != seconds) {
        m_intervalSlider->setValue(step);
        return;
    }
    if (seconds == m_store.settings().refreshIntervalSeconds)
        return;
    m_store.updateSettings([seconds](AppSettings &settings) { settings.refreshIntervalSeconds = seconds; });
    // Called after the update, since it takes no interval: the store has to find the new one in
    // its settings.
    m_store.setupTimer();
}

// The slider's range keeps the value within 70 to 98 and whole percents need no snapping. A stored
// fraction such as 85.5 survives until the slider is really moved, because sync() sets the knob
// with signals blocked.
void SettingsView::setDiskThresholdFromSlider(int value)
{
    m_store.updateSettings([value](AppSettings &settings) { settings.alertDiskThresholdPercent = value; });
}
