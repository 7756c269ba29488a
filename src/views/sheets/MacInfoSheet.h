#pragma once

#include <set>
#include <utility>

#include <QList>

#include "models/MacHardwareInfo.h"
#include "models/MenuBarItem.h"
#include "views/kit/SheetPage.h"

class ElidedLabel;
class HostReadings;
class PlainButton;
class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class RoundedPanel;
class ServerStore;
class StatusDot;
class SymbolLabel;
class UIState;
struct ViewContext;
class ViewSync;

// The hardware sheet of the dashboard: live load and temperatures of this machine, whose metrics pin
// to the tray on a click, its hardware details and its sensor list. While it is on screen it collects a
// fresh snapshot into the UI state every 2.5 s, on the GUI thread, from the context's host.
class MacInfoSheet final : public SheetPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacInfoSheet)

public:
    static constexpr QSize size { 400, 560 };
    static constexpr int refreshIntervalMs = 2500;

    explicit MacInfoSheet(const ViewContext &context, QWidget *parent = nullptr);

    // Replaces the UI state's snapshot with a fresh one.
    void refreshMacInfo();
    // Sets every text, colour and pin look from the shown snapshot and the settings.
    void sync();

    [[nodiscard]] QScrollArea *scrollArea() const;
    // How long the opened sensor list fades in (0: it appears at once).
    void setAnimationDuration(int milliseconds);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class MetricBox;
    class SensorRow;
    class ToggleItemButton;

    QWidget *buildHeader();
    QWidget *buildUtilizationCard();
    QWidget *buildThermalsCard();
    QWidget *buildHardwareDetailsCard();
    QWidget *buildSensorsCard();
    MetricBox *metricBox(const QString &title, MenuBarItem item);
    PlainButton *presetButton(const QString &label,
                              const QString &symbolName,
                              const QColor &symbolColor,
                              const std::set<MenuBarItem> &preset);
    void toggleSensorList();
    void syncSensors(const MacHardwareInfo &info);
    void dismiss();

    ServerStore &m_store;
    UIState &m_ui;
    HostReadings &m_host;
    ViewSync *m_sync;
    QTimer *m_refreshTimer;

    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    ElidedLabel *m_chipPill = nullptr;
    RoundedPanel *m_thermalPill = nullptr;
    StatusDot *m_thermalDot = nullptr;
    ElidedLabel *m_thermalText = nullptr;
    QList<MetricBox *> m_boxes;
    ToggleItemButton *m_serverStatus = nullptr;
    QList<std::pair<QLabel *, QString MacHardwareInfo::*>> m_specValues; // a value label and the field it shows
    PlainButton *m_sensorHeader = nullptr;
    QLabel *m_sensorTitle = nullptr;
    SymbolLabel *m_chevron = nullptr;
    QWidget *m_sensorList = nullptr;
    QVBoxLayout *m_sensorRows = nullptr;
    QList<SensorRow *> m_rows;
    int m_animationMs = 200;
    QScrollArea *m_scroll = nullptr;
};
