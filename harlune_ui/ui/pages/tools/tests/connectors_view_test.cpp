/*
 * Loads the ConnectorsSection QML into a test window over a fake model and checks what a user sees
 * there: the mark or button on a card, the dialog with its fields, the folder pick and the saved
 * pictures. A test fills the fake model's rows, calls load(), which waits until the section has
 * read them, and then drives the cards with press() and clickItem(). Saving runs asynchronously,
 * so results are polled with qWaitFor and not read right after a click. Outcomes are read back
 * from the items on screen and from the rows, toasts and calls the fake model keeps.
 */
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/tools/connectors_section_model.h"
#include "harlune_ui/ui/pages/tools/tests/connectors_fake_model.h"
#include "harlune_ui/ui/shared/folder_pick.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

// Answers with whatever folder the test has put in it, so no system dialog opens. The result is a
// filled optional even while the folder is still empty.
class OneFolder : public FolderPicker {
public:
    QString folder{};
    QCoro::Task<std::optional<QString>> chooseFolder(QString) override { co_return folder; }
};

// A saved row whose OAuth client the dialog can offer again for another Google card. The secret is
// dumped to a string, so the row holds JSON text inside JSON, not a nested object.
Json presetRow(const char* clientId, const char* clientSecret) {
    return Json{
        {"id", 1},
        {"name", "Gmail"},
        {"kind", "http"},
        {"target", "https://gmailmcp.googleapis.com/mcp/v1"},
        {"secret",
         Json{{"preset", Json{{"authorization_endpoint", "https://accounts.google.com/o/oauth2/v2/auth"},
                              {"client_id", clientId},
                              {"client_secret", clientSecret}}}}
             .dump()}};
}

class ConnectorsView : public ::testing::Test {
protected:
    // Declared before the view and so destroyed after it: the loaded QML holds a plain pointer to
    // this model under the name "app".
    ConnectorsFakeModel model;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Tools"}};
    // Null until load() has run; section() follows it without a check, so nothing may ask for the
    // section earlier.
    QQuickItem* root = nullptr;
    OneFolder picker;

