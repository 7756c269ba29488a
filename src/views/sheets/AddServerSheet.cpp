/*
 * Shows the sheet that adds a server, typed in by hand or picked from the entries of
 * ~/.ssh/config. The UI state holds the form's values and the selected tab: edits are written to
 * it, and sync() carries it and the store's servers back to the widgets. A ViewSync runs sync()
 * after a change, mostly in a later turn of the event loop, so saving and importing test the
 * current state rather than trust what the buttons show. Both build a Server through the
 * AddServerForm functions and hand it to the store; saving then resets the form and dismisses the
 * sheet, while importing leaves it open.
 */
#include "views/sheets/AddServerSheet.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "models/UIState.h"
#include "services/ServerStore.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FocusRing.h"
#include "views/kit/Fonts.h"
#include "views/kit/Labels.h"
#include "views/kit/Palette.h"
#include "views/kit/PlainButton.h"
#include "views/kit/ProminentButton.h"
#include "views/kit/RoundedPanel.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/Symbols.h"
#include "views/kit/Tints.h"
#include "views/kit/TitleRow.h"
#include "views/kit/ViewSync.h"

using namespace Qt::StringLiterals;

namespace AddServerForm
{
namespace
{
// Tabs and the Unicode space separators count, the no-break space among them. A line feed is a
// control character, so it is kept.
bool isTrimmedSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}
} // namespace

// Moves both ends inward and copies what lies between; inner spaces stay. A space, "a b" and a tab
// make 5 characters: begin stops at 1, end at 4, and sliced(1, 3) gives "a b". In a text of spaces
// alone the ends meet, which gives an empty string.
QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text[begin]))
        ++begin;
    while (end > begin && isTrimmedSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// Uses the config parser's own port rule, so typed and imported ports are read alike. The 22 in
// the port field is only a placeholder: an empty field reaches the parser as empty text.
qint64 port(QStringView text)
{
    return SSHConfigParser::parsePort(trimmed(text));
}

// An exact, case-sensitive comparison that trims nothing, so callers pass a host that is already
// trimmed.
bool isLocalHost(const QString &host)
{
    return host == u"localhost"_s || host == u"127.0.0.1"_s;
}

// Name and host are the only required fields, and one holding just spaces counts as empty. The
// Save button's state and saveManual() both rest on this test, so they agree on what may be saved.
bool canSave(const QString &name, const QString &host)
{
    return !trimmed(name).isEmpty() && !trimmed(host).isEmpty();
}

// Expects a form that passes canSave(), as name and host are not checked again here. The host is
// trimmed before it is compared, so "localhost" typed with a space after it still sets isLocal. An
// empty user becomes root; an empty key path becomes nullopt, not an empty string, so the optional
// tells whether a path was typed.
Server manualServer(const UIState &ui)
{
    const QString host = trimmed(ui.newServerHost());
    const QString user = trimmed(ui.newServerUser());
    const QString key = trimmed(ui.newServerKey());
    return Server {
        .id = QUuid::createUuid(),
        .name = trimmed(ui.newServerName()),
        .host = host,
        .user = user.isEmpty() ? u"root"_s : user,
        .port = port(ui.newServerPort()),
        .isLocal = isLocalHost(host),
        .dockerEnabled = ui.newServerDocker(),
        .customSshKeyPath = key.isEmpty() ? std::nullopt : std::optional(key),
        .isEnabled = true,
    };
}

// Takes the parsed values as they are, without trimming or defaults, and turns Docker monitoring
// on, since no form choice is read here. Each call makes a new id, so two imports of one entry
// would be two servers to the store; importHost() checks isAdded() first for that reason.
Server importedServer(const SSHConfigHost &host)
{
    return Server {
        .id = QUuid::createUuid(),
        .name = host.alias,
        .host = host.hostname,
        .user = host.user,
        .port = host.port,
        .isLocal = isLocalHost(host.hostname),
        .dockerEnabled = true,
        .customSshKeyPath = host.identityFile,
        .isEnabled = true,
    };
}

// A match of either the host or the name is enough; user and port are not compared. Two aliases of
// one hostname therefore both count as added once one of them is imported, and so does an alias
// that equals the name of a server on another host.
bool isAdded(const SSHConfigHost &host, const QList<Server> &servers)
{
    return std::any_of(servers.begin(), servers.end(), [&host](const Server &server) {
        return server.host == host.hostname || server.name == host.alias;
    });
}

QString importTabTitle(qsizetype hostCount)
{
    return u"Import from ~/.ssh/config ("_s + QString::number(hostCount) + u')';
}
} // namespace AddServerForm

