/*
 * Pairing is played through curl: newCode() puts a code on show, a POST to /api/pair with that
 * code stores a device row and an audit line and answers with a token, and the code is gone. Three
 * limits guard that path and have tests here: a code works once, lasts under 600 s and stands five
 * wrong tries. The rest checks which requests count as pairing at all, and that /api/hello answers
 * without a token.
 */
#include "harlune_core/testing/host_server_fixture.h"

#include "harlune_core/services/companion/access_tokens.h"

#include <QRegularExpression>
#include <QTemporaryFile>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

const QByteArray kWrongCode = R"({"error":"That code is not right."})";
const QByteArray kExpired = R"({"error":"The code has expired. Show a new one on the computer."})";
const QByteArray kLocked = R"({"error":"Too many wrong codes. Show a new code on the computer."})";

class PairingTest : public HostServerFixture {
protected:
    CurlAnswer pair(const QByteArray& body) {
        return curl({"-X", "POST", "-H", "Content-Type: application/json", "--data-binary",
                     QString::fromUtf8(body), url("/api/pair")});
    }

    CurlAnswer pairWith(const QString& code, const char* name = "Kitchen tablet",
                        const char* platform = "ios") {
        // Json does the escaping, which a code with a line break at its end needs to arrive as
        // valid JSON.
        return pair(QByteArray::fromStdString(
            Json{{"code", platform::toStdString(code)}, {"name", name}, {"platform", platform}}.dump()));
    }

    // A code that is not the one on show.
    QString otherCode() const {
        // With no code on show every code is wrong, so the fallback serves as well. If 123456
        // itself is on show, 654321 is given instead.
        const QString shown = server->code().value_or(QStringLiteral("123456"));
        return shown == u"123456" ? QStringLiteral("654321") : QStringLiteral("123456");
    }

    QList<DbRow> auditLines() {
        return db->select(QStringLiteral("SELECT who, what FROM audit ORDER BY id"));
    }
};