    // Returns void because the ASSERT macros can only leave a void function. The picker is handed
    // over once the section has loaded, as the section model is created by the QML and can't be
    // reached before.
    void load(Look look = {}) {
        root = view.load(QStringLiteral("ConnectorsSection { width: parent.width; model: app }"),
                         {1000, 1900}, look, {{"app", QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([this] { return section()->loaded(); }, 3000));
        section()->setFolderPicker(&picker);
        view.grab();
    }
    ConnectorsSectionModel* section() const { return root->findChild<ConnectorsSectionModel*>(); }
    QQuickItem* card(const QString& id) const { return view.find(QStringLiteral("connector-") + id); }
    // Searches inside one card, because names such as "connector-button" repeat from card to card.
    QQuickItem* inCard(const QString& id, const char* name) const {
        return findItem(card(id), QLatin1String(name));
    }
    // Starts at the window's content item and not at the section, which is how the tests reach the
    // parts of the dialog.
    QQuickItem* inWindow(const QString& name) const { return findItem(view.window()->contentItem(), name); }
    // A title that doesn't exist and one that is hidden both count as closed, so this can be
    // polled before the dialog has ever been opened.
    bool dialogOpen() const {
        QQuickItem* title = inWindow(QStringLiteral("ask-fields-title"));
        return title && title->isVisible();
    }
    void press(const QString& id) {
        view.grab();
        clickItem(view.window(), inCard(id, "connector-button"));
    }
};

// The rows carry just an id and a target, so a card can be recognised as added by its target
// alone. For the files card that has to work although the command ends in a folder of the user's
// choosing.
TEST_F(ConnectorsView, ShowsTheGroupsAndMarksAddedConnectors) {
    model.table.rows = {
        Json{{"id", 4}, {"target", "https://mcp.notion.com/mcp"}},
        Json{{"id", 5}, {"target", "npx -y @modelcontextprotocol/server-filesystem \"/srv/a b\""}}};
    load();
    EXPECT_EQ(view.property(QStringLiteral("connectors-heading"), "text").toString(),
              QStringLiteral("Ready connectors"));
    EXPECT_EQ(
        view.property(QStringLiteral("connectors-intro"), "text").toString(),
        QStringLiteral(
            "Add the apps you use. Most just need you to sign in; Duz can then read and act in them for "
            "you (changes ask you first)."));
    for (const char* id : {"notion", "files"}) {
        EXPECT_TRUE(inCard(QLatin1String(id), "connector-added")->isVisible()) << id;
        EXPECT_FALSE(inCard(QLatin1String(id), "connector-button")->isVisible()) << id;
    }
    EXPECT_EQ(findItem(inCard(QStringLiteral("notion"), "connector-added"), QStringLiteral("pill-label"))
                  ->property("text")
                  .toString(),
              QStringLiteral("Added"));
    EXPECT_TRUE(inCard(QStringLiteral("gmail"), "connector-button")->isVisible());
    EXPECT_EQ(inCard(QStringLiteral("gmail"), "connector-button")->property("label").toString(),
              QStringLiteral("Connect"));
    EXPECT_EQ(inCard(QStringLiteral("github"), "connector-button")->property("label").toString(),
              QStringLiteral("Add"));
    EXPECT_EQ(inCard(QStringLiteral("gmail"), "connector-logo")->property("text").toString(),
              QStringLiteral("Gm"));
    // Three cards to a row within a group.
    const qreal y = card(QStringLiteral("gmail"))->y();
    // The first two cards share a y and the next one lies lower, which shows where the row wraps.
    EXPECT_EQ(card(QStringLiteral("gdrive"))->y(), y);
    EXPECT_GT(card(QStringLiteral("outlook"))->y(), y);
    EXPECT_TRUE(unnamedIconButtons(root).isEmpty());
}

// This card needs no dialog: one press saves it. Comparing the whole toast list also rules out a
// second message.
TEST_F(ConnectorsView, ASavedConnectorTurnsToAdded) {
    load();
    press(QStringLiteral("linear"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return inCard(QStringLiteral("linear"), "connector-added")->isVisible(); }, 3000));
    EXPECT_EQ(model.toasts, QStringList{"Linear is connected."});
}

// Follows one dialog from prefilled, through a refused attempt, to saved. The client id comes from
// the Gmail row although the dialog belongs to the Calendar card.
TEST_F(ConnectorsView, TheFieldDialogAsksUntilEveryBoxIsFilled) {
    model.table.rows = {presetRow("remembered-id", "remembered-secret")};
    load();
    press(QStringLiteral("gcal"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogOpen(); }, 3000));
    EXPECT_EQ(inWindow(QStringLiteral("ask-fields-title"))->property("text").toString(),
              QStringLiteral("Connect Google Calendar"));
    QQuickItem* clientId = inWindow(QStringLiteral("ask-field-0"));
    QQuickItem* clientSecret = inWindow(QStringLiteral("ask-field-1"));
    ASSERT_TRUE(clientId && clientSecret);
    EXPECT_EQ(clientId->property("text").toString(), QStringLiteral("remembered-id"));
    EXPECT_EQ(clientSecret->property("echoMode").toInt(), 2); // hidden
    EXPECT_EQ(inWindow(QStringLiteral("ask-fields-note"))->property("text").toString(),
              QStringLiteral("Saved in the local database on this computer only."));

