#include "harlune_apps/public_mcp/oauth_token.h"

#include "harlune_apps/public_mcp/tests/oauth_fixture.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_apps/store/tests/forwarding_row_store.h"

#include <QCoroTimer>

#include <QFile>

#include <algorithm>
#include <functional>

namespace harlune::testing::oauth_token_test {
namespace {

using namespace oauth_fixture;

class OAuthTokenTest : public OAuthTest {};

TEST(PkceChallenge, MatchesTheRfcVector) {
    EXPECT_EQ(pkceChallengeOf(kVerifier), kChallenge);
    EXPECT_NE(pkceChallengeOf(kVerifier + QLatin1Char('x')), kChallenge);
}

TEST_F(OAuthTokenTest, ACodeBecomesTokensAndARefreshRotatesThem) {
    const QString client = registerClient();
    const QString code = consent(client, customerCookie(cara));
    ASSERT_EQ(code.size(), 43);
    const qint64 now = clock.nowMs();
    const Answer answer = token(codeFields(client, code));
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(answer.header("Cache-Control"), "no-store");
    EXPECT_EQ(answer.header("Pragma"), "no-cache");
    const Json tokens = jsonOf(answer);
    const std::string access = tokens.value("access_token", "");
    const std::string refresh = tokens.value("refresh_token", "");
    EXPECT_EQ(answer.body.toStdString(),
              R"({"access_token":")" + access +
                  R"(","token_type":"Bearer","expires_in":3600,"refresh_token":")" + refresh +
                  R"(","scope":"mcp"})");
    EXPECT_EQ(access.size(), 43u);
    EXPECT_EQ(refresh.size(), 43u);
    EXPECT_NE(access, refresh);

    // The who object travels unchanged from the consent into both records.
    const std::string who = R"({"k":"c","id":)" + std::to_string(cara) +
                            R"(,"v":1,"name":"Cara Díaz","email":"cara@example.com"})";
    const std::string grant = R"({"client":")" + client.toStdString() + R"(","team":false,"who":)" + who;
    const std::vector<GrantRow> stored = rows();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].kind, "access");
    EXPECT_EQ(stored[0].hash, SqliteOAuthStore::hashOf(QString::fromStdString(access)));
    EXPECT_EQ(stored[0].data.toStdString(), grant + "}");
    EXPECT_EQ(stored[0].expires, now + 3'600'000);
    EXPECT_EQ(stored[1].kind, "client");
    EXPECT_EQ(stored[2].kind, "refresh");
    EXPECT_EQ(stored[2].hash, SqliteOAuthStore::hashOf(QString::fromStdString(refresh)));
    EXPECT_EQ(stored[2].data.toStdString(), grant + R"(,"since":)" + std::to_string(now) + "}");
    EXPECT_EQ(stored[2].expires, now + 2'592'000'000);

    // A refresh ten minutes on: a new pair; the old refresh token is gone, the old access token stays.
    clock.advance(std::chrono::minutes(10));
    const Answer renewed = token(refreshFields(client, QString::fromStdString(refresh)));
    ASSERT_EQ(renewed.status, 200) << renewed.body.toStdString();
    const Json again = jsonOf(renewed);
    const QString newRefresh = QString::fromStdString(again.value("refresh_token", ""));
    EXPECT_NE(newRefresh.toStdString(), refresh);
    auto hashes = [this] {
        std::vector<QString> kept;
        for (const GrantRow& row : rows())
            kept.push_back(row.hash);
        return kept;
    };
    const std::vector<QString> after = hashes();
    EXPECT_EQ(after.size(), 4u);
    auto has = [](const std::vector<QString>& all, const std::string& value) {
        return std::find(all.begin(), all.end(), SqliteOAuthStore::hashOf(QString::fromStdString(value))) !=
               all.end();
    };
    EXPECT_TRUE(has(after, access));
    EXPECT_TRUE(has(after, again.value("access_token", "")));
    EXPECT_FALSE(has(after, refresh));
    const Answer replay = token(refreshFields(client, QString::fromStdString(refresh)));
    EXPECT_EQ(replay.status, 400);
    EXPECT_EQ(replay.body, R"({"error":"invalid_grant"})");

    // Each refresh starts the 30 days again; the hour-old access tokens are pruned when tokens are issued.
    clock.advance(std::chrono::hours(24 * 29));
    const Answer later = token(refreshFields(client, newRefresh));
    ASSERT_EQ(later.status, 200) << later.body.toStdString();
    const std::vector<QString> pruned = hashes();
    EXPECT_EQ(pruned.size(), 3u);
    EXPECT_FALSE(has(pruned, access));
}

