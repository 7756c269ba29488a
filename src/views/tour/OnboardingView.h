#pragma once

#include <array>
#include <functional>
#include <set>

#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QWidget>

#include "models/MacHardwareInfo.h"
#include "models/MenuBarItem.h"
#include "models/Server.h"
#include "views/kit/ViewContext.h"

class ElidedLabel;
class HostReadings;
class PinChecklist;
class ProminentButton;
class QLabel;
class QPushButton;
class ServerCardView;
class ServerStore;
class StatusDot;
class UIState;
class ViewSync;

// The five-step welcome tour: introduction, a live card of a demo server, this machine's telemetry,
// the pinning demo and the closing step whose button completes onboarding. Its only state is
// UIState::onboardingStep; pins and the completion flag are the store's real settings; snapshots come
// from the context's host. GUI thread.
class OnboardingView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingView)

public:
    static constexpr QSize size { 540, 510 };
    static constexpr int stepCount = 5;

    // One value box of the hardware step.
    struct MetricBox
    {
        QString title = {};
        QString value = {};
        QString sub = {};
        QColor color = {};

        bool operator==(const MetricBox &) const = default;
    };

    // What the hardware step shows of a snapshot.
    struct HardwareTexts
    {
        QString identity = {}; // model (chip)
        QString detail = {}; // identifier • OS version
        QString chip = {};
        QString thermalState = {};
        QColor thermalColor = {};
        QMap<MenuBarItem, MetricBox> boxes = {}; // by the metric each box shows

        bool operator==(const HardwareTexts &) const = default;
    };

    OnboardingView(const ViewContext &context, std::function<void()> onComplete, QWidget *parent = nullptr);

    [[nodiscard]] const std::function<void()> &onComplete() const;
    void setOnComplete(std::function<void()> onComplete);
    // The tour's own server; never in the store.
    [[nodiscard]] const Server &demoServer() const;

    // The subtitle under the title; every step outside 0-3 has the last step's.
    [[nodiscard]] static QString stepSubtitle(int step);
    [[nodiscard]] QString stepSubtitle() const;
    // The drawn menu bar's status text: the demo texts of the pinned items in their fixed order,
    // "Norvanta" when nothing is pinned.
    [[nodiscard]] static QString liveMenuBarPreview(const std::set<MenuBarItem> &pinned);
    [[nodiscard]] QString liveMenuBarPreview() const;
    [[nodiscard]] static QString menuBarDemoText(MenuBarItem item);
    [[nodiscard]] static QUuid demoServerId();
    [[nodiscard]] static Server makeDemoServer(const QDateTime &lastChecked);
    [[nodiscard]] static HardwareTexts hardwareTexts(const MacHardwareInfo &info);

    // Next and Back: one change of the step each, shown with a short cross-fade.
    void advanceOnboardingStep();
    void retreatOnboardingStep();
    // Runs whenever the view comes on screen: the demo card opens its containers, and a snapshot is
    // taken when none is kept.
    void prepareOnboardingDemo();
    // Completion: the flag set and saved, then the presenter's callback.
    void finishOnboarding();

    // Length of the step cross-fade in milliseconds (0: none).
    void setTransitionDuration(int milliseconds);
    void sync();

protected:
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;

private:
    class MetricBoxView;

    [[nodiscard]] QWidget *buildHeader();
    [[nodiscard]] QWidget *buildFooter();
    [[nodiscard]] QWidget *buildWelcomeStep();
    [[nodiscard]] QWidget *buildServersStep();
    [[nodiscard]] QWidget *buildHardwareStep();
    [[nodiscard]] QWidget *buildPinningStep();
    [[nodiscard]] QWidget *buildAllSetStep();
    void syncHardware(const MacHardwareInfo &info);
    void syncPinning();
    void changeStep(int delta);
    void beginTransition();

    ServerStore &m_store;
    UIState &m_ui;
    ViewContext m_context;
    std::function<void()> m_onComplete;
    const Server m_demoServer;
    HostReadings *m_host;
    int m_transitionMilliseconds = 200;
    QPointer<QWidget> m_transition;

    QLabel *m_subtitle = nullptr;
    std::array<StatusDot *, stepCount> m_dots = {};
    std::array<QWidget *, stepCount> m_steps = {};
    QPushButton *m_back = nullptr;
    ProminentButton *m_next = nullptr;
    QLabel *m_nextLabel = nullptr;
    ServerCardView *m_demoCard = nullptr;
    QLabel *m_identity = nullptr;
    QLabel *m_identityDetail = nullptr;
    ElidedLabel *m_chip = nullptr;
    ElidedLabel *m_thermalState = nullptr;
    QMap<MenuBarItem, MetricBoxView *> m_boxes;
    ElidedLabel *m_preview = nullptr;
    PinChecklist *m_pinChecklist = nullptr;
    ViewSync *m_sync = nullptr;
};
