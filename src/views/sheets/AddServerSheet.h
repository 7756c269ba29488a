#pragma once

#include <QList>
#include <QString>

#include "models/Server.h"
#include "services/SSHConfigParser.h"
#include "views/kit/KeyedChildren.h"
#include "views/kit/SheetPage.h"
#include "views/kit/ViewContext.h"

class ImportRow;
class PlainButton;
class ProminentButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ServerStore;
class UIState;
class ViewSync;

// The rules behind the add-server form and the import list, apart from the widgets.
namespace AddServerForm
{
// Without Unicode space separators and horizontal tabs at either end; line breaks stay.
[[nodiscard]] QString trimmed(QStringView text);
// The port as typed: empty gives 22; a signed 64-bit decimal with at most one sign is kept as it
// is, with no range check; any other text, or one out of range, gives 22.
[[nodiscard]] qint64 port(QStringView text);
// Only these two exact spellings count as the machine itself.
[[nodiscard]] bool isLocalHost(const QString &host);
[[nodiscard]] bool canSave(const QString &name, const QString &host);
// A new server from the form's fields (a fresh id each call).
[[nodiscard]] Server manualServer(const UIState &ui);
// A new server from a configuration entry, its values as read; Docker always on.
[[nodiscard]] Server importedServer(const SSHConfigHost &host);
// An entry counts as added once a server has its host name as host or its alias as name.
[[nodiscard]] bool isAdded(const SSHConfigHost &host, const QList<Server> &servers);
[[nodiscard]] QString importTabTitle(qsizetype hostCount);
} // namespace AddServerForm

// The add-server sheet: the manual form and the list of ~/.ssh/config hosts to import. Every
// field lives in the UI state, so closing the sheet keeps a half-filled form. The configuration
// is read again at every sync, so the list follows edits of the file while the sheet is open.
class AddServerSheet final : public SheetPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddServerSheet)

public:
    static constexpr QSize size { 480, 460 };

    // The context's home folder holds the .ssh/config that is offered for import.
    explicit AddServerSheet(const ViewContext &context, QWidget *parent = nullptr);

    void sync();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildTabSwitch();
    QWidget *manualFormView();
    QWidget *importListView();
    void syncTabSwitch(qsizetype hostCount);
    void syncManualForm();
    void syncImportList(const QList<SSHConfigHost> &detectedHosts);
    void saveManual();
    void importHost(const SSHConfigHost &host);
    void dismiss();

    ServerStore &m_store;
    UIState &m_ui;
    QString m_homeDirectory;
    ViewSync *m_sync;

    QPushButton *m_manualSegment;
    QPushButton *m_importSegment;

    QWidget *m_manualForm;
    QLineEdit *m_nameField;
    QLineEdit *m_hostField;
    QLineEdit *m_portField;
    QLineEdit *m_userField;
    QLineEdit *m_keyField;
    QCheckBox *m_dockerSwitch;
    ProminentButton *m_saveButton;

    QWidget *m_importList;
    QWidget *m_emptyState;
    QScrollArea *m_rowsScroll;
    QVBoxLayout *m_rowsLayout;
    KeyedChildren<QString, ImportRow *> m_rows;
};