namespace
{
// One half of the tab switch: a flat segment that is filled while selected.
class Segment final : public QPushButton
{
public:
    // A segment on its own is just a checkable button that can be switched off again; the button
    // group in buildTabSwitch() is what keeps one of the two selected.
    explicit Segment(const QString &text)
        : QPushButton(text)
    {
        setCheckable(true);
        setFont(Fonts::body());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(22);
        FocusRing::attach(this, 5);
    }

protected:
    // Draws the whole button without calling the base class, so the style's button face and focus
    // mark do not appear; the constructor attaches a FocusRing for the latter.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen of width 1 is centred on the outline. At a width of 100 the shape runs from 0.5 to
        // 99.5, so the stroke covers 0 to 1 and 99 to 100 and is not cut off at the widget's edge.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            painter.setPen(QPen(Palette::withOpacity(Palette::gray(), 0.35), 1));
            painter.setBrush(palette().color(QPalette::Base));
            painter.drawRoundedRect(shape, 5, 5);
        } else if (isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::withOpacity(Palette::primary(), 0.08));
            painter.drawRoundedRect(shape, 5, 5);
        }
        painter.setPen(Palette::primary());
        painter.setFont(font());
        // The flag still interprets mnemonic markers in the text but draws no underline for them.
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextHideMnemonic, text());
    }
};

// A field's caption above it, with the red required mark where the field must be filled.
QLayout *fieldTitle(const QString &text, bool required, QLineEdit *field)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    QLabel *title = Labels::make(text, Fonts::system(11, QFont::DemiBold), Palette::primary());
    // The buddy link relates the caption to its field for assistive technology and lets a mnemonic
    // in the caption focus the field.
    title->setBuddy(field);
    row->addWidget(title);
    if (required)
        row->addWidget(Labels::make(u"*"_s, Fonts::system(11), Palette::red()));
    row->addStretch(1);
    return row;
}

// The field starts empty; the sync at the end of the sheet's constructor puts the UI state's text
// in it.
QLineEdit *textField(const QString &objectName, const QString &accessibleName, const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setAccessibleName(accessibleName);
    field->setPlaceholderText(placeholder);
    field->setFont(Fonts::body());
    return field;
}

// A titled field: title row, field and an optional caption, spacing 4.
QVBoxLayout *fieldGroup(const QString &title, bool required, QLineEdit *field, const QString &caption = {})
{
    auto *group = new QVBoxLayout;
    group->setSpacing(4);
    group->addLayout(fieldTitle(title, required, field));
    group->addWidget(field);
    // Without a caption no label is added, as an empty one would still cost a line and its
    // spacing.
    if (!caption.isEmpty())
        group->addWidget(Labels::make(caption, Fonts::system(10), Palette::secondary()));
    return group;
}

// The bound field shows the UI state's text; setting it only when it differs keeps the cursor.
void showText(QLineEdit *field, const QString &text)
{
    // Besides moving the cursor, setText() would clear the field's undo history.
    if (field->text() != text)
        field->setText(text);
}
} // namespace

// One configuration entry of the import list: alias, user@host:port, the key, and its action.
class ImportRow final : public QWidget
{
public:
    // Builds the row without an entry: setHost() fills it and chooses between the "Added" chip and
    // the Import button.
    explicit ImportRow(std::function<void(const SSHConfigHost &)> import)
        : m_alias(Labels::oneLine(Fonts::system(12, QFont::DemiBold), Palette::primary(), u"alias"_s))
        , m_address(Labels::oneLine(Fonts::monospaced(10), Palette::secondary(), u"address"_s))
        , m_identity(
              Labels::oneLine(Fonts::monospaced(9), Palette::withOpacity(Palette::secondary(), 0.8), u"identity"_s))
        , m_added(RoundedPanels::chip(Labels::make(u"Added"_s, Fonts::system(11, QFont::Medium), Palette::secondary()),
                                      Palette::withOpacity(Palette::secondary(), 0.1),
                                      4,
                                      { 8, 3, 8, 3 }))
        , m_import(new ProminentButton(Labels::actionText(u"Import"_s), ProminentButton::Small))
    {
        setObjectName(u"importRow"_s);
        m_added->setObjectName(u"added"_s);
        m_import->setObjectName(u"import"_s);

        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(m_alias);
        texts->addWidget(m_address);
        texts->addWidget(m_identity);
        row->addLayout(texts, 1);
        row->addWidget(m_added, 0, Qt::AlignVCenter);
        row->addWidget(m_import, 0, Qt::AlignVCenter);
        // Passes m_host as it is at the time of the click, so a row given another entry by
        // setHost() needs no new connection.
        connect(m_import, &QPushButton::clicked, this, [this, import = std::move(import)] { import(m_host); });
    }

