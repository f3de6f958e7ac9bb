/*
 * Drives the connect action of the tools section against an in-memory model and checks what it
 * leaves behind: the stored row, the dialogs opened, the call log and the toasts. A test scripts
 * the person's replies in `answer` and `picker.folder`, then starts an action and reads `asked`,
 * `model.table.rows`, `model.calls` and `model.toasts`. `connect` awaits `connectTo` to its end,
 * so results can be checked at once. `connectCard` is started without being awaited, so tests that
 * use it poll with a time limit. Replies must be set before the action starts, because the
 * scripted dialog reads them when it is called.
 */
#include "harlune_ui/ui/pages/tools/connectors_section_model.h"
#include "harlune_ui/ui/pages/tools/tests/connectors_fake_model.h"
#include "harlune_ui/ui/shared/folder_pick.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <qcorotimer.h>

#include <QTest>
#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

using platform::testing::runTask;

// Answers the folder picker with a given folder, or cancels.
class GivenFolder : public FolderPicker {
public:
    // No value means the picker was cancelled. A value holding an empty string is a separate case
    // that the action must also treat as no folder.
    std::optional<QString> folder{};
    // Grows by one label for each time the picker opens, so its size tells how often the person
    // was asked.
    QStringList asked{};
    QCoro::Task<std::optional<QString>> chooseFolder(QString confirmLabel) override {
        asked << confirmLabel;
        co_return folder;
    }
};

class ConnectAction : public ::testing::Test {
protected:
    // Declared before `section`, which is given its address, so it is destroyed after the section.
    ConnectorsFakeModel model;
    ConnectorsSectionModel section;
    GivenFolder picker;
    QQuickWindow window;
    QList<AskFieldsRequest> asked{};
    // Unset by default, so a test that gives no answer has its dialogs cancelled.
    std::optional<QStringList> answer{};

    ConnectAction() {
        section.setModelObject(&model);
        section.setFolderPicker(&picker);
        // The request is recorded before the answer is given, so a test can inspect a dialog's
        // texts and fields even when that dialog ends up cancelled.
        section.setFieldAsker([this](QPointer<QQuickItem>, QPointer<AppModel>,
                                     AskFieldsRequest request) -> QCoro::Task<std::optional<QStringList>> {
            asked.append(request);
            co_return answer;
        });
    }
    // Passes a live item of the window, as the sign-in dialog is not opened without one; the test
    // with a null item shows that case.
    void connect(const char* id) { runTask(section.connectTo(QLatin1String(id), window.contentItem())); }
    // Gives a null Json when there are no rows, so check the row count before reading keys from
    // it.
    Json written() const { return model.table.rows.isEmpty() ? Json() : model.table.rows.last(); }
    // Describes the latest dialog, and gives an empty list when none was opened. A secret field
    // gets a suffix, so one comparison covers label, order and masking: "Client secret" with
    // `secret` set reads "Client secret (hidden)".
    QStringList labels() const {
        QStringList labels;
        if (!asked.isEmpty())
            for (const AskField& field : asked.last().fields)
                labels << field.label + (field.secret ? QStringLiteral(" (hidden)") : QString());
        return labels;
    }
};

// One connector, the replies given to it, and what must come of them. `answers` and `folder` stay
// unset where the connector does not ask for them, and `fields` is written the way `labels()`
// prints it.
struct KindCase {
    const char* id;
    std::optional<QStringList> answers;
    std::optional<QString> folder;
    QStringList fields;
    // JSON text of the whole row except the id, which the table assigns on insert.
    const char* row;
};

