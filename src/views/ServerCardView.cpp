/*
 * Shows the name from its own copy of a server. Changes reach the label through sync(), which runs
 * once at construction and afterwards through ViewSync.
 */
#include "ServerCardView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Fonts.h"
#include "Palette.h"
#include "ViewSync.h"

ServerCardView::ServerCardView(const Server &server, ServerStore &store, UIState &ui, QWidget *parent)
    : RoundedPanel(parent)
    , m_server(server)
    , m_store(store)
    , m_ui(ui)
    , m_sync(new ViewSync(
          store, ui, [this] { sync(); }, this))
    , m_name(new QLabel)
{
    setObjectName(QStringLiteral("ServerCardView"));
    setRadius(10);
    setFill(Palette::withOpacity(Palette::primary(), 0.04));
    setStroke(Palette::withOpacity(Palette::primary(), 0.08), 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_name->setFont(Fonts::system(13, QFont::DemiBold));
    layout->addWidget(m_name);
    sync();
}

void ServerCardView::setServer(const Server &server)
{
    // An equal server schedules nothing, so handing over unchanged data is cheap.
    if (server == m_server)
        return;
    // Stored before scheduling, because sync() reads the name from this copy.
    m_server = server;
    m_sync->schedule();
}

const Server &ServerCardView::server() const
{
    return m_server;
}

void ServerCardView::sync()
{
    m_name->setText(m_server.name);
}
