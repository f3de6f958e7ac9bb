#include "harlune_apps/print/takeaway_print_site.h"
#include "tools/standins/cloud/tests/engine_link.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::EngineStandin;

// One app in the engine, as a takeaway's: the apps the side routes are about.
void oneTakeawayApp(const QString& databaseFile) {
    // Lets the print site set up its data in the given database, then overwrites the app's spec
    // with one built from an empty list. The tests address this app as id 1.
    platform::SystemClock clock;
    harlune::TakeawayPrintSite site(databaseFile, Json::array(), clock);
    site.db().execute(QStringLiteral("UPDATE apps SET spec = ? WHERE id = ?"),
                      {platform::dumpJsonQ(harlune::TakeawayPrintSite::specWith(Json::array()).toJson()),
                       harlune::TakeawayPrintSite::app});
}

// Builds the sign-in header and adds a content type only if one is given, so that a GET goes out
// without it.
platform::http::HeaderList bearer(const QString& token, const QByteArray& contentType = {}) {
    platform::http::HeaderList headers{{"authorization", "Bearer " + token.toLatin1()}};
    if (!contentType.isEmpty())
        headers.append({"content-type", contentType});
    return headers;
}

TEST(RpcSideRoutes, AnUploadComesBackByItsRefAndARecordingByItsName) {
    EngineStandin standin;
    // The length is given because the text contains zero bytes: measured as a C string it would
    // end after "RIFF", at 4 bytes instead of 16.
    QByteArray bytes("RIFF\0\0\0\0WAVEfmt ", 16);
    // Brings the upload to 70,016 bytes, all of which must come back unchanged.
    bytes += QByteArray(70'000, '\x7f');
    const Answer posted =
        standin.calls->raw("POST", standin.rpcPath(QStringLiteral("upload?name=voice-note.wav")), bytes,
                           bearer(standin.token, "application/octet-stream"));
    ASSERT_EQ(posted.status, 200) << posted.body.constData();
    const QString ref = posted.text("ref");
    ASSERT_FALSE(ref.isEmpty());
    const Answer fetched = standin.calls->raw("GET", standin.rpcPath(QStringLiteral("file?ref=") + ref), {},
                                              bearer(standin.token));
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, bytes);

    // Places a recording straight into the engine's folder, since no upload creates one. The same
    // "file" route then finds it by file name where it found the upload by ref.
    ASSERT_TRUE(QDir().mkpath(standin.engineDir() + QStringLiteral("/recordings")));
    QFile recording(standin.engineDir() + QStringLiteral("/recordings/rec-1.ogg"));
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.write("OggS recording");
    // Closing writes out the buffered bytes; a request made before that could find the file empty.
    recording.close();
    const Answer played = standin.calls->raw("GET", standin.rpcPath(QStringLiteral("file?ref=rec-1.ogg")), {},
                                             bearer(standin.token));
    EXPECT_EQ(played.status, 200);
    EXPECT_EQ(played.body, QByteArray("OggS recording"));
}