TEST_F(ConnectAction, EveryKindWritesItsRowAndSecret) {
    // The replies can be traced into the rows. The GitHub token "ghp_abc" is stored as "Bearer
    // ghp_abc", and the third and fourth IMAP answers become IMAP_HOST and SMTP_HOST. Outlook
    // pairs port 587 with SMTP_SECURE "false", while Yahoo pairs 465 with "true". The folder row
    // carries two layers of escaping: the JSON text \\\"hi\\\" decodes to \"hi\", which is the
    // escaped form inside the quoted command argument.
    const KindCase cases[] =
        {
            {"notion",
             {},
             {},
             {},
             R"j({"name":"Notion","kind":"http","target":"https://mcp.notion.com/mcp","scope":"me","auth_mode":"auto","secret":{},"enabled":1})j"},
            {"gmail",
             QStringList{"id-1.apps", "s3cret"},
             {},
             {"Client ID", "Client secret (hidden)"},
             R"j({"name":"Gmail","kind":"http","target":"https://gmailmcp.googleapis.com/mcp/v1","scope":"me","auth_mode":"auto","secret":{"preset":{"authorization_endpoint":"https://accounts.google.com/o/oauth2/v2/auth","token_endpoint":"https://oauth2.googleapis.com/token","scope":"https://www.googleapis.com/auth/gmail.modify https://www.googleapis.com/auth/gmail.compose","client_id":"id-1.apps","client_secret":"s3cret","params":{"access_type":"offline","prompt":"consent"}}},"enabled":1})j"},
            {"yahoo",
             QStringList{"ann@yahoo.com", "app pw"},
             {},
             {"Email address", "App password (hidden)"},
             R"j({"name":"Yahoo Mail","kind":"stdio","target":"npx -y mcp-mail-server #yahoo","scope":"me","auth_mode":"none","secret":{"env":{"EMAIL_USER":"ann@yahoo.com","EMAIL_PASS":"app pw","IMAP_HOST":"imap.mail.yahoo.com","IMAP_PORT":"993","IMAP_SECURE":"true","SMTP_HOST":"smtp.mail.yahoo.com","SMTP_PORT":"465","SMTP_SECURE":"true"}},"enabled":1})j"},
            {"outlook",
             QStringList{"ann@outlook.com", "pw"},
             {},
             {"Email address", "App password (hidden)"},
             R"j({"name":"Outlook / Microsoft 365 mail","kind":"stdio","target":"npx -y mcp-mail-server #outlook","scope":"me","auth_mode":"none","secret":{"env":{"EMAIL_USER":"ann@outlook.com","EMAIL_PASS":"pw","IMAP_HOST":"outlook.office365.com","IMAP_PORT":"993","IMAP_SECURE":"true","SMTP_HOST":"smtp.office365.com","SMTP_PORT":"587","SMTP_SECURE":"false"}},"enabled":1})j"},
            {"imap",
             QStringList{"ann@shop.example", "pw", "mail.shop.example", "smtp.shop.example"},
             {},
             {"Email address", "App password (hidden)", "IMAP server (e.g. imap.example.com)", "SMTP server"},
             R"j({"name":"Any email (IMAP)","kind":"stdio","target":"npx -y mcp-mail-server #imap","scope":"me","auth_mode":"none","secret":{"env":{"EMAIL_USER":"ann@shop.example","EMAIL_PASS":"pw","IMAP_HOST":"mail.shop.example","IMAP_PORT":"993","IMAP_SECURE":"true","SMTP_HOST":"smtp.shop.example","SMTP_PORT":"465","SMTP_SECURE":"true"}},"enabled":1})j"},
            {"github",
             QStringList{"ghp_abc"},
             {},
             {"Access token (hidden)"},
             R"j({"name":"GitHub","kind":"http","target":"https://api.githubcopilot.com/mcp/","scope":"me","auth_mode":"token","secret":{"header":"Authorization","value":"Bearer ghp_abc"},"enabled":1})j"},
            {"apple-cal",
             {},
             {},
             {},
             R"j({"name":"Apple Calendar & Reminders","kind":"stdio","target":"npx -y mcp-server-apple-events","scope":"me","auth_mode":"none","secret":{},"enabled":1})j"},
            {"files", {}, QStringLiteral("/home/ann/say \"hi\""), {}, R"j({"name":"Files on this computer","kind":"stdio","target":"npx -y @modelcontextprotocol/server-filesystem \"/home/ann/say \\\"hi\\\"\"","scope":"me","auth_mode":"none","secret":{},"enabled":1})j"},
        };
    // All cases share one fixture, so whatever the checks below count or search is reset first.
    // `picker.asked` is left to add up for the check after the loop.
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.id);
        model.table.rows.clear();
        // The inserted row then gets id 1 in each case, which the expected "connect=1 interactive"
        // entry relies on.
        model.table.nextId = 1;
        model.calls.clear();
        model.toasts.clear();
        asked.clear();
        answer = c.answers;
        picker.folder = c.folder;
        connect(c.id);
        Json expected = Json::parse(c.row);
        // Must be fatal: with no row, `written()` gives null and erasing a key from it would
        // throw.
        ASSERT_EQ(model.table.rows.size(), 1);
        Json row = written();
        row.erase("id");
        // Comparing the dumped text also compares value types, so an `enabled` of true would not
        // pass for 1.
        EXPECT_EQ(row.dump(), expected.dump());
        EXPECT_EQ(labels(), c.fields);
        // A case without fields must not open a dialog at all, not even an empty one.
        EXPECT_EQ(asked.size(), c.fields.isEmpty() ? 0 : 1);
        const QString name = platform::toQString(expected["name"].get<std::string>());
        // Logged, shown, connected with the sign-in allowed, then told.
        const qsizetype logged = model.calls.indexOf(QStringLiteral("log=Added connector ") + name);
        // `indexOf` gives -1 when the entry is missing, and the positions below are counted from
        // this one.
        ASSERT_GE(logged, 0) << model.calls.join(QLatin1Char('|')).toStdString();
        // The notification has to be the very next entry, so the new card shows before the
        // connection is tried. With the log entry at 0, "changed" is at 1 and the connect entry at
        // 2 or later. A missing connect entry gives -1 and fails the comparison too.
        EXPECT_EQ(model.calls.indexOf(QStringLiteral("changed"), logged), logged + 1);
        EXPECT_GT(model.calls.indexOf(QStringLiteral("connect=1 interactive")), logged + 1);
        EXPECT_EQ(model.toasts, QStringList{name + QStringLiteral(" is connected.")});
    }
    // Of all the cases only "files" reaches the picker, so a single label remains after the loop.
    EXPECT_EQ(picker.asked, QStringList{"Use this folder"});
}

// The offered client comes from the last row whose preset has Google's authorization endpoint,
// here "last" and "two". The rows after it must be passed over without an error.
TEST_F(ConnectAction, GoogleOffersTheClientOfAnEarlierGoogleRow) {
    // The secret is stored as dumped text, not as an object, because that is the form read back
    // from a real table row.
    const auto googleRow = [](const char* endpoint, const char* id, const char* secret) {
        return Json{{"id", 0},
                    {"name", "g"},
                    {"target", "https://x"},
                    {"secret", Json{{"preset", Json{{"authorization_endpoint", endpoint},
                                                    {"client_id", id},
                                                    {"client_secret", secret}}}}
                                   .dump()}};
    };
    // Order matters here: two Google rows to choose between, then a preset of another provider, a
    // null secret, and a preset that is an array where an object is expected.
    model.table.rows = {
        googleRow("https://accounts.google.com/o/oauth2/v2/auth", "first", "one"),
        googleRow("https://accounts.google.com/o/oauth2/v2/auth", "last", "two"),
        googleRow("https://login.example/authorize", "other", "three"),
        Json{{"id", 0}, {"name", "plain"}, {"target", "https://y"}, {"secret", nullptr}},
        Json{{"id", 0}, {"name", "list"}, {"target", "https://z"}, {"secret", "{\"preset\":[1]}"}}};
    connect("gcal");
    ASSERT_EQ(asked.size(), 1);
    const AskFieldsRequest& request = asked.first();
    EXPECT_EQ(request.title, QStringLiteral("Connect Google Calendar"));
    // The third member of each field is the value the dialog starts with.
    EXPECT_EQ(request.fields,
              (QList<AskField>{{"Client ID", false, "last"}, {"Client secret", true, "two"}}));
    EXPECT_EQ(request.text,
              QStringLiteral(
                  "Google needs your own sign-in app (free, one time):\n1. In Google Cloud Console create a "
                  "project and enable the Google Calendar API (and its MCP API if asked).\n2. Google Auth "
                  "Platform → set up the consent screen, add yourself as a test user.\n3. Clients → Create "
                  "client → “Desktop app”. Paste its Client ID and Client secret here.\nThen you sign in "
                  "with Google in your browser."));
    ASSERT_TRUE(request.link.has_value());
    EXPECT_EQ(request.link->label, QStringLiteral("Open Google Cloud Console"));
    EXPECT_EQ(request.link->address, QStringLiteral("https://console.cloud.google.com/auth/clients"));
    // Cancelled: nothing written.
    EXPECT_EQ(model.table.rows.size(), 5);
}

TEST_F(ConnectAction, GoogleWithoutAnEarlierClientStartsEmpty) {
    connect("gdrive");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().fields, (QList<AskField>{{"Client ID", false, ""}, {"Client secret", true, ""}}));
}

// No answer is set, so both dialogs are cancelled, and their requests stay in `asked` in the order
// they were opened.
TEST_F(ConnectAction, MailAndTokenDialogsNameTheirConnectorAndHelp) {
    connect("yahoo");
    connect("supabase");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).title, QStringLiteral("Add Yahoo Mail"));
    EXPECT_EQ(asked.at(0).text,
              QStringLiteral(
                  "Use your Yahoo email and an app password (Account security → Generate app password)."));
    EXPECT_FALSE(asked.at(0).link.has_value());
    EXPECT_EQ(asked.at(1).title, QStringLiteral("Supabase"));
    EXPECT_TRUE(asked.at(1).text.contains(QStringLiteral("Access Tokens")));
}