    // Sets everything that depends on the entry, so a reused row keeps nothing of the one it
    // showed before.
    void setHost(const SSHConfigHost &host, bool added)
    {
        m_host = host;
        m_alias->setFullText(host.alias);
        m_address->setFullText(host.user + u'@' + host.hostname + u':' + QString::number(host.port));
        m_identity->setVisible(host.identityFile.has_value());
        // Without a key file the label is hidden, yet its text is still replaced, so no earlier
        // path stays in it.
        m_identity->setFullText(u"Key: "_s + host.identityFile.value_or(QString()));
        m_added->setVisible(added);
        m_import->setVisible(!added);
        // The button reads "Import" in every row; the alias lets a screen reader's user tell them
        // apart.
        m_import->setAccessibleDescription(host.alias);
    }

private:
    SSHConfigHost m_host;
    ElidedLabel *m_alias;
    ElidedLabel *m_address;
    ElidedLabel *m_identity;
    RoundedPanel *m_added;
    ProminentButton *m_import;
};

// Members are initialised in the order of their declaration, and the ViewSync is built from
// m_store and m_ui, so both must be declared before m_sync. The ViewSync runs nothing while it is
// constructed, so its callback cannot reach widgets that do not exist yet.
AddServerSheet::AddServerSheet(const ViewContext &context, QWidget *parent)
    : SheetPage(size, parent)
    , m_store(context.store)
    , m_ui(context.ui)
    , m_homeDirectory(context.machine.homeDirectory)
    , m_sync(new ViewSync(
          m_store, m_ui, [this] { sync(); }, this))
{
    setObjectName(u"AddServerSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(buildHeader());
    column->addWidget(buildTabSwitch());
    // The form and the import list both take stretch 1. sync() hides one of them, and a hidden
    // widget takes no room, so the other gets all the height below the tab switch.
    column->addWidget(manualFormView(), 1);
    column->addWidget(importListView(), 1);
    // Escape and the Close button go straight to dismiss(), without the form reset that Cancel
    // does first.
    setEscapeAction([this] { dismiss(); });
    // The ViewSync starts with nothing pending, so the first fill is done here. It must follow the
    // build calls, as sync() uses the widgets that they create.
    sync();
}

QWidget *AddServerSheet::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    TitleRow::add(row,
                  new SymbolLabel(u"server.rack"_s, 15, QFont::DemiBold, Palette::blue()),
                  Labels::make(u"Add New Server"_s, Fonts::system(14, QFont::Bold), Palette::primary()));
    row->addStretch(1);
    auto *close = new PlainButton;
    close->setObjectName(u"close"_s);
    // The visible caption is a label inside the button's content layout, not the button's own
    // text, so the name is given separately.
    close->setAccessibleName(u"Close"_s);
    close->contentLayout()->addWidget(Labels::make(u"Close"_s, Fonts::body(), Palette::primary()));
    connect(close, &QAbstractButton::clicked, this, &AddServerSheet::dismiss);
    row->addWidget(close);
    return header;
}

QWidget *AddServerSheet::buildTabSwitch()
{
    auto [frame, row] = RoundedPanels::row(Palette::withOpacity(Palette::gray(), 0.15), 6, { 2, 2, 2, 2 }, 2);
    m_manualSegment = new Segment(Labels::actionText(u"Manual Entry"_s));
    m_manualSegment->setObjectName(u"manualSegment"_s);
    // Left blank here because its title carries the host count, which syncTabSwitch() writes.
    m_importSegment = new Segment(QString());
    m_importSegment->setObjectName(u"importSegment"_s);
    row->addWidget(m_manualSegment);
    row->addWidget(m_importSegment);
    // One segment at a time, ids the tab values. A segment selected in any way (click, Space, the
    // accessibility bus's Toggle) selects its tab; sync sets the segments with the group's signals blocked.
    auto *segments = new QButtonGroup(frame);
    segments->addButton(m_manualSegment, 0);
    segments->addButton(m_importSegment, 1);
    // A switch toggles two segments, one off and one on. Only the one turned on sets the tab, so
    // the state is written once.
    connect(segments, &QButtonGroup::idToggled, this, [this](int tab, bool checked) {
        if (!checked)
            return;
        // The setter comes first because its change notification is what makes a sync pending;
        // flush() without one does nothing. Flushing at once switches the view in the same turn
        // instead of the next.
        m_ui.setAddServerTab(tab);
        m_sync->flush();
    });
    return frame;
}