TEST_F(OAuthTokenTest, AStaffConsentGivesTeamTokens) {
    const QString client = registerClient();
    const Json tokens = tokensFor(client, staffCookie(3), true);
    const QString access = QString::fromStdString(tokens.value("access_token", ""));
    const QList<DbRow> found = db->select(QStringLiteral("SELECT data FROM app_oauth WHERE hash = ?"),
                                          {SqliteOAuthStore::hashOf(access)});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().text(QStringLiteral("data")).toStdString(),
              R"({"client":")" + client.toStdString() +
                  R"(","team":true,"who":{"k":"m","id":3,"v":2,"name":"Kim","email":"kim@example.com"}})");
}

TEST_F(OAuthTokenTest, JsonBodiesReadLikeForms) {
    const QString client = registerClient();
    const QString code = consent(client, customerCookie(cara));
    // Without "redirect_uri" the stored one counts.
    const Answer answer = postJson(QStringLiteral("/oauth/token"),
                                   Json{{"grant_type", "authorization_code"},
                                        {"client_id", client.toStdString()},
                                        {"code", code.toStdString()},
                                        {"code_verifier", kVerifier.toStdString()}},
                                   {{"Content-Type", "application/json; charset=utf-8"}});
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    // A number is read as its text, so it names no client.
    const Answer number =
        postJson(QStringLiteral("/oauth/token"), Json{{"grant_type", "refresh_token"}, {"client_id", 7}});
    EXPECT_EQ(number.status, 401);
    EXPECT_EQ(number.body, R"({"error":"invalid_client"})");
}

// One refused exchange or refresh: what is sent, and what comes back.
struct Refusal {
    const char* label;
    std::function<FormFields()> prepare;
    QByteArray body = R"({"error":"invalid_grant"})";
    int status = 400;
};

class OAuthTokenRefusalTest : public OAuthTokenTest {
protected:
    void SetUp() override {
        OAuthTokenTest::SetUp();
        client = registerClient();
        other = registerClient(Json::array({kRedirect.toStdString()}), "Other");
        staff = Json::parse(db->getSetting(StaffStore::settingKey(1)).value_or(QString()).toStdString());
    }
    // A fresh code, and the rows as they stand with it.
    QString freshCode(const QString& challenge = kChallenge) {
        const QString code = consent(client, customerCookie(cara), false, challenge);
        presented = code;
        return code;
    }
    QString freshRefresh(const QByteArray& cookie) {
        const Json tokens = tokensFor(client, cookie, cookie.startsWith("hl_staff"));
        presented = QString::fromStdString(tokens.value("refresh_token", ""));
        return presented;
    }
    // The answer, and a check that nothing but the presented code or token changed.
    void expectRefused(const Refusal& c) {
        db->execute(QStringLiteral("DELETE FROM app_oauth WHERE kind <> 'client'"));
        setAudiences("customers,team");
        db->setSetting(StaffStore::settingKey(1), QString::fromStdString(staff.dump()));
        presented.clear();
        const FormFields fields = c.prepare();
        const std::vector<GrantRow> before = rows();
        const Answer answer = token(fields);
        EXPECT_EQ(answer.status, c.status) << c.label;
        EXPECT_EQ(answer.body, c.body) << c.label;
        EXPECT_EQ(rows(), without(before, presented)) << c.label;
        EXPECT_EQ(rows().size() + 1, before.size()) << c.label << ": the presented value was not spent";
    }

    QString client;
    QString other;
    QString presented;
    Json staff;
};

TEST_F(OAuthTokenRefusalTest, EachRefusalSpendsOnlyWhatWasPresented) {
    const QByteArray pkce = R"({"error":"invalid_grant","error_description":"PKCE check failed."})";
    const QString shortVerifier = kVerifier.left(42);
    const Refusal cases[] = {
        {"wrong verifier",
         [this] { return codeFields(client, freshCode(), kVerifier.left(42) + QStringLiteral("AAAA")); },
         pkce},
        {"verifier of 42 characters whose hash matches",
         [this, shortVerifier] {
             return codeFields(client, freshCode(pkceChallengeOf(shortVerifier)), shortVerifier);
         },
         pkce},
        {"no verifier", [this] { return codeFields(client, freshCode(), QString()); }, pkce},
        {"another client's code", [this] { return codeFields(other, freshCode()); }},
        {"another redirect_uri",
         [this] {
             FormFields fields = codeFields(client, freshCode());
             fields[3].second = QStringLiteral("https://assistant.example/cb");
             return fields;
         }},
        {"an empty redirect_uri",
         [this] {
             FormFields fields = codeFields(client, freshCode());
             fields[3].second.clear();
             return fields;
         }},
        {"code at 300 s",
         [this] {
             const QString code = freshCode();
             clock.advance(std::chrono::seconds(300));
             return codeFields(client, code);
         }},
        {"refresh of another client",
         [this] { return refreshFields(other, freshRefresh(customerCookie(cara))); }},
        {"refresh 30 days old",
         [this] {
             const QString refresh = freshRefresh(customerCookie(cara));
             clock.advance(std::chrono::hours(24 * 30));
             return refreshFields(client, refresh);
         }},
        {"refresh after the customer's password changed",
         [this] {
             const QString refresh = freshRefresh(customerCookie(cara));
             std::optional<Customer> account = platform::testing::runTask(server->customers().get(cara));
             EXPECT_FALSE(platform::testing::runTask(
                 server->customers().setPassword(*account, QStringLiteral("a new password"))));
             return refreshFields(client, refresh);
         }},
        {"refresh of a member made inactive",
         [this] {
             const QString refresh = freshRefresh(staffCookie(3));
             Json members =
                 Json::array({member(3, "Kim", "kitchen", false, 2), member(4, "Max", "manager", true, 1)});
             db->setSetting(StaffStore::settingKey(1), QString::fromStdString(members.dump()));
             return refreshFields(client, refresh);
         }},
        {"refresh once the audience is off",
         [this] {
             const QString refresh = freshRefresh(staffCookie(3));
             setAudiences("customers");
             return refreshFields(client, refresh);
         }},
        {"code once the audience is off",
         [this] {
             const QString code = freshCode();
             setAudiences("team");
             return codeFields(client, code);
         }},
    };
    for (const Refusal& c : cases)
        expectRefused(c);
}