    clickItem(view.window(), inWindow(QStringLiteral("ask-fields-link")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The link goes through the model, which notes the URL as a call, so the test can
            // compare it as text.
            return model.calls.contains(
                QStringLiteral("openUrl=https://console.cloud.google.com/auth/clients"));
        },
        3000));

    // Only blanks in one box: the dialog stays with its error.
    clientSecret->setProperty("text", QString());
    QMetaObject::invokeMethod(clientSecret, "selectAll");
    typeInto(view.window(), clientSecret, QStringLiteral("   "));
    view.grab();
    clickItem(view.window(), inWindow(QStringLiteral("ask-fields-connect")));
    view.grab();
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(inWindow(QStringLiteral("ask-fields-error"))->property("text").toString(),
              QStringLiteral("Fill in every box."));
    EXPECT_TRUE(inWindow(QStringLiteral("ask-fields-error"))->isVisible());
    // Still the one row the test began with: the refused attempt has saved nothing.
    EXPECT_EQ(model.table.rows.size(), 1);

    typeInto(view.window(), clientSecret, QStringLiteral(" new-secret "));
    clickItem(view.window(), inWindow(QStringLiteral("ask-fields-connect")));
    // The Gmail row plus the new one; the Gmail row is not overwritten by the save.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.table.rows.size() == 2; }, 3000));
    const Json preset = model.table.rows.last()["secret"]["preset"];
    EXPECT_EQ(preset["client_id"], "remembered-id");
    // Typed with a blank on each side and compared exactly, so the value has to be trimmed before
    // it is stored.
    EXPECT_EQ(preset["client_secret"], "new-secret");
    // The Gmail row holds no scope, so this one belongs to the Calendar card and isn't carried
    // over with the client.
    EXPECT_EQ(preset["scope"], "https://www.googleapis.com/auth/calendar");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogOpen(); }, 3000));
}

// Also pins the number of boxes: fields 0 to 3 exist and a look-up of field 4 finds nothing. The
// link item exists on this card too, but stays hidden.
TEST_F(ConnectorsView, CancelClosesTheDialogWithoutARow) {
    load();
    press(QStringLiteral("imap"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogOpen(); }, 3000));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(inWindow(QStringLiteral("ask-field-%1").arg(i))) << i;
    EXPECT_FALSE(inWindow(QStringLiteral("ask-field-4")));
    EXPECT_FALSE(inWindow(QStringLiteral("ask-fields-link"))->isVisible());
    clickItem(view.window(), inWindow(QStringLiteral("ask-fields-cancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogOpen(); }, 3000));
    // The button has to become usable again after a cancel, or the card could not be tried a
    // second time.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return inCard(QStringLiteral("imap"), "connector-button")->isEnabled(); }, 3000));
    EXPECT_TRUE(model.table.rows.isEmpty());
}

// The picked path contains a space, so the saved command has to put quotes around it to keep it
// one argument.
TEST_F(ConnectorsView, TheFilesCardUsesThePickedFolder) {
    picker.folder = QStringLiteral("/srv/shop files");
    load();
    section()->setFolderPicker(&picker);
    press(QStringLiteral("files"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return inCard(QStringLiteral("files"), "connector-added")->isVisible(); }, 3000));
    EXPECT_EQ(model.table.rows.last()["target"],
              "npx -y @modelcontextprotocol/server-filesystem \"/srv/shop files\"");
}

TEST_F(ConnectorsView, PicturesLightDarkAndRightToLeft) {
    model.table.rows = {Json{{"id", 4}, {"target", "https://mcp.notion.com/mcp"}}, presetRow("id", "secret")};
    // Each std::pair deduces its first type as const char*, whatever the length of the literal, so
    // the three entries share one type and can stand in a braced list.
    for (const auto& [name, look] :
         {std::pair{"connectors", Look{}}, std::pair{"connectors-dark", Look{true, false}},
          std::pair{"connectors-rtl", Look{false, true}}}) {
        load(look);
        view.grab();
        EXPECT_FALSE(view.savePng(QString::fromLatin1(name)).isEmpty());
        press(QStringLiteral("gcal"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogOpen(); }, 3000));
        // A blank secret shows the error in the picture.
        QQuickItem* secret = inWindow(QStringLiteral("ask-field-1"));
        ASSERT_TRUE(secret);
        secret->setProperty("text", QString());
        // A single blank counts as an unfilled box, so pressing connect keeps the dialog open with
        // its error.
        typeInto(view.window(), secret, QStringLiteral(" "));
        clickItem(view.window(), inWindow(QStringLiteral("ask-fields-connect")));
        view.grab();
        ASSERT_TRUE(dialogOpen());
        EXPECT_FALSE(view.savePng(QString::fromLatin1(name) + QStringLiteral("-dialog")).isEmpty());
        // Closed before the next round, since all looks share one model and one fixture.
        clickItem(view.window(), inWindow(QStringLiteral("ask-fields-cancel")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogOpen(); }, 3000));
    }
}

} // namespace
} // namespace harlune::ui::testing