TEST_F(PairingTest, TheRightCodePairsADeviceOnceAndLogsIt) {
    int changes = 0;
    server->addListener([&] { ++changes; });
    const QString code = server->newCode();
    EXPECT_EQ(changes, 1);
    // Surrounding white space is forgiven.
    const CurlAnswer answer = pairWith(QStringLiteral("  ") + code + QStringLiteral("\n"));
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const Json body = Json::parse(answer.body.toStdString());
    ASSERT_EQ(body.size(), 3u);
    const QString token = platform::toQString(body["token"].get<std::string>());
    const qint64 id = body["deviceId"].get<qint64>();
    EXPECT_EQ(body["hostName"], "Front desk");
    // 43 characters of this alphabet carry 258 bits, just enough for 32 bytes without padding.
    // None of them needs escaping, so the token can go into a query as it is.
    static const QRegularExpression tokenForm(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    EXPECT_TRUE(tokenForm.match(token).hasMatch()) << token.toStdString();
    // One notice came from newCode() and one from the pairing, so a view of the code can tell when
    // to take it away.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(server->code().has_value());

    const QList<DbRow> rows = db->query(QStringLiteral("devices"), DbQuery{QStringLiteral("id = ?"), {id}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text(QStringLiteral("name")), QStringLiteral("Kitchen tablet"));
    EXPECT_EQ(rows[0].text(QStringLiteral("platform")), QStringLiteral("ios"));
    EXPECT_EQ(rows[0].text(QStringLiteral("token_hash")), tokenHash(token));
    EXPECT_EQ(rows[0].integer(QStringLiteral("created_at")), clock.nowMs());
    EXPECT_EQ(rows[0].integer(QStringLiteral("ring")), 1);
    const QList<DbRow> audit = auditLines();
    ASSERT_FALSE(audit.isEmpty());
    EXPECT_EQ(audit.last().text(QStringLiteral("who")), QStringLiteral("System"));
    EXPECT_EQ(audit.last().text(QStringLiteral("what")), QStringLiteral("Paired Kitchen tablet (ios)"));

    // The token is a device's from now on.
    EXPECT_EQ(curl({url("/api/status?token=" + token)}).status, 200);
    // The code is used up.
    const CurlAnswer again = pairWith(code);
    EXPECT_EQ(again.status, 403);
    EXPECT_EQ(again.body, kExpired);
}

// The steps run in order on one server, each on the state the last one left. An empty code and one
// with a digit too many count like a wrong code, so the tries go from 1 at "a wrong code" to 5 at
// "the fifth wrong code". The request after that gets 429 even with the right code, and goes on
// doing so until newCode().
TEST_F(PairingTest, EveryRefusalHasItsStatusAndSentence) {
    struct Step {
        const char* name;
        std::function<void()> before;
        std::function<QString()> code;
        int status;
        QByteArray body;
    };
    // Kept apart from server->code(), which is empty once the lock has cleared it, so the later
    // steps can still send the right digits.
    QString shown;
    const auto showNew = [&] { shown = server->newCode(); };
    const auto right = [&] { return shown; };
    const auto wrong = [&] { return otherCode(); };
    const std::vector<Step> steps = {
        {"no code on show", {}, [] { return QStringLiteral("123456"); }, 403, kExpired},
        {"a wrong code", showNew, wrong, 403, kWrongCode},
        {"an empty code", {}, [] { return QString(); }, 403, kWrongCode},
        {"the code with a digit more", {}, [&] { return shown + u'0'; }, 403, kWrongCode},
        {"a wrong code again", {}, wrong, 403, kWrongCode},
        {"the fifth wrong code", {}, wrong, 403, kWrongCode},
        {"the right code once locked", {}, right, 429, kLocked},
        {"the right code after the lock cleared it", {}, right, 429, kLocked},
        {"a new code unlocks", showNew, right, 200, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // An empty std::function throws when called, so steps with nothing to do first must pass
        // this by.
        if (step.before)
            step.before();
        const CurlAnswer answer = pairWith(step.code());
        EXPECT_EQ(answer.status, step.status);
        // The success body carries a fresh token, so it cannot be written down in advance and its
        // step leaves body empty.
        if (!step.body.isEmpty()) {
            EXPECT_EQ(answer.body, step.body);
        }
    }
    EXPECT_FALSE(server->code().has_value());
}

// The fifth wrong try does not clear the code yet. The next request does, and gets 429 although
// its code is right.
TEST_F(PairingTest, TheLockClearsTheCodeOnShow) {
    const QString code = server->newCode();
    for (int i = 0; i < HostServer::maxWrongTries; ++i)
        ASSERT_EQ(pairWith(otherCode()).status, 403);
    // Written as 5 so that a change to maxWrongTries shows up here, where the loop above would
    // simply follow it.
    EXPECT_EQ(server->wrongTries(), 5);
    EXPECT_EQ(server->code(), code);
    EXPECT_EQ(pairWith(code).status, 429);
    EXPECT_FALSE(server->code().has_value());
}

TEST_F(PairingTest, ACodeLastsSixHundredSeconds) {
    struct AgeCase {
        std::chrono::milliseconds age;
        int status;
    };
    // The limit itself is already too late: at 599,999 ms the code pairs, at 600,000 ms it has
    // expired. Each row asks for its own code, so the ages do not add up.
    for (const AgeCase c : {AgeCase{599'999ms, 200}, AgeCase{600s, 403}, AgeCase{3600s, 403}}) {
        SCOPED_TRACE(c.age.count());
        const QString code = server->newCode();
        clock.advance(c.age);
        const CurlAnswer answer = pairWith(code);
        EXPECT_EQ(answer.status, c.status);
        if (c.status == 403) {
            EXPECT_EQ(answer.body, kExpired);
        }
    }
}

TEST_F(PairingTest, ANewCodeReplacesTheOldOne) {
    const QString first = server->newCode();
    QString second = server->newCode();
    // Two codes can match by chance, and then the first one would still be valid.
    while (second == first)
        second = server->newCode();
    EXPECT_EQ(pairWith(first).status, 403);
    EXPECT_EQ(pairWith(second).status, 200);
}

// Absent and null both fall back to "Device" and "unknown", and the number 42 is stored as "42".
// Markup is kept as sent, in the audit line too, so escaping is left to whoever shows the name.
TEST_F(PairingTest, NameAndPlatformAreKeptAsSentOrDefaulted) {
    struct FieldCase {
        const char* name;
        Json extra;
        QString storedName;
        QString storedPlatform;
    };
    const FieldCase cases[] = {
        {"both absent", Json::object(), "Device", "unknown"},
        {"both null", Json{{"name", nullptr}, {"platform", nullptr}}, "Device", "unknown"},
        {"non-ASCII and markup as sent", Json{{"name", "Café <b>“till”</b>"}, {"platform", "android"}},
         QStringLiteral("Café <b>“till”</b>"), "android"},
        {"a number as its text", Json{{"name", 42}, {"platform", "ios"}}, "42", "ios"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json body = c.extra;
        // A code pairs only once, so each row needs a new one.
        body["code"] = platform::toStdString(server->newCode());
        const CurlAnswer answer = pair(QByteArray::fromStdString(body.dump()));
        ASSERT_EQ(answer.status, 200);
        const qint64 id = Json::parse(answer.body.toStdString())["deviceId"].get<qint64>();
        const DbRow row =
            db->query(QStringLiteral("devices"), DbQuery{QStringLiteral("id = ?"), {id}}).value(0);
        EXPECT_EQ(row.text(QStringLiteral("name")), c.storedName);
        EXPECT_EQ(row.text(QStringLiteral("platform")), c.storedPlatform);
        EXPECT_EQ(auditLines().last().text(QStringLiteral("what")),
                  QStringLiteral("Paired %1 (%2)").arg(c.storedName, c.storedPlatform));
    }
}

// The token plays no part in hello: five methods get the same 200, and the engine's token does not
// send the request on to the engine.
TEST_F(PairingTest, HelloAnswersAnyMethodWithoutAToken) {
    for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
        SCOPED_TRACE(method);
        const CurlAnswer answer = curl({"-X", method, url("/api/hello")});
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, R"({"app":"Harlune","name":"Front desk","version":1})");
    }
    // The engine's own token does not turn it into an engine request.
    const CurlAnswer engine = curl({url("/api/hello?token=" + server->engineToken())});
    EXPECT_EQ(engine.status, 200);
    EXPECT_TRUE(engineCalls.empty());
}

TEST_F(PairingTest, OnlyAPostIsPairing) {
    // One code goes through all three requests, so the POST at the end also shows that the two
    // GETs did not use it up.
    const QString code = server->newCode();
    const QString query = "/api/pair?code=" + code;
    const CurlAnswer get = curl({url(query)});
    EXPECT_EQ(get.status, 401);
    EXPECT_EQ(get.body, R"({"error":"This device is not paired. Pair it again."})");
    // A paired device's GET is a command without a handler.
    EXPECT_EQ(curl({url(query + "&token=" + deviceToken)}).status, 404);
    // A POST with the engine token still pairs; nothing goes to the engine.
    const CurlAnswer engine =
        curl({"-X", "POST", "-H", "Authorization: Bearer " + server->engineToken(), "--data-binary",
              QString::fromStdString(Json{{"code", platform::toStdString(code)}}.dump()), url("/api/pair")});
    EXPECT_EQ(engine.status, 200);
    EXPECT_TRUE(engineCalls.empty());
}

// A body that cannot be read is no guess at the code, so it must leave the tries, the code and the
// devices table as they were. Three of the four bodies even contain the right code.
TEST_F(PairingTest, BadBodiesPairNothingAndCountNoTry) {
    const QString code = server->newCode();
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    struct BodyCase {
        const char* name;
        QByteArray body;
        int status;
    };
    const BodyCase cases[] = {
        {"not JSON", "code=" + code.toUtf8(), 500},
        {"an array", "[\"" + code.toUtf8() + "\"]", 500},
        {"deep nesting", deep, 500},
        {"16 MiB",
         "{\"code\":\"" + code.toUtf8() + "\",\"name\":\"" + QByteArray(16 * 1024 * 1024, 'x') + "\"}", 413},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 16 MiB is too long for a command line, so curl reads each body from a file by way of
        // "@".
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(c.body);
        // curl is a separate process; without the flush it could miss the end of the body, still
        // held in this one's buffer.
        file.flush();
        const CurlAnswer answer =
            curl({"-X", "POST", "--data-binary", "@" + file.fileName(), url("/api/pair")});
        EXPECT_EQ(answer.status, c.status);
    }
    EXPECT_EQ(server->wrongTries(), 0);
    EXPECT_EQ(server->code(), code);
    // The one row is the fixture's own device.
    EXPECT_EQ(db->select(QStringLiteral("SELECT id FROM devices")).size(), 1);
    // The server still pairs afterwards.
    EXPECT_EQ(pairWith(code).status, 200);
}

} // namespace
} // namespace harlune::testing