TEST_F(OAuthTokenRefusalTest, ASpentCodeOrLongValueChangesNothing) {
    const QString code = freshCode();
    ASSERT_EQ(token(codeFields(client, code)).status, 200);
    const std::vector<GrantRow> before = rows();
    // Replayed, and a first attempt with a wrong verifier already used the code up.
    const Answer replay = token(codeFields(client, code));
    EXPECT_EQ(replay.status, 400);
    EXPECT_EQ(replay.body, R"({"error":"invalid_grant"})");
    EXPECT_EQ(rows(), before);

    const QString second = freshCode();
    EXPECT_EQ(token(codeFields(client, second, kVerifier.left(42) + QLatin1Char('x'))).body,
              R"({"error":"invalid_grant","error_description":"PKCE check failed."})");
    const std::vector<GrantRow> spent = rows();
    const Answer right = token(codeFields(client, second));
    EXPECT_EQ(right.status, 400);
    EXPECT_EQ(right.body, R"({"error":"invalid_grant"})");
    EXPECT_EQ(rows(), spent);

    // A code of 301 characters is never looked up, even when a row is kept under its hash.
    freshCode();
    const QString longCode(301, QLatin1Char('a'));
    db->execute(QStringLiteral("UPDATE app_oauth SET hash = ? WHERE kind = 'code'"),
                {SqliteOAuthStore::hashOf(longCode)});
    const std::vector<GrantRow> kept = rows();
    EXPECT_EQ(token(codeFields(client, longCode)).body, R"({"error":"invalid_grant"})");
    EXPECT_EQ(rows(), kept);
}

TEST_F(OAuthTokenRefusalTest, BadRequestsAreRefusedAndStoreNothing) {
    const QString code = freshCode();
    const std::vector<GrantRow> before = rows();
    const struct {
        const char* label;
        QByteArray method;
        QByteArray contentType;
        QByteArray body;
        int status;
        QByteArray answer;
    } cases[] = {
        {"GET", "GET", "", "", 405, R"({"error":"invalid_request"})"},
        {"broken percent-encoding", "POST", "application/x-www-form-urlencoded",
         "grant_type=refresh_token&client_id=%G1", 400, R"({"error":"invalid_request"})"},
        {"a cut percent sign", "POST", "application/x-www-form-urlencoded", "grant_type=x&client_id=%4", 400,
         R"({"error":"invalid_request"})"},
        {"JSON that is not an object", "POST", "application/json", "[1]", 400,
         R"({"error":"invalid_request"})"},
        {"JSON that does not parse", "POST", "application/json", "{\"a\":", 400,
         R"({"error":"invalid_request"})"},
        {"a form over 16 KiB", "POST", "application/x-www-form-urlencoded",
         "grant_type=authorization_code&client_id=" + client.toLatin1() + "&code=" + code.toLatin1() +
             "&code_verifier=" + kVerifier.toLatin1() + "&pad=" + QByteArray(16384, 'x'),
         400, R"({"error":"invalid_request"})"},
        {"invalid UTF-8 in the client id", "POST", "application/x-www-form-urlencoded",
         "grant_type=refresh_token&client_id=" + client.toLatin1() + "%FF", 401,
         R"({"error":"invalid_client"})"},
        {"no client", "POST", "application/x-www-form-urlencoded",
         "grant_type=authorization_code&code=" + code.toLatin1(), 401, R"({"error":"invalid_client"})"},
        {"a client id of 301 characters", "POST", "application/x-www-form-urlencoded",
         "grant_type=refresh_token&client_id=" + QByteArray(301, 'm'), 401, R"({"error":"invalid_client"})"},
        {"another grant type", "POST", "application/x-www-form-urlencoded",
         "grant_type=password&client_id=" + client.toLatin1(), 400, R"({"error":"unsupported_grant_type"})"},
    };
    for (const auto& c : cases) {
        Headers headers;
        if (!c.contentType.isEmpty())
            headers.emplace_back("Content-Type", c.contentType);
        const Answer answer = send(c.method, QStringLiteral("/oauth/token"), headers, c.body);
        EXPECT_EQ(answer.status, c.status) << c.label;
        EXPECT_EQ(answer.body, c.answer) << c.label;
        EXPECT_EQ(answer.header("Cache-Control"), "no-store") << c.label;
        EXPECT_EQ(answer.header("Pragma"), "no-cache") << c.label;
        EXPECT_EQ(rows(), before) << c.label;
    }
    // The code is still good after all of that.
    EXPECT_EQ(token(codeFields(client, code)).status, 200);
}

