#include "views/kit/PinChecklist.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "services/PinRules.h"
#include "services/ServerStore.h"
#include "views/kit/Fonts.h"
#include "views/kit/Labels.h"
#include "views/kit/Palette.h"

using namespace Qt::StringLiterals;

namespace
{
// A checkbox with the rest of its row as its label: a click anywhere in the row clicks the box.
class CheckboxRow final : public QWidget
{
public:
    explicit CheckboxRow(QCheckBox *box)
        : m_box(box)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_box->click();
    }

private:
    QCheckBox *m_box;
};
} // namespace

PinChecklist::PinChecklist(ServerStore &store, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(spacing);
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        const MenuBarItem item = MenuBarItems::allCases[index];
        auto *box = new QCheckBox(Labels::actionText(MenuBarItems::title(item)));
        box->setObjectName(u"pin."_s + MenuBarItems::rawValue(item));
        box->setFont(Fonts::system(11));
        // Any flip (click, Space, the accessibility bus's Toggle) flips the pin: the box may lag a
        // change made elsewhere, so its new value is not what counts. Sync sets it with signals blocked.
        connect(box, &QCheckBox::toggled, this, [this, item] { PinRules::togglePinnedItem(m_store, item); });
        QLabel *sample = Labels::make(
            MenuBarItems::previewExample(item), Fonts::monospaced(10, QFont::DemiBold), Palette::secondary());
        sample->setObjectName(u"preview."_s + MenuBarItems::rawValue(item));

        auto *rowWidget = new CheckboxRow(box);
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(box);
        row->addStretch(1);
        row->addWidget(sample);
        rows->addWidget(rowWidget);
        m_rows[index] = { box, sample };
    }
    sync();
}

void PinChecklist::sync()
{
    const AppSettings &settings = m_store.settings();
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        const bool pinned = settings.isPinned(MenuBarItems::allCases[index]);
        const QSignalBlocker blocker(m_rows[index].box);
        m_rows[index].box->setChecked(pinned);
        Labels::setColor(m_rows[index].sample, pinned ? Palette::blue() : Palette::secondary());
    }
}
