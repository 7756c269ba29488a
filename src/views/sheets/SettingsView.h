#pragma once

#include <QPointer>

#include "views/kit/SheetPage.h"
#include "views/kit/ViewContext.h"

class OnboardingView;
class PinChecklist;
class QCheckBox;
class QLabel;
class QSlider;
class ServerStore;
class UIState;
class ViewSync;

// The settings sheet of the dashboard: pins, the label switch, the refresh interval, the disk
// threshold, the sound switch, the tour replay, the links and Quit. Every control writes the store's
// settings at once; only Done, the pins, the label switch and Quit save. While the UI state shows the
// tour, the tour takes the page's place (and the page takes the tour's size). Quit runs the context's
// quit after its save.
class SettingsView final : public SheetPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsView)

public:
    static constexpr QSize size { 400, 560 };
    static constexpr int intervalMinimum = 10;
    static constexpr int intervalMaximum = 120;
    static constexpr int intervalStep = 5;
    static constexpr int diskMinimum = 70;
    static constexpr int diskMaximum = 98;

    explicit SettingsView(const ViewContext &context, QWidget *parent = nullptr);

    void sync();
    // The replayed tour while it is shown, else null.
    [[nodiscard]] OnboardingView *tour() const;

private:
    QWidget *buildHeader();
    QWidget *buildMenuBarCard();
    QWidget *buildMonitoringCard();
    QWidget *buildReplayButton();
    QWidget *buildSupportCard();
    QWidget *buildFooter();
    void syncTour();
    void dismiss();
    void setIntervalFromSlider(int seconds);
    void setDiskThresholdFromSlider(int value);

    ServerStore &m_store;
    UIState &m_ui;
    ViewContext m_context;
    ViewSync *m_sync;
    QWidget *m_content;
    PinChecklist *m_pinChecklist = nullptr;
    QCheckBox *m_labelToggle = nullptr;
    QLabel *m_intervalValue = nullptr;
    QSlider *m_intervalSlider = nullptr;
    QLabel *m_diskValue = nullptr;
    QSlider *m_diskSlider = nullptr;
    QCheckBox *m_soundToggle = nullptr;
    QPointer<OnboardingView> m_tour;
};