TEST(RpcSideRoutes, RefusedTransfersAnswerWithTheSentenceAlone) {
    EngineStandin standin;
    // A second person with a valid token. Using it on a business they don't belong to gives 403,
    // whereas no token at all gives 401.
    const QString admin =
        cloud_standin::testing::signInByLink(*standin.cloud, *standin.calls, QStringLiteral("acct_admin"))
            .text("accessToken");
    struct Case {
        const char* what;
        QByteArray method;
        QString path;
        QByteArray body;
        platform::http::HeaderList headers;
        int status;
        QByteArray answer; // empty: not checked
    };
    // The oversized body is 50 MiB plus 64 KiB plus one byte, 52,494,337 in all. In the path case
    // %2F stands for a slash, so the ref reads "../engine.sqlite3"; it gets the same sentence as
    // an unknown ref and so does not reveal whether such a file exists.
    const std::vector<Case> cases = {
        {"no bearer", "POST", standin.rpcPath(QStringLiteral("upload?name=a.txt")), "abc", {}, 401, {}},
        {"not a member",
         "POST",
         standin.rpcPath(QStringLiteral("upload?name=a.txt"), QStringLiteral("biz_cafe")),
         "abc",
         bearer(admin),
         403,
         {}},
        {"no name", "POST", standin.rpcPath(QStringLiteral("upload")), "abc", bearer(standin.token), 400,
         "A file name is needed."},
        {"over the cap", "POST", standin.rpcPath(QStringLiteral("upload?name=big.bin")),
         QByteArray(50 * 1024 * 1024 + 64 * 1024 + 1, 'b'), bearer(standin.token), 413,
         "That file is too large (at most 50 MB)."},
        {"unknown ref",
         "GET",
         standin.rpcPath(QStringLiteral("file?ref=up_nothing")),
         {},
         bearer(standin.token),
         404,
         "The recording isn’t available."},
        {"a path out of the recordings",
         "GET",
         standin.rpcPath(QStringLiteral("file?ref=..%2Fengine.sqlite3")),
         {},
         bearer(standin.token),
         404,
         "The recording isn’t available."},
        {"no ref", "GET", standin.rpcPath(QStringLiteral("file")), {}, bearer(standin.token), 404, {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        const Answer answer = standin.calls->raw(entry.method, entry.path, entry.body, entry.headers);
        EXPECT_EQ(answer.status, entry.status) << answer.body.constData();
        // Clients may show the body as it is, so even the refusals whose wording is not checked
        // must be plain text.
        EXPECT_TRUE(answer.contentType.startsWith("text/plain")) << answer.contentType.constData();
        if (!entry.answer.isEmpty()) {
            EXPECT_EQ(answer.body, entry.answer);
        }
    }
    // An upload of exactly the client's cap gets through.
    const Answer largest = standin.calls->raw("POST", standin.rpcPath(QStringLiteral("upload?name=max.bin")),
                                              QByteArray(50 * 1024 * 1024, 'm'), bearer(standin.token));
    // 52,428,800 bytes of content are accepted, so the limit has to leave room for a file of
    // exactly 50 MiB.
    EXPECT_EQ(largest.status, 200);
}

TEST(RpcSideRoutes, TablesAreViewedAndSavedPerApp) {
    EngineStandin standin(oneTakeawayApp);
    const QString path = standin.rpcPath(QStringLiteral("table-setup"));
    const Answer fresh = standin.calls->post(path, Json{{"app", 1}, {"action", "view"}}, standin.token);
    ASSERT_EQ(fresh.status, 200) << fresh.body.constData();
    // An app whose tables were never saved is viewed as 0 tables with 4 chairs each, not as an
    // error.
    EXPECT_EQ(fresh.json, Json::parse(R"({"result":{"table_count":0,"chairs_per_table":4}})"));
    // Saving 12 tables without naming the chairs leaves them at 4.
    const Answer saved =
        standin.calls->post(path, Json{{"app", 1}, {"action", "save"}, {"table_count", 12}}, standin.token);
    EXPECT_EQ(saved.json, Json::parse(R"({"result":{"table_count":12,"chairs_per_table":4}})"));
    // The reply is not looked at. The view that follows is a request of its own, so it shows that
    // 3 and 6 were really stored.
    standin.calls->post(path,
                        Json{{"app", 1}, {"action", "save"}, {"table_count", 3}, {"chairs_per_table", 6}},
                        standin.token);
    EXPECT_EQ(standin.calls->post(path, Json{{"app", 1}, {"action", "view"}}, standin.token).json,
              Json::parse(R"({"result":{"table_count":3,"chairs_per_table":6}})"));

    struct Case {
        const char* what;
        Json body;
        int status;
        const char* message;
    };
    // 201 is one above the highest count allowed. The last case has the same members as a valid
    // view, with only their order swapped, and is still refused, so code that builds these bodies
    // must keep "app" ahead of "action".
    const std::vector<Case> cases = {
        {"unknown app", Json{{"app", 9}, {"action", "view"}}, 400, "There is no app with id 9."},
        {"too many tables", Json{{"app", 1}, {"action", "save"}, {"table_count", 201}}, 400,
         "\"table_count\" must be a whole number from 1 to 200."},
        {"save without a count", Json{{"app", 1}, {"action", "save"}}, 400,
         "\"table_count\" is needed to save the tables."},
        {"an unknown action", Json{{"app", 1}, {"action", "burn"}}, 400,
         "\"action\" must be \"view\" or \"save\"."},
        {"members out of order", Json{{"action", "view"}, {"app", 1}}, 400, nullptr},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        const Answer refused = standin.calls->post(path, entry.body, standin.token);
        EXPECT_EQ(refused.status, entry.status) << refused.body.constData();
        // A null message means that only the status is checked.
        if (entry.message) {
            EXPECT_EQ(platform::stringOf(refused.json["error"]["message"]), QString::fromUtf8(entry.message));
        }
    }
}

// Follows one photo, known by its hash, through its whole life. The steps build on each other and
// cannot be reordered.
TEST(RpcSideRoutes, MenuPhotosAreKeptFoundListedAndDeleted) {
    EngineStandin standin(oneTakeawayApp);
    const QString path = standin.rpcPath(QStringLiteral("menu-photos"));
    const auto ask = [&](Json body) { return standin.calls->post(path, body, standin.token); };
    EXPECT_EQ(ask(Json{{"app", 1}, {"action", "list"}}).json["result"], Json::array());
    // Looking for a hash that is not kept yields a null result and not a photo.
    EXPECT_TRUE(ask(Json{{"app", 1}, {"action", "find"}, {"hash", "h1"}}).json["result"].is_null());
    const Answer kept =
        ask(Json{{"app", 1}, {"action", "keep"}, {"hash", "h1"}, {"name", "menu.jpg"}, {"base64", "AAAA"}});
    ASSERT_EQ(kept.status, 200) << kept.body.constData();
    // Keeping a photo does not read it: it starts out as "unread".
    EXPECT_EQ(kept.json["result"]["read_status"], "unread");
    EXPECT_EQ(ask(Json{{"app", 1}, {"action", "find"}, {"hash", "h1"}}).json["result"]["name"], "menu.jpg");
    EXPECT_EQ(ask(Json{{"app", 1}, {"action", "list"}}).json["result"].size(), 1u);
    EXPECT_EQ(ask(Json{{"app", 1}, {"action", "delete"}, {"hash", "h1"}}).json["result"]["deleted"], true);
    // The list is empty again, so the delete removed the photo itself and did more than report
    // success.
    EXPECT_EQ(ask(Json{{"app", 1}, {"action", "list"}}).json["result"], Json::array());
    // Sent after the delete, when "h1" is no longer kept.
    EXPECT_EQ(ask(Json{{"app", 1}, {"action", "read"}, {"hash", "h1"}}).status, 400);
}

} // namespace