QWidget *AddServerSheet::manualFormView()
{
    m_manualForm = new QWidget;
    m_manualForm->setObjectName(u"manualForm"_s);
    auto *form = new QVBoxLayout(m_manualForm);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(14);

    m_nameField = textField(u"nameField"_s, u"Server Name"_s, u"e.g. Production VPS, Hetzner Web, Home Server"_s);
    form->addLayout(fieldGroup(u"Server Name"_s, true, m_nameField, u"A display name shown in the menu bar list."_s));

    auto *hostRow = new QHBoxLayout;
    hostRow->setSpacing(12);
    m_hostField = textField(u"hostField"_s, u"Hostname or IP Address"_s, u"e.g. 203.0.113.10 or server.example.com"_s);
    // The host takes the width that the fixed port field leaves.
    hostRow->addLayout(fieldGroup(u"Hostname or IP Address"_s, true, m_hostField), 1);
    m_portField = textField(u"portField"_s, u"SSH Port"_s, u"22"_s);
    m_portField->setFixedWidth(70);
    hostRow->addLayout(fieldGroup(u"SSH Port"_s, false, m_portField));
    form->addLayout(hostRow);

    auto *userRow = new QHBoxLayout;
    userRow->setSpacing(12);
    m_userField = textField(u"userField"_s, u"SSH User"_s, u"root"_s);
    userRow->addLayout(fieldGroup(u"SSH User"_s, false, m_userField, u"Default: root"_s), 1);
    m_keyField =
        textField(u"keyField"_s, u"SSH Key Path (Optional)"_s, u"~/.ssh/id_ed25519 (leave blank for ssh-agent)"_s);
    userRow->addLayout(
        fieldGroup(
            u"SSH Key Path (Optional)"_s, false, m_keyField, u"Norvanta uses your Mac's SSH agent by default."_s),
        1);
    form->addLayout(userRow);

    auto [dockerBox, docker] = RoundedPanels::column(Tints::rowFill(), 8, { 10, 10, 10, 10 }, 6);
    m_dockerSwitch = new QCheckBox(Labels::actionText(u"Monitor Docker Containers"_s));
    m_dockerSwitch->setObjectName(u"dockerSwitch"_s);
    m_dockerSwitch->setFont(Fonts::system(12, QFont::Medium));
    m_dockerSwitch->setIcon(Symbols::image(u"shippingbox.fill"_s, 12, QFont::Normal, Palette::blue()));
    m_dockerSwitch->setIconSize(QSize(SymbolLabel::side(12), SymbolLabel::side(12)));
    docker->addWidget(m_dockerSwitch);
    QLabel *description =
        Labels::make(u"Discovers running/stopped Docker containers and enables 1-click remote container restarts."_s,
                     Fonts::system(10),
                     Palette::secondary());
    description->setWordWrap(true);
    description->setContentsMargins(20, 0, 0, 0);
    docker->addWidget(description);
    form->addWidget(dockerBox);

    form->addStretch(1);

    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(Labels::actionText(u"Cancel"_s));
    cancel->setObjectName(u"cancel"_s);
    cancel->setFont(Fonts::body());
    // In a QDialog, Return pressed in a text field triggers an auto-default button. With this off
    // here and on Save, Return neither cancels nor saves.
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    m_saveButton = new ProminentButton(Labels::actionText(u"Save Server"_s));
    m_saveButton->setObjectName(u"save"_s);
    m_saveButton->setAutoDefault(false);
    buttons->addWidget(m_saveButton);
    form->addLayout(buttons);

    // textEdited reports only the user's edits, not setText(), so showText() can fill the fields
    // during a sync without writing back to the UI state.
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString &text) { m_ui.setNewServerName(text); });
    connect(m_hostField, &QLineEdit::textEdited, this, [this](const QString &text) { m_ui.setNewServerHost(text); });
    connect(m_portField, &QLineEdit::textEdited, this, [this](const QString &text) { m_ui.setNewServerPort(text); });
    connect(m_userField, &QLineEdit::textEdited, this, [this](const QString &text) { m_ui.setNewServerUser(text); });
    connect(m_keyField, &QLineEdit::textEdited, this, [this](const QString &text) { m_ui.setNewServerKey(text); });
    // Unlike textEdited, toggled is also emitted when code changes the box, which is why
    // syncManualForm() blocks the switch's signals.
    connect(m_dockerSwitch, &QCheckBox::toggled, this, [this](bool on) { m_ui.setNewServerDocker(on); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_ui.resetAddServerForm();
        dismiss();
    });
    connect(m_saveButton, &QPushButton::clicked, this, &AddServerSheet::saveManual);
    return m_manualForm;
}

