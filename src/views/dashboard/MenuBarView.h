#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include "views/kit/KeyedChildren.h"
#include "views/kit/ViewContext.h"

class AnimatedColumn;
class LinkButton;
class PlainButton;
class QLabel;
class QLocale;
class QScrollArea;
class ServerCardView;
class ServerStore;
class Spinner;
class UIState;
class ViewSync;

// The dashboard: header with its four buttons, one card per server (or the empty state), the
// footer with the last refresh's time and two links. Shows the sheet whose flag is set in its place;
// behind a sheet the dashboard page does no work.
class MenuBarView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuBarView)

public:
    static constexpr QSize size { 400, 560 };
    static constexpr int listMaximumHeight = 520;

    static constexpr int cardMoveMilliseconds = 250;
    static constexpr int dragMoveMilliseconds = 200;
    static constexpr int expandMilliseconds = 200; // a card opening or closing its container list

    // The context goes to every card and sheet.
    explicit MenuBarView(const ViewContext &context, QWidget *parent = nullptr);

    // The dashboard page: header, footer and the cards, top-down.
    void sync();
    // "Updated " and the time of day with seconds in the locale's style, no date and no zone.
    [[nodiscard]] static QString updatedText(const QDateTime &date, const QLocale &locale);

    // What is shown now, for tests: the cards in order, and the sheet page (null: the dashboard).
    [[nodiscard]] QList<ServerCardView *> cards() const;
    [[nodiscard]] QWidget *sheet() const;
    [[nodiscard]] AnimatedColumn *column() const;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    enum class Sheet
    {
        none,
        addServer,
        settings,
        hardware
    };

    QWidget *buildHeader();
    QWidget *buildEmptyState();
    QWidget *buildFooter();
    void syncCards();
    // Which page is shown: this runs while the dashboard page is hidden as well.
    void syncSheet();
    [[nodiscard]] Sheet wantedSheet() const;

    ServerStore &m_store;
    UIState &m_ui;
    ViewContext m_context;
    ViewSync *m_sheetSync;
    QWidget *m_dashboard;
    ViewSync *m_sync; // the dashboard page's
    PlainButton *m_refreshButton;
    QWidget *m_refreshIcon;
    Spinner *m_refreshSpinner;
    QScrollArea *m_scroll;
    AnimatedColumn *m_column;
    QWidget *m_emptyState;
    KeyedChildren<QUuid, ServerCardView *> m_cards;
    QLabel *m_updated;
    QPointer<QWidget> m_sheet;
    Sheet m_sheetKind = Sheet::none;
    QSet<QUuid> m_expanded; // as the last sync of the cards saw it
    // Where the focus goes back when the sheet closes: the button that opened it (pressed in any
    // way), else the control that had the focus, else the header button of that sheet.
    QPointer<QWidget> m_sheetOpener;
    QHash<Sheet, QWidget *> m_sheetButtons;
};