// Record reads that give way to the event loop first, as a store on another thread or disk would: a
// request that looks a code up and deletes it later lets the other request in between.
class YieldingRowStore : public ForwardingRowStore {
public:
    using ForwardingRowStore::ForwardingRowStore;
    QCoro::Task<QList<DbRow>> query(qint64 appId, RowQuery query) override {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return co_await inner().query(appId, std::move(query));
    }
};

class OAuthRaceTest : public OAuthTokenRefusalTest {
protected:
    void SetUp() override {
        OAuthTokenRefusalTest::SetUp();
        yielding = std::make_unique<YieldingRowStore>(SqliteRowStore::of(*db));
        useData(dataOver(*yielding, layoutWith("customers,team").c_str()));
        serve();
        // Far more exchanges than one address may make in 15 minutes.
        server->guards.raiseLimits(10);
    }
    void TearDown() override {
        OAuthTokenRefusalTest::TearDown();
        yielding.reset();
    }
    std::unique_ptr<YieldingRowStore> yielding;
};

TEST_F(OAuthRaceTest, TwoRedemptionsAtOnceNeverBothSucceed) {
    for (int round = 0; round < 50; ++round) {
        const bool refreshing = round % 2 == 1;
        const QByteArray body =
            platform::http::formEncode(refreshing ? refreshFields(client, freshRefresh(customerCookie(cara)))
                                                  : codeFields(client, freshCode()));
        QNetworkAccessManager first;
        QNetworkAccessManager second;
        const Headers headers{{"Content-Type", "application/x-www-form-urlencoded"}};
        QNetworkReply* one = startRequest(first, url(QStringLiteral("/oauth/token")), "POST", headers, body);
        QNetworkReply* two = startRequest(second, url(QStringLiteral("/oauth/token")), "POST", headers, body);
        const Answer a = answerOf(one);
        const Answer b = answerOf(two);
        EXPECT_EQ((a.status == 200) + (b.status == 200), 1)
            << "round " << round << ": " << a.status << " " << b.status;
        EXPECT_EQ((a.status == 400) + (b.status == 400), 1) << "round " << round;
    }
}

TEST_F(OAuthTokenTest, NoCodeOrTokenIsKeptInTheClear) {
    const QString client = registerClient();
    const QString code = consent(client, customerCookie(cara));
    const Json tokens = jsonOf(token(codeFields(client, code)));
    const QString refresh = QString::fromStdString(tokens.value("refresh_token", ""));
    const Json renewed = jsonOf(token(refreshFields(client, refresh)));
    const QStringList secrets{code, QString::fromStdString(tokens.value("access_token", "")), refresh,
                              QString::fromStdString(renewed.value("access_token", "")),
                              QString::fromStdString(renewed.value("refresh_token", ""))};
    for (const QString& secret : secrets)
        ASSERT_EQ(secret.size(), 43) << secret.toStdString();

    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    for (const GrantRow& row : rows()) {
        if (row.kind != QLatin1String("client")) {
            EXPECT_TRUE(hex.match(row.hash).hasMatch()) << row.hash.toStdString();
        }
    }
    db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QByteArray onDisk;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        QFile file(db->path() + suffix);
        if (file.open(QIODevice::ReadOnly))
            onDisk += file.readAll();
    }
    ASSERT_FALSE(onDisk.isEmpty());
    ASSERT_TRUE(onDisk.contains(SqliteOAuthStore::hashOf(secrets.last()).toLatin1()))
        << "not the database file";
    for (const QString& secret : secrets) {
        EXPECT_FALSE(onDisk.contains(secret.toLatin1())) << "in the database file";
        for (const QString& line : logged)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

} // namespace
} // namespace harlune::testing::oauth_token_test
