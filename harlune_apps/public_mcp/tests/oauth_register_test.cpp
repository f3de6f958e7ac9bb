#include "harlune_apps/public_mcp/oauth_register.h"

#include "harlune_apps/public_mcp/tests/oauth_fixture.h"

namespace harlune::testing::oauth_register_test {
namespace {

using namespace oauth_fixture;

class OAuthRegisterTest : public OAuthTest {};

TEST(OkRedirect, TakesHttpsAnywhereAndHttpOnlyOnThisComputer) {
    const QString long500 = QStringLiteral("https://a.example/") + QString(500 - 18, QLatin1Char('p'));
    ASSERT_EQ(long500.size(), 500);
    const struct {
        QString uri;
        bool ok;
    } cases[] = {
        {QStringLiteral("https://claude.ai/api/mcp/auth_callback"), true},
        {QStringLiteral("https://any.host.example:8443/cb?x=1"), true},
        {QStringLiteral("http://localhost:6274/oauth/callback"), true},
        {QStringLiteral("http://127.0.0.1/cb"), true},
        {QStringLiteral("http://[::1]:9000/cb"), true},
        {long500, true},
        {long500 + QLatin1Char('p'), false},
        {QStringLiteral("http://example.com/cb"), false},
        {QStringLiteral("http://localhost.example.com/cb"), false},
        {QStringLiteral("http://127.0.0.2/cb"), false},
        {QStringLiteral("https://a.example/cb#frag"), false},
        {QStringLiteral("https://a.example/cb#"), false},
        {QStringLiteral("https://user:pw@a.example/cb"), false},
        {QStringLiteral("https://@a.example/cb"), false},
        {QStringLiteral("https:///cb"), false},
        {QStringLiteral("https://a.example/c\r\nSet-Cookie: x=1"), false},
        {QStringLiteral("https://a.example/c b"), false},
        {QStringLiteral("https://a;b.example/cb"), false},
        {QStringLiteral("ftp://a.example/cb"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("/cb"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(okRedirect(c.uri), c.ok) << c.uri.toStdString();
}

TEST_F(OAuthRegisterTest, ARegistrationAnswersItsClientAndKeepsItAYear) {
    const qint64 now = clock.nowMs();
    const Answer answer =
        postJson(QStringLiteral("/oauth/register"),
                 Json{{"client_name", "  Claude  "},
                      {"redirect_uris", Json::array({"https://claude.ai/cb", "http://localhost:33418/"})}});
    ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
    const std::string id = jsonOf(answer).value("client_id", "");
    EXPECT_EQ(id.size(), 28u);
    EXPECT_EQ(id.rfind("mcp_", 0), 0u);
    EXPECT_EQ(
        answer.body.toStdString(),
        R"({"client_id":")" + id + R"(","client_id_issued_at":)" + std::to_string(now / 1000) +
            R"(,"client_name":"Claude","redirect_uris":["https://claude.ai/cb","http://localhost:33418/"],)"
            R"("token_endpoint_auth_method":"none","grant_types":["authorization_code","refresh_token"],)"
            R"("response_types":["code"]})");
    const std::vector<GrantRow> stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(
        stored[0],
        (GrantRow{QStringLiteral("client"), QString::fromStdString(id),
                  QStringLiteral(
                      R"({"name":"Claude","redirects":["https://claude.ai/cb","http://localhost:33418/"]})"),
                  now + 31'536'000'000}));
}

TEST_F(OAuthRegisterTest, NamesAreCleanedAndCut) {
    const struct {
        Json name;
        std::string stored;
    } cases[] = {
        {"<b>\"Evil\"</b>\r\nBot", "bEvil/bBot"},
        {std::string(61, 'n'), std::string(60, 'n')},
        {"<>\"\r\n ", "An AI assistant"},
        {"Tom & Jo's", "Tom & Jo's"},
        {42, "42"},
    };
    for (const auto& c : cases) {
        const Answer answer =
            postJson(QStringLiteral("/oauth/register"),
                     Json{{"client_name", c.name}, {"redirect_uris", Json::array({"https://a.example/cb"})}});
        ASSERT_EQ(answer.status, 201) << c.name.dump();
        EXPECT_EQ(jsonOf(answer).value("client_name", ""), c.stored) << c.name.dump();
    }
    const Answer unnamed = postJson(QStringLiteral("/oauth/register"),
                                    Json{{"redirect_uris", Json::array({"https://a.example/cb"})}});
    EXPECT_EQ(jsonOf(unnamed).value("client_name", ""), "An AI assistant");
}

TEST_F(OAuthRegisterTest, RefusalsStoreNothing) {
    const QByteArray badRedirect =
        R"({"error":"invalid_redirect_uri","error_description":"Give one to five https addresses to come back to."})";
    Json six = Json::array();
    for (int i = 0; i < 6; ++i)
        six.push_back("https://a.example/" + std::to_string(i));
    const struct {
        const char* label;
        QByteArray method;
        QByteArray body;
        int status;
        QByteArray answer;
    } cases[] = {
        {"GET", "GET", "", 405, R"({"error":"Use POST"})"},
        {"http elsewhere", "POST", R"({"redirect_uris":["http://example.com/cb"]})", 400, badRedirect},
        {"a fragment", "POST", R"({"redirect_uris":["https://a.example/cb#x"]})", 400, badRedirect},
        {"501 characters", "POST",
         R"({"redirect_uris":["https://a.example/)" + QByteArray(501 - 18, 'p') + R"("]})", 400, badRedirect},
        {"a line break", "POST", R"({"redirect_uris":["https://a.example/cb\r\nX-Evil: 1"]})", 400,
         badRedirect},
        {"one good, one bad", "POST", R"({"redirect_uris":["https://a.example/cb","http://evil.example/"]})",
         400, badRedirect},
        {"no URIs", "POST", R"({"redirect_uris":[]})", 400, badRedirect},
        {"six URIs", "POST", QByteArray::fromStdString(Json{{"redirect_uris", six}}.dump()), 400,
         badRedirect},
        {"not a list", "POST", R"({"redirect_uris":"https://a.example/cb"})", 400, badRedirect},
        {"a number", "POST", R"({"redirect_uris":[5]})", 400, badRedirect},
        {"an empty body", "POST", "", 400, badRedirect},
        {"not JSON", "POST", "{\"redirect_uris\":", 400,
         R"({"error":"invalid_request","error_description":"The request body is not valid JSON."})"},
        {"over 256 KiB", "POST", R"({"client_name":")" + QByteArray(262'200, 'n') + R"("})", 400,
         R"({"error":"invalid_request","error_description":"That’s too much to send at once."})"},
    };
    for (const auto& c : cases) {
        const Answer answer =
            send(c.method, QStringLiteral("/oauth/register"), {{"Content-Type", "application/json"}}, c.body);
        EXPECT_EQ(answer.status, c.status) << c.label;
        EXPECT_EQ(answer.body, c.answer) << c.label;
        EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), "*") << c.label;
        EXPECT_TRUE(rows().empty()) << c.label;
    }
}

TEST_F(OAuthRegisterTest, TwentyAnHourFromOneAddress) {
    for (int i = 0; i < 20; ++i)
        registerClient(Json::array({"https://a.example/cb"}));
    const Answer refused = postJson(QStringLiteral("/oauth/register"),
                                    Json{{"redirect_uris", Json::array({"https://a.example/cb"})}});
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body, R"({"error":"slow_down"})");
    EXPECT_EQ(rows().size(), 20u);
    clock.advance(std::chrono::seconds(3601));
    registerClient(Json::array({"https://a.example/cb"}));
}

TEST_F(OAuthRegisterTest, TwoThousandLiveClientsFillTheSiteAndExpiredOnesArePrunedFirst) {
    const qint64 now = clock.nowMs();
    db->transaction([&] {
        for (int i = 0; i < 2000; ++i)
            db->execute(QStringLiteral("INSERT INTO app_oauth (app_id, kind, hash, data, expires) VALUES (1, "
                                       "'client', ?, '{}', ?)"),
                        {QStringLiteral("mcp_%1").arg(i), now + (i == 0 ? 0 : 1'000'000)});
    });
    // The first of them has expired, so there is room for one.
    registerClient(Json::array({"https://a.example/cb"}));
    EXPECT_EQ(rows().size(), 2000u);
    const Answer full = postJson(QStringLiteral("/oauth/register"),
                                 Json{{"redirect_uris", Json::array({"https://a.example/cb"})}});
    EXPECT_EQ(full.status, 429);
    EXPECT_EQ(full.body.toStdString(),
              R"({"error":"Too many assistants are registered here. Try again later."})");
    EXPECT_EQ(rows().size(), 2000u);
}

} // namespace
} // namespace harlune::testing::oauth_register_test