QWidget *AddServerSheet::importListView()
{
    m_importList = new QWidget;
    m_importList->setObjectName(u"importList"_s);
    auto *column = new QVBoxLayout(m_importList);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QLabel *intro = Labels::make(u"Select a host from your local ~/.ssh/config to import automatically:"_s,
                                 Fonts::system(11),
                                 Palette::secondary());
    intro->setWordWrap(true);
    column->addWidget(intro);

    // Shares its place with the scroll area below: syncImportList() shows one or the other,
    // depending on whether entries were found.
    m_emptyState = new QWidget;
    m_emptyState->setObjectName(u"importEmptyState"_s);
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setSpacing(6);
    empty->addStretch(1);
    empty->addWidget(
        new SymbolLabel(u"doc.text.magnifyingglass"_s, 24, QFont::Normal, Palette::secondary()), 0, Qt::AlignHCenter);
    empty->addWidget(
        Labels::make(u"No configured hosts found in ~/.ssh/config"_s, Fonts::system(12), Palette::secondary()),
        0,
        Qt::AlignHCenter);
    empty->addStretch(1);
    column->addWidget(m_emptyState, 1);

    m_rowsScroll = new QScrollArea;
    m_rowsScroll->setObjectName(u"importRows"_s);
    // The content follows the viewport's width, so long texts are elided in their labels and no
    // horizontal scroll bar is needed.
    m_rowsScroll->setWidgetResizable(true);
    m_rowsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsScroll->setAccessibleName(u"Hosts in ~/.ssh/config"_s);
    FocusRing::attach(m_rowsScroll);
    m_rowsScroll->setFrameShape(QFrame::StyledPanel);
    auto *rows = new QWidget;
    rows->setBackgroundRole(QPalette::Base);
    rows->setAutoFillBackground(true);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 4, 0, 4);
    m_rowsLayout->setSpacing(0);
    // Takes up the spare height of a short list, which would otherwise be spread over the rows.
    m_rowsLayout->addStretch(1);
    m_rows.setLayout(m_rowsLayout);
    // Qt wants the content's layout in place before setWidget(), otherwise the widget does not
    // show. The scroll area owns it from here on.
    m_rowsScroll->setWidget(rows);
    column->addWidget(m_rowsScroll, 1);
    return m_importList;
}

// On the import tab the form is hidden and the page keeps the focus. isHidden() gives the form's
// own state, so the test also works before the sheet is on screen. The reason is passed on because
// a line edit selects its text when reached by Tab.
void AddServerSheet::focusInEvent(QFocusEvent *event)
{
    SheetPage::focusInEvent(event);
    // Whoever focuses the page (the dashboard, as it opens the sheet) reaches the first field. Not
    // through a focus proxy: with one, Tab takes the page (and so the field) as its next stop before
    // the Close button and the tab switch above it, and never reaches them.
    if (!m_manualForm->isHidden())
        m_nameField->setFocus(event->reason());
}

// Goes one way, from the store, the UI state and the config file to the widgets. The file is
// parsed again on every run, so an edit to it shows up with the next sync, not by itself.
void AddServerSheet::sync()
{
    // Read once per sync, for the count and the list alike.
    const QList<SSHConfigHost> detectedHosts = SSHConfigParser::parseUserConfig(m_homeDirectory);
    syncTabSwitch(detectedHosts.size());
    // Tab 0 is the form; any other value shows the import list, which matches how syncTabSwitch()
    // treats values without a segment.
    const bool manual = m_ui.addServerTab() == 0;
    m_manualForm->setVisible(manual);
    m_importList->setVisible(!manual);
    syncManualForm();
    syncImportList(detectedHosts);
}

