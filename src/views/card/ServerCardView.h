#pragma once

#include <array>

#include "models/Server.h"
#include "views/kit/RoundedPanel.h"
#include "views/kit/ViewContext.h"

class ContainerListView;
class ElidedLabel;
class LineLimitedLabel;
class MetricBarView;
class PlainButton;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMimeData;
class QVBoxLayout;
class ServerStore;
class Spinner;
class StatusDot;
class SymbolLabel;
class UIState;

// One server as a framed card: header with drag block, status dot, name, badges and buttons, then
// the paused note, the checking row, the error box or the metric bars with the containers and, on
// the local machine's card, the hardware button. Shows the copy of the server it was last handed;
// the server need not be in the store (the tour shows a demo server): the store calls then find
// nothing. A drop target for the card reordering, with the card's context menu. Its page syncs it.
class ServerCardView final : public RoundedPanel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerCardView)

public:
    // One metric bar's inputs; the kind picks the card's bar that shows it.
    struct MetricRow
    {
        enum class Kind
        {
            cpu,
            gpu,
            ram,
            disk,
            temp
        };
        static constexpr std::size_t kindCount = static_cast<std::size_t>(Kind::temp) + 1;

        Kind kind = Kind::cpu;
        QString label = {};
        double percent = 0;
        QString detail = {};

        bool operator==(const MetricRow &) const = default;
    };

    ServerCardView(const Server &server, const ViewContext &context, QWidget *parent = nullptr);

    // A fresh copy of the store's element; the card shows it from the next sync on.
    void setServer(const Server &server);
    [[nodiscard]] const Server &server() const;
    void sync();

    // The bars for a sample without error, in order. The local machine's readings are asked for
    // here: the GPU use when the sample has none, the SoC temperature for the TEMP bar.
    [[nodiscard]] static QList<MetricRow> metricRows(const Server &server,
                                                     const ServerMetrics &sample,
                                                     const CardServices &services);
    // "2 / 3 Containers": running (state "running" in any case) of all.
    [[nodiscard]] static QString containerCountText(const QList<ContainerInfo> &containers);
    // "Local Machine", or user@host:port.
    [[nodiscard]] static QString hostLine(const Server &server);

    // Starts a drag of this card: marks it as the dragged one and returns the item that the drag
    // carries (the id as upper-case text).
    [[nodiscard]] QMimeData *makeDragItem();
    // The drag's exec has returned. Released over no card, nothing has cleared the dragged mark:
    // this does, or the card would keep its dragged look. The order made on the way stays unsaved.
    void dragEnded();
    // The context menu as it would open now; the caller owns it.
    [[nodiscard]] QMenu *contextMenu(QWidget *parent = nullptr);

    // What is shown, for tests.
    [[nodiscard]] StatusDot *statusDot() const;
    [[nodiscard]] QWidget *dragBlock() const;
    [[nodiscard]] QList<MetricBarView *> shownBars() const;
    // Null until first shown.
    [[nodiscard]] ContainerListView *containerList() const;
    [[nodiscard]] PlainButton *containersToggle() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class DragBlock;

    QWidget *buildHeader();
    void startDrag();
    void syncFrame();
    void syncHeader();
    void syncBody();
    [[nodiscard]] bool isDragged() const;

    // Actions, on the card's copy of the server.
    void toggleMonitoring();
    void refreshThisServer();
    void openSSH();
    void removeThisServer();
    void showHardware();

    Server m_server;
    ServerStore &m_store;
    UIState &m_ui;
    ViewContext m_context;

    QWidget *m_dragBlock = nullptr;
    StatusDot *m_dot = nullptr;
    ElidedLabel *m_name = nullptr;
    QWidget *m_pausedBadge = nullptr;
    ElidedLabel *m_hostLine = nullptr;
    PlainButton *m_thermalBadge = nullptr;
    QLabel *m_thermalText = nullptr;
    QWidget *m_latencyBadge = nullptr;
    QLabel *m_latencyText = nullptr;
    PlainButton *m_pauseButton = nullptr;
    SymbolLabel *m_pauseSymbol = nullptr;
    PlainButton *m_terminalButton = nullptr;
    PlainButton *m_refreshButton = nullptr;
    PlainButton *m_removeButton = nullptr;

    // The body's parts in their order; each is built when first shown.
    enum Part
    {
        pausedPart,
        checkingPart,
        errorPart,
        barsPart,
        containerDividerPart,
        togglePart,
        listPart,
        hardwareDividerPart,
        hardwarePart,
        partCount
    };
    QWidget *part(Part which);
    void showPart(Part which, bool visible);
    QWidget *buildPart(Part which);
    void buildThermalBadge();

    QVBoxLayout *m_layout = nullptr;
    QHBoxLayout *m_headerRow = nullptr;
    std::array<QWidget *, partCount> m_parts {};
    LineLimitedLabel *m_errorText = nullptr;
    std::array<MetricBarView *, MetricRow::kindCount> m_bars {}; // indexed by kind
    PlainButton *m_containersToggle = nullptr;
    QLabel *m_containerCount = nullptr;
    QLabel *m_toggleText = nullptr;
    SymbolLabel *m_toggleSymbol = nullptr;
    ContainerListView *m_containerList = nullptr;
};
