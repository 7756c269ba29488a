/*
 * Tests the rules of AddServerForm first and the sheet that uses them second. The first half runs
 * tables of cases through the form's functions for the port, trimming, the local flag and the
 * added rule, with no widgets. The second half opens an AddServerSheet over a store and a
 * temporary home folder, drives it with keys and clicks, and checks the ui state and the store.
 * Sheet and test share both of these, and the tests let events settle before they read widgets
 * that follow a change.
 */
#include "views/sheets/AddServerSheet.h"

#include <limits>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "support/Builders.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/PlainButton.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace
{
// ---- The port as typed -----------------------------------------------------------------------

struct PortCase
{
    // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char *name;
    QString text;
    qint64 expected;
};

class PortText : public testing::TestWithParam<PortCase>
{
};

// The text is trimmed and read as a whole: one wrong character makes it fall back to 22, and no
// leading digits are kept, so "2a" is not 2. The number is not held to the range of TCP ports, so
// -1, 0 and 70000 come through unchanged.
TEST_P(PortText, ParsesSigned64BitDecimalOrFallsBackTo22)
{
    EXPECT_EQ(AddServerForm::port(GetParam().text), GetParam().expected);
}

// The plain accepted rows use 222 so that they can't be mistaken for the fallback. At the edge of
// 64 bits 9223372036854775807 is read, while one more gives 22 and neither wraps nor stops at the
// maximum. A line break is not trimmed, so "222\n" falls back as well.
INSTANTIATE_TEST_SUITE_P(
    AddServerForm,
    PortText,
    testing::Values(PortCase { "Empty", u""_s, 22 },
                    PortCase { "Blank", u" \t"_s, 22 },
                    PortCase { "Plain", u"222"_s, 222 },
                    PortCase { "PlusSign", u"+222"_s, 222 },
                    PortCase { "SurroundingSpaces", u" 222 "_s, 222 },
                    PortCase { "NoBreakSpaces", u"\u00a0222\u00a0"_s, 222 },
                    PortCase { "Negative", u"-1"_s, -1 },
                    PortCase { "Zero", u"0"_s, 0 },
                    PortCase { "AboveTcpRange", u"70000"_s, 70000 },
                    PortCase { "Letter", u"2a"_s, 22 },
                    PortCase { "InnerSpace", u"2 2"_s, 22 },
                    PortCase { "HexPrefix", u"0x16"_s, 22 },
                    PortCase { "LargestInt64", u"9223372036854775807"_s, std::numeric_limits<qint64>::max() },
                    PortCase { "SmallestInt64", u"-9223372036854775808"_s, std::numeric_limits<qint64>::min() },
                    PortCase { "AboveInt64", u"9223372036854775808"_s, 22 },
                    PortCase { "SignAlone", u"+"_s, 22 },
                    PortCase { "MinusAlone", u"-"_s, 22 },
                    PortCase { "TwoSigns", u"+-2"_s, 22 },
                    PortCase { "NonAsciiDigits", u"\u0662\u0662"_s, 22 },
                    PortCase { "TrailingLineBreak", u"222\n"_s, 22 }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Trimming against the Save rule and the stored values ----------------------------------

struct TrimCase
{
    const char *name;
    QString typedName;
    QString typedHost;
    bool canSave;
    QString storedName; // when saved
    QString storedHost;
};

class Trimming : public testing::TestWithParam<TrimCase>
{
};

// manualServer also runs for the rows that can't be saved. It trims but does not apply the Save
// rule, so a blank name gives a server with an empty name; callers have to ask canSave first.
TEST_P(Trimming, DecidesSaveAndStoredTexts)
{
    const TrimCase &row = GetParam();
    EXPECT_EQ(AddServerForm::canSave(row.typedName, row.typedHost), row.canSave);
    UIState ui;
    ui.setNewServerName(row.typedName);
    ui.setNewServerHost(row.typedHost);
    const Server server = AddServerForm::manualServer(ui);
    EXPECT_EQ(server.name, row.storedName);
    EXPECT_EQ(server.host, row.storedHost);
}

// Spaces, tabs, no-break and ideographic spaces are cut from both ends, but line breaks are not.
// So " \n " is trimmed to "\n", which is not empty and passes as a name. Blanks inside the text
// stay as typed.
INSTANTIATE_TEST_SUITE_P(
    AddServerForm,
    Trimming,
    testing::Values(TrimCase { "Spaces", u"  Web  "_s, u" 203.0.113.5 "_s, true, u"Web"_s, u"203.0.113.5"_s },
                    TrimCase { "Tabs", u"\tWeb\t"_s, u"\t\thost.example.com"_s, true, u"Web"_s, u"host.example.com"_s },
                    TrimCase { "NoBreakSpace", u"\u00a0Web\u00a0"_s, u"h\u00a0"_s, true, u"Web"_s, u"h"_s },
                    TrimCase { "IdeographicSpace", u"\u3000Web"_s, u"h"_s, true, u"Web"_s, u"h"_s },
                    TrimCase { "InnerSpaceKept", u" My  Web "_s, u"h"_s, true, u"My  Web"_s, u"h"_s },
                    TrimCase { "LineBreakKept", u"Web\n"_s, u"\nh"_s, true, u"Web\n"_s, u"\nh"_s },
                    TrimCase { "LineBreakAloneIsText", u" \n "_s, u"h"_s, true, u"\n"_s, u"h"_s },
                    TrimCase { "BlankName", u"   "_s, u"h"_s, false, u""_s, u"h"_s },
                    TrimCase { "EmptyName", u""_s, u"h"_s, false, u""_s, u"h"_s },
                    TrimCase { "BlankHost", u"Web"_s, u"\t \u00a0"_s, false, u"Web"_s, u""_s },
                    TrimCase { "EmptyHost", u"Web"_s, u""_s, false, u"Web"_s, u""_s }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- The local flag, typed or imported -------------------------------------------------------

struct LocalCase
{
    const char *name;
    QString host;
    bool typedIsLocal; // the form trims first
    bool importedIsLocal; // imports take the text as read
};

class LocalFlag : public testing::TestWithParam<LocalCase>
{
};

TEST_P(LocalFlag, OnlyTwoExactSpellingsAreLocal)
{
    UIState ui;
    ui.setNewServerHost(GetParam().host);
    EXPECT_EQ(AddServerForm::manualServer(ui).isLocal, GetParam().typedIsLocal);
    const SSHConfigHost entry { .alias = u"a"_s, .hostname = GetParam().host, .user = u"root"_s };
    EXPECT_EQ(AddServerForm::importedServer(entry).isLocal, GetParam().importedIsLocal);
}

INSTANTIATE_TEST_SUITE_P(AddServerForm,
                         LocalFlag,
                         testing::Values(LocalCase { "Localhost", u"localhost"_s, true, true },
                                         LocalCase { "LocalhostInSpaces", u" localhost "_s, true, false },
                                         LocalCase { "Loopback", u"127.0.0.1"_s, true, true },
                                         LocalCase { "Capitals", u"LOCALHOST"_s, false, false },
                                         LocalCase { "Ipv6Loopback", u"::1"_s, false, false },
                                         LocalCase { "OtherLoopback", u"127.0.0.2"_s, false, false },
                                         LocalCase { "Remote", u"203.0.113.5"_s, false, false }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AddServerForm, ManualServerDefaultsAndKeptTexts)
{
    UIState ui;
    ui.setNewServerName(u"Web"_s);
    ui.setNewServerHost(u"203.0.113.5"_s);
    // Blank is treated like empty: the user becomes root, and the key path becomes no value at all
    // rather than an empty string.
    ui.setNewServerUser(u" \t"_s);
    ui.setNewServerKey(u"  "_s);
    Server server = AddServerForm::manualServer(ui);
    EXPECT_EQ(server.user, u"root"_s);
    EXPECT_EQ(server.port, 22);
    EXPECT_EQ(server.customSshKeyPath, std::nullopt);
    EXPECT_TRUE(server.dockerEnabled);
    EXPECT_TRUE(server.isEnabled);
    EXPECT_EQ(server.metrics, std::nullopt);
    EXPECT_FALSE(server.id.isNull());
    // Each call makes a new id, so building a server twice from the same form gives two different
    // servers.
    EXPECT_NE(AddServerForm::manualServer(ui).id, server.id);

    ui.setNewServerUser(u" deploy "_s);
    ui.setNewServerKey(u" ~/.ssh/id_ed25519 "_s);
    ui.setNewServerDocker(false);
    server = AddServerForm::manualServer(ui);
    EXPECT_EQ(server.user, u"deploy"_s);
    // The tilde stays as typed. This differs from imported entries, whose key path comes with the
    // home folder filled in.
    EXPECT_EQ(server.customSshKeyPath, u"~/.ssh/id_ed25519"_s);
    EXPECT_FALSE(server.dockerEnabled);
}

// ---- The added rule --------------------------------------------------------------------------

struct AddedCase
{
    const char *name;
    QList<Server> servers;
    bool added;
};

// Makes a server with a fresh id; tests name a user or port only where these matter.
Server server(const QString &name, const QString &host, const QString &user = u"root"_s, qint64 port = 22)
{
    return Server { .id = QUuid::createUuid(), .name = name, .host = host, .user = user, .port = port };
}

class AddedRule : public testing::TestWithParam<AddedCase>
{
};

TEST_P(AddedRule, HostOrNameExactlyEqual)
{
    // The user and port differ from the helper's defaults of root and 22, so a row that matches
    // does so by its name or host alone.
    const SSHConfigHost entry { .alias = u"web"_s, .hostname = u"203.0.113.20"_s, .user = u"deploy"_s, .port = 2222 };
    EXPECT_EQ(AddServerForm::isAdded(entry, GetParam().servers), GetParam().added);
}

// A server's name is compared with the alias and its host with the host name, and one match is
// enough. Nothing is trimmed and case counts, so "Web" and "web " do not match "web". The last row
// makes sure that the search goes on past the first server.
INSTANTIATE_TEST_SUITE_P(
    AddServerForm,
    AddedRule,
    testing::Values(AddedCase { "NoServers", {}, false },
                    AddedCase { "NameEqualsAliasOtherHost", { server(u"web"_s, u"198.51.100.1"_s) }, true },
                    AddedCase { "HostEqualsOtherName", { server(u"Frontend"_s, u"203.0.113.20"_s) }, true },
                    AddedCase { "UserPortIgnored", { server(u"x"_s, u"203.0.113.20"_s, u"admin"_s, 22) }, true },
                    AddedCase { "NameInOtherCase", { server(u"Web"_s, u"198.51.100.1"_s) }, false },
                    AddedCase { "NameWithSpace", { server(u"web "_s, u"198.51.100.1"_s) }, false },
                    AddedCase { "HostWithSpace", { server(u"x"_s, u" 203.0.113.20"_s) }, false },
                    AddedCase { "LaterServerMatches",
                                { server(u"a"_s, u"198.51.100.1"_s), server(u"web"_s, u"198.51.100.2"_s) },
                                true }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- The sheet -------------------------------------------------------------------------------

// A sheet over a store, with a home folder of its own whose .ssh/config the test writes.
class AddServerSheetTest : public ViewFixture
{
protected:
    // Replaces the whole file, so each call has to give the full configuration. A failed ASSERT
    // leaves only this helper and the test goes on, though it is marked as failed.
    void writeConfig(const QByteArray &text)
    {
        QDir().mkpath(home.path() + u"/.ssh"_s);
        // The file is closed when this object goes at the end of the function, which writes out
        // what is still buffered; the sheet can read the text after that.
        QFile file(home.path() + u"/.ssh/config"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Opens a sheet the caller owns. The store is made by the first call and kept, so servers
    // passed to a later call have no effect; that lets a test close a sheet and open another over
    // the same data.
    std::unique_ptr<AddServerSheet> openSheet(const QList<Server> &servers = {})
    {
        if (!m_store)
            m_store = &storeWith(servers);
        ui.setShowingAddServer(true);
        ViewContext sheetContext = context(*m_store);
        // Set before the sheet is built, so that it looks for .ssh/config in the test's folder
        // from the start.
        sheetContext.machine.homeDirectory = home.path();
        auto sheet = std::make_unique<AddServerSheet>(sheetContext);
        sheet->show();
        settleEvents();
        return sheet;
    }

    // Call openSheet first: until then there is no store and the pointer is null.
    ServerStore &store()
    {
        return *m_store;
    }

    static QString segmentText(AddServerSheet &sheet)
    {
        return child<QPushButton>(sheet, u"importSegment"_s)->text();
    }

    // The import rows that show, from top to bottom. findChildren gives them in the order of the
    // object tree, which need not be the order on screen, so they are sorted by their y position.
    // That holds as long as the rows share a parent.
    static QList<QWidget *> visibleRows(AddServerSheet &sheet)
    {
        QList<QWidget *> rows;
        // isVisibleTo leaves out hidden rows but keeps those scrolled out of sight.
        for (QWidget *row : sheet.findChildren<QWidget *>(u"importRow"_s))
            if (row->isVisibleTo(&sheet))
                rows.append(row);
        std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        return rows;
    }

    // Reads the full text, so the result does not depend on how much of it fits the width. A label
    // that is missing and one that is hidden both give "<hidden>".
    static QString rowText(QWidget *row, const QString &name)
    {
        auto *text = row->findChild<ElidedLabel *>(name);
        return text && text->isVisibleTo(row) ? text->fullText() : u"<hidden>"_s;
    }

    // Tells whether the row shows the Added mark, and checks on the way that exactly one of the
    // mark and the Import button shows. Both widgets have to exist in each row, as the results of
    // findChild are used without a check.
    static bool rowIsAdded(QWidget *row)
    {
        const bool badge = row->findChild<QWidget *>(u"added"_s)->isVisibleTo(row);
        EXPECT_NE(badge, row->findChild<QWidget *>(u"import"_s)->isVisibleTo(row));
        return badge;
    }

    // GoogleTest builds a new fixture for each test, so each starts with an empty folder, which is
    // removed with the fixture.
    QTemporaryDir home;

private:
    // Set by openSheet and not owned here.
    ServerStore *m_store = nullptr;
};

// Six Host lines that give four entries, as the tests below expect: the two with a "*" or a
// repeated name are treated differently, the pattern being left out and the second web kept. db
// has no settings of its own, and the last entry shares its address with the first web and has
// markup in its name.
constexpr char fixtureConfig[] = "Host *\n"
                                 "    ServerAliveInterval 30\n"
                                 "Host web\n"
                                 "    HostName 203.0.113.20\n"
                                 "    User deploy\n"
                                 "    Port 2222\n"
                                 "    IdentityFile ~/.ssh/web_ed25519\n"
                                 "Host db\n"
                                 "Host web\n"
                                 "    HostName 203.0.113.21\n"
                                 "Host <b>backup</b>\n"
                                 "    HostName 203.0.113.20\n"
                                 "    User borg\n";

TEST_F(AddServerSheetTest, TypingWritesTheUiStateAndKeepsFocusAndCursor)
{
    auto sheet = openSheet();
    auto *name = child<QLineEdit>(*sheet, u"nameField"_s);
    auto *save = child<QPushButton>(*sheet, u"save"_s);
    sheet->activateWindow();
    // Focus is only given out in an active window, so the checks on focusWidget have to wait for
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    // Focusing the page, as the dashboard does when it opens the sheet, focuses the first field.
    sheet->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_FALSE(save->isEnabled());

    QTest::keyClicks(name, u"Wb"_s);
    settleEvents();
    // "Wb" with an "e" typed at position 1 gives "Web" and leaves the cursor at 2. If the sheet
    // wrote the text back into the field after each change, the cursor would jump to the end, at
    // 3.
    name->setCursorPosition(1);
    QTest::keyClicks(name, u"e"_s);
    settleEvents();
    EXPECT_EQ(ui.newServerName(), u"Web"_s);
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(name->cursorPosition(), 2);
    // The field is still the same widget, so a change of state does not rebuild the form.
    EXPECT_EQ(sheet->findChild<QLineEdit *>(u"nameField"_s), name);
    EXPECT_FALSE(save->isEnabled()); // no host yet

    auto *host = child<QLineEdit>(*sheet, u"hostField"_s);
    host->setFocus();
    // A blank host does not enable Save, as the rule works on the trimmed text. The field itself
    // keeps what was typed, so after the "h" it holds " h".
    QTest::keyClicks(host, u" "_s);
    settleEvents();
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClicks(host, u"h"_s);
    settleEvents();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(host->text(), u" h"_s);
    EXPECT_EQ(QApplication::focusWidget(), host);

    // Every field and switch writes its own property.
    QTest::keyClicks(child<QLineEdit>(*sheet, u"portField"_s), u"0"_s);
    QTest::keyClicks(child<QLineEdit>(*sheet, u"userField"_s), u"x"_s);
    QTest::keyClicks(child<QLineEdit>(*sheet, u"keyField"_s), u"~/k"_s);
    QTest::mouseClick(child<QCheckBox>(*sheet, u"dockerSwitch"_s), Qt::LeftButton);
    settleEvents();
    // The keys are added behind the defaults: "22" and "0" make "220", and "root" and "x" make
    // "rootx".
    EXPECT_EQ(ui.newServerPort(), u"220"_s);
    EXPECT_EQ(ui.newServerUser(), u"rootx"_s);
    EXPECT_EQ(ui.newServerKey(), u"~/k"_s);
    EXPECT_FALSE(ui.newServerDocker());
}

TEST_F(AddServerSheetTest, OnTheImportTabThePageKeepsTheFocusAndEscapeCloses)
{
    ui.setAddServerTab(1);
    auto sheet = openSheet();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    sheet->setFocus();
    // The manual fields are hidden on this tab, so no field takes the focus and the page itself
    // has to react to Escape.
    EXPECT_EQ(QApplication::focusWidget(), sheet.get());
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_FALSE(ui.showingAddServer());
    // Closing with Escape leaves the chosen tab as it was for the next opening.
    EXPECT_EQ(ui.addServerTab(), 1);
}

TEST_F(AddServerSheetTest, FieldsFollowTheUiStateAndSaveAddsTheServer)
{
    // The state is filled before the sheet exists, so the fields must take their first texts from
    // it. They show the blanks as typed; trimming happens only when the server is built.
    ui.setNewServerName(u" Production VPS "_s);
    ui.setNewServerHost(u"\t localhost "_s);
    ui.setNewServerPort(u" +2222 "_s);
    ui.setNewServerUser(u""_s);
    ui.setNewServerKey(u"~/.ssh/prod key"_s);
    ui.setNewServerDocker(false);
    auto sheet = openSheet({ remoteServer(u"Existing"_s) });
    EXPECT_EQ(child<QLineEdit>(*sheet, u"nameField"_s)->text(), u" Production VPS "_s);
    EXPECT_EQ(child<QLineEdit>(*sheet, u"portField"_s)->text(), u" +2222 "_s);
    EXPECT_FALSE(child<QCheckBox>(*sheet, u"dockerSwitch"_s)->isChecked());

    QTest::mouseClick(child<QPushButton>(*sheet, u"save"_s), Qt::LeftButton);
    // Read without settling first, so Save has to add the server during the click.
    ASSERT_EQ(store().servers().size(), 2);
    const Server saved = store().servers().last();
    EXPECT_EQ(saved.name, u"Production VPS"_s);
    EXPECT_EQ(saved.host, u"localhost"_s);
    EXPECT_EQ(saved.user, u"root"_s);
    EXPECT_EQ(saved.port, 2222);
    // True although the host was typed with blanks around it, since the flag is worked out from
    // the trimmed text.
    EXPECT_TRUE(saved.isLocal);
    EXPECT_EQ(saved.customSshKeyPath, u"~/.ssh/prod key"_s);
    EXPECT_FALSE(saved.dockerEnabled);
    EXPECT_TRUE(saved.isEnabled);
    EXPECT_EQ(saved.metrics, std::nullopt);
    EXPECT_FALSE(ui.showingAddServer());
    // Saving puts the form back to its defaults: no name, port 22 and Docker on, which had been
    // switched off above.
    EXPECT_EQ(ui.newServerName(), u""_s);
    EXPECT_EQ(ui.newServerPort(), u"22"_s);
    EXPECT_TRUE(ui.newServerDocker());

    // A duplicate is added as a further entry.
    ui.setNewServerName(u"Production VPS"_s);
    ui.setNewServerHost(u"localhost"_s);
    // The reset emptied the form, so the new texts have to reach the sheet before Save can be
    // clicked again. The sheet is still there although its flag is false, because the test owns
    // it.
    settleEvents();
    QTest::mouseClick(child<QPushButton>(*sheet, u"save"_s), Qt::LeftButton);
    EXPECT_EQ(store().servers().size(), 3);
}

// The ways out of the sheet. Of these, close and escape keep what was typed, while cancel and save
// clear it.
enum class Leave
{
    close,
    escape,
    cancel,
    save
};

struct ReopenCase
{
    const char *name;
    Leave leave;
    // The tab that is open when the sheet is left: 0 for the manual form, 1 for the import list.
    int tab;
    bool keepsForm;
};

// Takes its parameter through WithParamInterface because the base is already a GoogleTest fixture;
// TestWithParam would bring in a second one.
class ReopeningTest : public AddServerSheetTest, public testing::WithParamInterface<ReopenCase>
{
};

TEST_P(ReopeningTest, OnlyCancelAndSaveResetTheForm)
{
    const ReopenCase &row = GetParam();
    auto sheet = openSheet();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    QTest::keyClicks(child<QLineEdit>(*sheet, u"nameField"_s), u"Half"_s);
    QTest::keyClicks(child<QLineEdit>(*sheet, u"hostField"_s), u"203.0.113.9"_s);
    auto *port = child<QLineEdit>(*sheet, u"portField"_s);
    // Selects the "22" so that typing replaces it; otherwise the field would end as "222200".
    port->selectAll();
    QTest::keyClicks(port, u"2200"_s);
    // Switches Docker off, away from its default, so a kept form and a reset one can be told apart
    // later.
    QTest::mouseClick(child<QCheckBox>(*sheet, u"dockerSwitch"_s), Qt::LeftButton);
    settleEvents();

    // Save is clicked on the manual tab, where the sheet opens; the other ways first go to the tab
    // of their row.
    if (row.leave == Leave::save) {
        QTest::mouseClick(child<QPushButton>(*sheet, u"save"_s), Qt::LeftButton);
    } else {
        if (row.tab != 0)
            QTest::mouseClick(child<QPushButton>(*sheet, u"importSegment"_s), Qt::LeftButton);
        settleEvents();
        EXPECT_EQ(ui.addServerTab(), row.tab);
        switch (row.leave) {
        case Leave::close:
            QTest::mouseClick(child<PlainButton>(*sheet, u"close"_s), Qt::LeftButton);
            break;
        case Leave::escape:
            // The key goes to whatever widget has the focus after the clicks above, as it would
            // for a user, so it has to find its way up to the sheet.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Leave::cancel:
            QTest::mouseClick(child<QPushButton>(*sheet, u"manualSegment"_s), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(*sheet, u"cancel"_s), Qt::LeftButton);
            break;
        // Dealt with above; listed so that the switch names each value of the enum.
        case Leave::save:
            break;
        }
    }
    EXPECT_FALSE(ui.showingAddServer());
    EXPECT_EQ(store().servers().size(), row.leave == Leave::save ? 1 : 0);
    // The old sheet is destroyed before the next one opens, so whatever the new one shows can only
    // come from the UI state.
    sheet.reset();

    // The next opening is a new sheet over the same UI state.
    auto reopened = openSheet();
    const bool keeps = row.keepsForm;
    // A reset also goes back to the manual tab, and a kept form reopens on the tab it was left on.
    EXPECT_EQ(ui.addServerTab(), keeps ? row.tab : 0);
    EXPECT_EQ(child<QWidget>(*reopened, u"manualForm"_s)->isVisible(), ui.addServerTab() == 0);
    EXPECT_EQ(child<QPushButton>(*reopened, u"importSegment"_s)->isChecked(), ui.addServerTab() == 1);
    EXPECT_EQ(child<QLineEdit>(*reopened, u"nameField"_s)->text(), keeps ? u"Half"_s : u""_s);
    EXPECT_EQ(child<QLineEdit>(*reopened, u"hostField"_s)->text(), keeps ? u"203.0.113.9"_s : u""_s);
    EXPECT_EQ(child<QLineEdit>(*reopened, u"portField"_s)->text(), keeps ? u"2200"_s : u"22"_s);
    EXPECT_EQ(child<QLineEdit>(*reopened, u"userField"_s)->text(), u"root"_s);
    // The switch was turned off above, so unchecked means kept and checked means reset to the
    // default.
    EXPECT_EQ(child<QCheckBox>(*reopened, u"dockerSwitch"_s)->isChecked(), !keeps);
}

INSTANTIATE_TEST_SUITE_P(AddServerSheet,
                         ReopeningTest,
                         testing::Values(ReopenCase { "CloseOnManualTab", Leave::close, 0, true },
                                         ReopenCase { "CloseOnImportTab", Leave::close, 1, true },
                                         ReopenCase { "EscapeOnManualTab", Leave::escape, 0, true },
                                         ReopenCase { "EscapeOnImportTab", Leave::escape, 1, true },
                                         ReopenCase { "Cancel", Leave::cancel, 0, false },
                                         ReopenCase { "Save", Leave::save, 0, false }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AddServerSheetTest, CountAndListFollowTheConfigurationWhileOpen)
{
    auto sheet = openSheet();
    // No file at all: the count 0 and, on the import tab, the empty state.
    EXPECT_EQ(segmentText(*sheet), u"Import from ~/.ssh/config (0)"_s);
    QTest::mouseClick(child<QPushButton>(*sheet, u"importSegment"_s), Qt::LeftButton);
    settleEvents();
    EXPECT_TRUE(child<QWidget>(*sheet, u"importEmptyState"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(*sheet, u"importRows"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(*sheet, u"manualForm"_s)->isVisible());

    // A Host added to the file shows at the next change of the UI state, on either tab.
    writeConfig("Host web\n    HostName 203.0.113.20\n");
    // Writing the file does nothing to the sheet by itself; the old count stands until the UI
    // state changes.
    EXPECT_EQ(segmentText(*sheet), u"Import from ~/.ssh/config (0)"_s);
    // This property has nothing to do with the sheet. It is set only to bring about a change of
    // the UI state, after which the file is read again.
    ui.setShowingAllSensors(false);
    settleEvents();
    EXPECT_EQ(segmentText(*sheet), u"Import from ~/.ssh/config (1)"_s);
    EXPECT_FALSE(child<QWidget>(*sheet, u"importEmptyState"_s)->isVisible());
    EXPECT_EQ(visibleRows(*sheet).size(), 1);

    QTest::mouseClick(child<QPushButton>(*sheet, u"manualSegment"_s), Qt::LeftButton);
    writeConfig("Host web\n    HostName 203.0.113.20\nHost db\nHost *\n");
    // This time typing a name is the change that makes the sheet read the file. Of the three Host
    // lines the "*" pattern is not counted, which gives 2.
    QTest::keyClicks(child<QLineEdit>(*sheet, u"nameField"_s), u"a"_s);
    settleEvents();
    EXPECT_EQ(segmentText(*sheet), u"Import from ~/.ssh/config (2)"_s);
}

TEST_F(AddServerSheetTest, ImportRowsShowEachEntryAndTheAddedRule)
{
    writeConfig(fixtureConfig);
    ui.setAddServerTab(1);
    // The server shares only its name with the db entry, as its address is another one, so the row
    // counts as added by the name alone.
    auto sheet = openSheet({ remoteServer(u"db"_s, u"198.51.100.7"_s) });
    EXPECT_EQ(segmentText(*sheet), u"Import from ~/.ssh/config (4)"_s);
    EXPECT_TRUE(child<QPushButton>(*sheet, u"importSegment"_s)->isChecked());
    EXPECT_FALSE(child<QPushButton>(*sheet, u"manualSegment"_s)->isChecked());
    const QList<QWidget *> rows = visibleRows(*sheet);
    // An ASSERT, because the loop below uses the index into both lists.
    ASSERT_EQ(rows.size(), 4);
    struct Expected
    {
        QString alias, address, identity;
        bool added;
    };
    // The address reads user@host:port. Where the file says nothing the user is root, the port 22
    // and the host the alias, so db becomes root@db:22. The key line has the tilde replaced by the
    // home folder and is hidden for entries without a key.
    const QList<Expected> expected {
        { u"web"_s, u"deploy@203.0.113.20:2222"_s, u"Key: "_s + home.path() + u"/.ssh/web_ed25519"_s, false },
        { u"db"_s, u"root@db:22"_s, u"<hidden>"_s, true }, // a server already has the name
        { u"web"_s, u"root@203.0.113.21:22"_s, u"<hidden>"_s, false }, // same alias, its own row
        { u"<b>backup</b>"_s, u"borg@203.0.113.20:22"_s, u"<hidden>"_s, false },
    };
    for (int i = 0; i < rows.size(); ++i) {
        // Adds the row's index to the message of any check that fails in this pass.
        SCOPED_TRACE(i);
        EXPECT_EQ(rowText(rows[i], u"alias"_s), expected[i].alias);
        EXPECT_EQ(rowText(rows[i], u"address"_s), expected[i].address);
        EXPECT_EQ(rowText(rows[i], u"identity"_s), expected[i].identity);
        EXPECT_EQ(rowIsAdded(rows[i]), expected[i].added);
        // Shown as written, not read as markup.
        EXPECT_EQ(rows[i]->findChild<QLabel *>(u"alias"_s)->textFormat(), Qt::PlainText);
    }
}

TEST_F(AddServerSheetTest, ImportAddsTheEntryAndLeavesTheFormAlone)
{
    writeConfig(fixtureConfig);
    ui.setAddServerTab(1);
    // Typed values that differ from the defaults, so it would show if an import used the form or
    // cleared it.
    ui.setNewServerName(u"Typed"_s);
    ui.setNewServerDocker(false);
    auto sheet = openSheet();
    QList<QWidget *> rows = visibleRows(*sheet);
    ASSERT_EQ(rows.size(), 4);

    // The first web entry: its host is shared with backup, so both turn to Added.
    QTest::mouseClick(rows[0]->findChild<QPushButton *>(u"import"_s), Qt::LeftButton);
    ASSERT_EQ(store().servers().size(), 1);
    const Server imported = store().servers().last();
    EXPECT_EQ(imported.name, u"web"_s);
    EXPECT_EQ(imported.host, u"203.0.113.20"_s);
    EXPECT_EQ(imported.user, u"deploy"_s);
    EXPECT_EQ(imported.port, 2222);
    EXPECT_EQ(imported.customSshKeyPath, home.path() + u"/.ssh/web_ed25519"_s);
    // The form's switch is off here, yet the imported server has Docker on: the import takes
    // nothing from the form.
    EXPECT_TRUE(imported.dockerEnabled);
    EXPECT_TRUE(imported.isEnabled);
    EXPECT_FALSE(imported.isLocal);
    EXPECT_EQ(imported.metrics, std::nullopt);
    settleEvents();
    // Compares pointers, so this fails if the rows are built anew after an import. The test also
    // needs it to hold, as it goes on using the old list.
    EXPECT_EQ(visibleRows(*sheet), rows); // the same row widgets, kept
    EXPECT_TRUE(rowIsAdded(rows[0]));
    EXPECT_FALSE(rowIsAdded(rows[1]));
    EXPECT_TRUE(rowIsAdded(rows[2])); // alias web is now a server's name
    EXPECT_TRUE(rowIsAdded(rows[3])); // host 203.0.113.20 is now a server's host

    // Unlike Save, an import leaves the sheet open, so several entries can be added one after the
    // other.
    EXPECT_TRUE(ui.showingAddServer());
    EXPECT_EQ(ui.addServerTab(), 1);
    EXPECT_EQ(ui.newServerName(), u"Typed"_s);
    EXPECT_FALSE(ui.newServerDocker());

    // An entry without HostName and IdentityFile: the alias as host, no key.
    QTest::mouseClick(rows[1]->findChild<QPushButton *>(u"import"_s), Qt::LeftButton);
    EXPECT_EQ(store().servers().last().host, u"db"_s);
    EXPECT_EQ(store().servers().last().customSshKeyPath, std::nullopt);
    settleEvents();
    EXPECT_TRUE(rowIsAdded(rows[1]));

    // Removing the server gives the row its button back.
    store().removeServer(imported.id);
    settleEvents();
    EXPECT_FALSE(rowIsAdded(rows[0]));
    EXPECT_FALSE(rowIsAdded(rows[3]));
}

// A double click can reach an action twice before the next sync disables or hides its button.
TEST_F(AddServerSheetTest, TwoClicksInOneTurnAddOnce)
{
    writeConfig(fixtureConfig);
    ui.setNewServerName(u"Production"_s);
    ui.setNewServerHost(u"198.51.100.9"_s);
    auto sheet = openSheet();
    auto *save = child<QPushButton>(*sheet, u"save"_s);
    // No events are settled between the two clicks, so the button may still be enabled for the
    // second. The first has emptied the form by then, and the action has to apply the Save rule
    // again or a nameless server would be added.
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton); // the form is already reset
    settleEvents();
    ASSERT_EQ(store().servers().size(), 1);
    EXPECT_EQ(store().servers().at(0).name, u"Production"_s);

    ui.setAddServerTab(1);
    settleEvents();
    // Row 1 is db. The second click comes before the row has changed to its mark, so the action
    // itself has to check the added rule against the store.
    auto *import = visibleRows(*sheet).at(1)->findChild<QPushButton *>(u"import"_s);
    QTest::mouseClick(import, Qt::LeftButton);
    QTest::mouseClick(import, Qt::LeftButton); // the entry is already added
    settleEvents();
    // One server from Save and one from the import.
    ASSERT_EQ(store().servers().size(), 2);
    EXPECT_EQ(store().servers().at(1).name, u"db"_s);
}

// The Docker switch and the two segments act however they are flipped and then show the form's values.
TEST_F(AddServerSheetTest, SwitchAndSegmentsActHoweverTheyAreFlipped)
{
    auto sheet = openSheet();
    auto *docker = child<QCheckBox>(*sheet, u"dockerSwitch"_s);
    auto *manual = child<QPushButton>(*sheet, u"manualSegment"_s);
    auto *import = child<QPushButton>(*sheet, u"importSegment"_s);
    ASSERT_TRUE(docker && manual && import);
    // Checks the state, both segments and the form against one tab number. A number other than 0
    // or 1 expects neither segment selected and the manual form hidden.
    const auto expectTab = [&](int tab) {
        EXPECT_EQ(ui.addServerTab(), tab);
        EXPECT_EQ(manual->isChecked(), tab == 0);
        EXPECT_EQ(import->isChecked(), tab == 1);
        EXPECT_EQ(child<QWidget>(*sheet, u"manualForm"_s)->isVisible(), tab == 0);
    };
    for (const Flip way : allFlips) {
        SCOPED_TRACE(name(way));
        // The switch is not put back between passes, so each way starts from the value the one
        // before has left.
        const bool was = ui.newServerDocker();
        flip(docker, way);
        EXPECT_EQ(ui.newServerDocker(), !was);
        settleEvents();
        EXPECT_EQ(docker->isChecked(), !was);

        // The selected segment stays selected when flipped again.
        for (QPushButton *segment : { import, import, manual, manual }) {
            flip(segment, way);
            settleEvents();
            expectTab(segment == import ? 1 : 0);
        }
    }

    // A tab value of neither segment shows the import list with no segment selected; either one
    // still selects its tab.
    for (QPushButton *segment : { import, manual }) {
        // Set anew for each segment, so that both are tried from a state in which neither is
        // selected.
        ui.setAddServerTab(2);
        settleEvents();
        expectTab(2);
        flip(segment, Flip::AccessibleToggle);
        settleEvents();
        expectTab(segment == import ? 1 : 0);
    }
}

TEST_F(AddServerSheetTest, EveryFieldAndButtonHasAnAccessibleName)
{
    writeConfig(fixtureConfig);
    auto sheet = openSheet();
    // Pairs of the object name, by which the test finds the field, and the name that assistive
    // tools are to be given.
    const QList<std::pair<QString, QString>> fields {
        { u"nameField"_s, u"Server Name"_s },
        { u"hostField"_s, u"Hostname or IP Address"_s },
        { u"portField"_s, u"SSH Port"_s },
        { u"userField"_s, u"SSH User"_s },
        { u"keyField"_s, u"SSH Key Path (Optional)"_s },
    };
    for (const auto &[objectName, accessibleName] : fields) {
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(child<QLineEdit>(*sheet, objectName));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(QAccessible::Name), accessibleName);
    }
    // Goes to the import tab so that the rows and their buttons are in place. findChildren also
    // returns hidden widgets, so buttons on the tab that is not showing are checked too.
    ui.setAddServerTab(1);
    settleEvents();
    int buttons = 0;
    for (QAbstractButton *button : sheet->findChildren<QAbstractButton *>()) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << button->objectName().toStdString();
        ++buttons;
    }
    // Makes sure that the loop has looked at something.
    EXPECT_GT(buttons, 0);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child<PlainButton>(*sheet, u"close"_s))->text(QAccessible::Name),
              u"Close"_s);
    // The list scrolls by keys, so it is a Tab stop of its own.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child<QWidget>(*sheet, u"importRows"_s))->text(QAccessible::Name),
              u"Hosts in ~/.ssh/config"_s);
}

TEST_F(AddServerSheetTest, PicturesOfBothTabsWithLongEntriesKeptInside)
{
    // A long entry must wrap or stay inside its row, never push the button out of the sheet.
    writeConfig(QByteArray(fixtureConfig)
                + "Host buildmachineinthebasementbehindthesecondrouterontheleftbytheboiler\n"
                  "    HostName build-machine-in-the-basement.internal.example.com\n"
                  "    IdentityFile ~/.ssh/keys/build-machine-in-the-basement-behind-the-second-router_ed25519\n");
    // db is already a server here, so the list shows one row with the mark among rows with a
    // button, and both kinds are measured below.
    auto sheet = openSheet({ remoteServer(u"db"_s, u"198.51.100.7"_s) });
    savePng(*sheet, u"add-server-manual-empty"_s);

    ui.setNewServerName(u"Hetzner Web"_s);
    ui.setNewServerHost(u"203.0.113.10"_s);
    ui.setNewServerPort(u"2222"_s);
    ui.setNewServerKey(u"~/.ssh/id_ed25519"_s);
    settleEvents();
    savePng(*sheet, u"add-server-manual-filled"_s);

    ui.setAddServerTab(1);
    settleEvents();
    savePng(*sheet, u"add-server-import"_s);
    // The width of the viewport, which leaves out the scroll area's frame and a scroll bar that
    // takes up room.
    const int listWidth = child<QScrollArea>(*sheet, u"importRows"_s)->viewport()->width();
    for (QWidget *row : visibleRows(*sheet)) {
        for (const QString &action : { u"import"_s, u"added"_s }) {
            QWidget *widget = row->findChild<QWidget *>(action);
            if (widget->isVisibleTo(row)) {
                // Maps the widget's right edge into the row: a button 80 wide that starts at 300
                // ends at 380, and that must not lie beyond the width of the list.
                EXPECT_LE(widget->mapTo(row, QPoint(widget->width(), 0)).x(), listWidth)
                    << rowText(row, u"alias"_s).toStdString();
            }
        }
    }

    QFile::remove(home.path() + u"/.ssh/config"_s);
    // As before, an unrelated change of the UI state makes the sheet look for the file, which is
    // now gone. That gives the empty state and a count of 0 instead of the last list.
    ui.setShowingAllSensors(false);
    settleEvents();
    savePng(*sheet, u"add-server-import-empty"_s);
    EXPECT_EQ(segmentText(*sheet), u"Import from ~/.ssh/config (0)"_s);
}
} // namespace