void AddServerSheet::syncTabSwitch(qsizetype hostCount)
{
    m_importSegment->setText(Labels::actionText(AddServerForm::importTabTitle(hostCount)));
    QButtonGroup *segments = m_manualSegment->group();
    // Without the blocker, checking a segment would run the handler from buildTabSwitch(), which
    // sets the tab and flushes in the middle of a sync. Only the group's signals are held back; it
    // still unchecks the other segment.
    const QSignalBlocker blocker(segments);
    // button() gives null for an id that no segment has, such as 2.
    if (QAbstractButton *selected = segments->button(m_ui.addServerTab())) {
        selected->setChecked(true);
        return;
    }
    // A tab value other than these two shows the import list with no segment selected; an exclusive
    // group keeps its checked button, so it lets go while both are cleared.
    segments->setExclusive(false);
    m_manualSegment->setChecked(false);
    m_importSegment->setChecked(false);
    // Exclusive again before the next click, so that selecting one segment clears the other.
    segments->setExclusive(true);
}

void AddServerSheet::syncManualForm()
{
    showText(m_nameField, m_ui.newServerName());
    showText(m_hostField, m_ui.newServerHost());
    showText(m_portField, m_ui.newServerPort());
    showText(m_userField, m_ui.newServerUser());
    showText(m_keyField, m_ui.newServerKey());
    {
        // Otherwise setChecked() would emit toggled and send the value just read back to the UI
        // state. The braces end the blocking right after.
        const QSignalBlocker blocker(m_dockerSwitch);
        m_dockerSwitch->setChecked(m_ui.newServerDocker());
    }
    // Tests the UI state, not the fields, just as saveManual() does.
    m_saveButton->setEnabled(AddServerForm::canSave(m_ui.newServerName(), m_ui.newServerHost()));
}

void AddServerSheet::syncImportList(const QList<SSHConfigHost> &detectedHosts)
{
    m_emptyState->setVisible(detectedHosts.isEmpty());
    m_rowsScroll->setVisible(!detectedHosts.isEmpty());

    const QList<Server> &servers = m_store.servers();
    // Rows are keyed by alias and, for a repeated alias, by its place among the entries so named.
    m_rows.sync(
        detectedHosts,
        [seen = QHash<QString, int>()](const SSHConfigHost &host) mutable -> QString {
            // Two entries named web get the keys "web", line break, 0 and the same with 1. The
            // line break keeps place 10 of alias a apart from place 0 of alias a1, which would
            // both read a10. The count lives in the lambda, so it starts over with each sync and
            // relies on one call per entry, in list order.
            return host.alias + u'\n' + QString::number(seen[host.alias]++);
        },
        [this](const SSHConfigHost &) {
            // The entry is not used here, as setHost() supplies it; the button's callback receives
            // whichever entry the row then holds.
            return new ImportRow([this](const SSHConfigHost &entry) { importHost(entry); });
        },
        [&servers](ImportRow *row, const SSHConfigHost &host) {
            // Worked out anew for each entry in every sync, so a row changes to "Added" after an
            // import and back once no server matches.
            row->setHost(host, AddServerForm::isAdded(host, servers));
        });
}

void AddServerSheet::saveManual()
{
    // A second click in the same turn finds the form already reset: the button is disabled only
    // by the next sync.
    if (!AddServerForm::canSave(m_ui.newServerName(), m_ui.newServerHost()))
        return;
    // The server is built from the form's values in the UI state, so this has to come before the
    // reset.
    m_store.addServer(AddServerForm::manualServer(m_ui));
    m_ui.resetAddServerForm();
    dismiss();
}

// Uses the same test as the row's "Added" chip. The sheet stays open, so several hosts can be
// imported one after another.
void AddServerSheet::importHost(const SSHConfigHost &host)
{
    // The row shows "Added" only after the next sync; a second click before it must not add again.
    if (AddServerForm::isAdded(host, m_store.servers()))
        return;
    m_store.addServer(AddServerForm::importedServer(host));
}

// Only clears the flag in the UI state; the sheet neither hides nor deletes itself here.
void AddServerSheet::dismiss()
{
    m_ui.setShowingAddServer(false);
}