TEST_F(ConnectAction, CancellingWritesNothing) {
    // Four of these ids open the field dialog and "files" opens the folder picker, which gives the
    // counts of 4 and 1 below.
    for (const char* id : {"gmail", "icloud", "imap", "github", "files"}) {
        connect(id);
        EXPECT_TRUE(model.table.rows.isEmpty()) << id;
    }
    EXPECT_EQ(asked.size(), 4);
    EXPECT_EQ(picker.asked.size(), 1);
    EXPECT_TRUE(model.toasts.isEmpty());
    // An empty folder counts as none.
    picker.folder = QString();
    connect("files");
    EXPECT_TRUE(model.table.rows.isEmpty());
}

// A failed connection keeps its row and only the toast is withheld. The rows are not cleared
// between rounds, so adding the same connector three times leaves three rows.
TEST_F(ConnectAction, AServerThatDoesNotConnectIsNotAnnounced) {
    for (const McpStatus status : {McpStatus::needsSignIn, McpStatus::error, McpStatus::connecting}) {
        // The fake client stores this status for the new id when `connect` is called, and the
        // action reads it back to decide on the toast.
        model.servers.statusAfterConnect = status;
        model.toasts.clear();
        connect("linear");
        EXPECT_TRUE(model.toasts.isEmpty());
    }
    EXPECT_EQ(model.table.rows.size(), 3);
}

TEST_F(ConnectAction, GoogleStopsWhenTheSectionIsNoLongerShown) {
    // With a null item the action ends before the dialog. `asked` would hold a request if the
    // dialog had merely been cancelled, so its emptiness tells the two apart.
    runTask(section.connectTo(QStringLiteral("gmail"), nullptr));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(model.table.rows.isEmpty());
}

TEST_F(ConnectAction, FailuresReachThePersonAndFreeTheCard) {
    // A stored secret that cannot be read, and a database that refuses the row.
    model.table.rows = {Json{{"id", 3}, {"name", "junk"}, {"target", "https://q"}, {"secret", "{not json"}}};
    // Looking for an earlier Google client reads the stored secrets, and the junk one throws
    // there. The error therefore arrives before any dialog, and it must end as a toast because
    // nobody awaits this call.
    section.connectCard(QStringLiteral("gmail"), window.contentItem());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toasts.isEmpty(); }, 3000));
    EXPECT_EQ(model.toasts.last(), QStringLiteral("The stored credentials of this server cannot be read."));
    EXPECT_TRUE(asked.isEmpty());

    model.table.rows.clear();
    // Makes the next insert throw before it stores anything.
    model.table.failWith = QStringLiteral("The database is read-only.");
    section.connectCard(QStringLiteral("notion"), window.contentItem());
    // The first toast is still in the list, so the second failure shows as a count of 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.toasts.size() == 2; }, 3000));
    EXPECT_EQ(model.toasts.last(), QStringLiteral("The database is read-only."));
    // A card left busy after a failure could not be used again, so the flag is checked on the
    // whole set of cards and not only on the two pressed.
    for (const QVariant& group : section.groups())
        for (const QVariant& card : group.toMap().value(QStringLiteral("cards")).toList())
            EXPECT_FALSE(card.toMap().value(QStringLiteral("busy")).toBool());
}

TEST_F(ConnectAction, ACardRunsOneActionAtATime) {
    // The first action waits in its dialog while the button is pressed again.
    std::optional<QStringList> held = QStringList{"tok"};
    // Held until the test restarts it to fire at once.
    QTimer release;
    release.setSingleShot(true);
    // The timer has to be running before the dialog waits on it, since an inactive timer gives
    // nothing to wait for. An hour is far beyond the 3000 ms limits below, so it does not fire by
    // itself.
    release.start(std::chrono::hours(1));
    section.setFieldAsker([&](QPointer<QQuickItem>, QPointer<AppModel>,
                              AskFieldsRequest request) -> QCoro::Task<std::optional<QStringList>> {
        asked.append(request);
        auto waiting = qCoro(release).waitForTimeout();
        co_await std::move(waiting);
        co_return held;
    });
    // Returns while the dialog is still open, which leaves the card busy for the second press.
    section.connectCard(QStringLiteral("github"), window.contentItem());
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 1; }, 3000));
    section.connectCard(QStringLiteral("github"), window.contentItem());
    // Gives a wrongly started second action the chance to reach its dialog; without this the next
    // check could pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.size(), 1);
    // Restarting with 0 ms fires the timer in the next turn of the event loop, and the waiting
    // dialog then returns its token.
    release.start(0);
    // Waits for the toast as well as the row, because the toast comes last and marks the end of
    // the action.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.table.rows.size() == 1 && !model.toasts.isEmpty(); }, 3000));
    // Still one dialog: the second press was dropped, not queued until the first had finished.
    EXPECT_EQ(asked.size(), 1);
}

} // namespace
} // namespace harlune::ui::testing
