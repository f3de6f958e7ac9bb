#include "tools/standins/cloud/tests/control_standin_fixture.h"

using cloud_standin_tests::ControlStandinTest;
using platform::testing::CloudStandin;

namespace {

class ControlPrefixTest : public ControlStandinTest {};

// One row of the table of refused control requests: what is sent and the status expected back. The
// name goes into failure messages, and an empty body means that the request is sent with neither
// body nor content type.
struct RefusedControl {
    const char* name;
    QByteArray method;
    const char* path;
    const char* body;
    int status;
};

} // namespace

TEST_F(ControlPrefixTest, WithoutControlTheControlRoutesDoNotExist) {
    // Without control the fixture lays no seed, so the requests below are chosen to need no
    // account.
    startStandin(false);
    for (const char* path : {"/_standin/requests", "/_standin/clock", "/_standin/seed"}) {
        const platform::http::ClientResponse answer = send(request("GET", QString::fromLatin1(path)));
        EXPECT_EQ(answer.status, 404) << path;
        EXPECT_EQ(errorCode(answer), "not_found") << path;
    }
    platform::http::ClientRequest move = request("POST", QStringLiteral("/_standin/clock"));
    setJson(move, Json{{"advance", 3600}});
    EXPECT_EQ(send(move).status, 404);
    // The contracts hold without control too.
    platform::http::ClientRequest misspelt = request("POST", QStringLiteral("/api/auth/refresh"));
    // The value "x" is no real token either, so the standin_contract code shows that the member's
    // name was judged and not the token.
    setJson(misspelt, Json{{"refresh_token", "x"}});
    const platform::http::ClientResponse refused = send(misspelt);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(errorCode(refused), "standin_contract");
}

TEST_F(ControlPrefixTest, BadControlRequestsAreRefusedInTheCloudsForm) {
    startStandin();
    // Taken before the refused requests, as the base for the clock check at the end.
    const qint64 clockBefore = standin().now();
    const RefusedControl cases[] = {
        {"a clock moved back", "POST", "/_standin/clock", R"({"advance":-5})", 400},
        {"a clock move of no number", "POST", "/_standin/clock", R"({"advance":"soon"})", 400},
        {"a zero lifetime", "POST", "/_standin/lifetimes", R"({"access":0})", 400},
        {"revoking both ways at once", "POST", "/_standin/revoke", R"({"account":"acc-ann","token":"x"})",
         400},
        {"revoking an unknown account", "POST", "/_standin/revoke", R"({"account":"nobody@example.com"})",
         404},
        {"revoking an unknown token", "POST", "/_standin/revoke", R"({"token":"no-such-token"})", 404},
        {"a link for an unknown account", "POST", "/_standin/login-link", R"({"account":"nobody"})", 404},
        {"a purchase that is not an object", "POST", "/_standin/login-link",
         R"({"account":"acc-ann","purchase":"biz-north"})", 400},
        {"a browser sign-in on no route", "POST", "/_standin/browser-sign-in",
         R"({"account":"acc-ann","route":"fax"})", 400},
        {"a fault of an unknown kind", "POST", "/_standin/faults", R"({"path":"/api/me","kind":"explode"})",
         400},
        {"a delay without its length", "POST", "/_standin/faults", R"({"path":"/api/me","kind":"delay"})",
         400},
        {"a fault on a relative path", "POST", "/_standin/faults", R"({"path":"api/me","kind":"hang"})", 400},
        {"a fault counted zero times", "POST", "/_standin/faults",
         R"({"path":"/api/me","kind":"hang","count":0})", 400},
        {"a seed that is not an object", "POST", "/_standin/seed", R"({"fixture":[1]})", 400},
        {"a fixture the state cannot use", "POST", "/_standin/seed",
         R"({"fixture":{"accounts":[{"name":"x"}]}})", 400},
        {"a body that is not JSON", "POST", "/_standin/clock", "advance=5", 400},
        {"an unknown control route", "GET", "/_standin/nothing-here", "", 404},
    };
    for (const RefusedControl& item : cases) {
        platform::http::ClientRequest made = request(item.method, QString::fromLatin1(item.path));
        made.body = QByteArray(item.body);
        // Rows with a body are declared as JSON whatever they hold. The text advance=5 is
        // therefore refused for its content and not for a missing content type.
        if (!made.body.isEmpty())
            made.setHeader("content-type", "application/json");
        const platform::http::ClientResponse answer = send(made);
        EXPECT_EQ(answer.status, item.status) << item.name << ": " << answer.body.toStdString();
        const Json body = jsonOf(answer);
        // The order of these checks matters: error is looked up only once the body is known to be
        // an object that holds it, because a const Json must not be indexed with a missing key.
        EXPECT_TRUE(body.is_object() && body.contains("error") && body["error"].is_object() &&
                    body["error"]["message"].is_string() &&
                    !body["error"]["message"].get<std::string>().empty())
            << item.name << ": " << answer.body.toStdString();
    }
    // None of them changed anything: the clock stands where it stood, and no fault is in force.
    EXPECT_TRUE(standin().control("GET", QStringLiteral("/_standin/faults"))["faults"].empty());
    EXPECT_LT(standin().now() - clockBefore, 60'000);
}

TEST_F(ControlPrefixTest, ARequestBreakingItsContractIsRefusedBeforeTheRoute) {
    startStandin();
    const Json tokens = signIn(QStringLiteral("acc-ann"));
    const std::string refresh = tokens.value("refreshToken", std::string());
    ASSERT_FALSE(refresh.empty()) << tokens.dump();

    // A request whose body breaks the contract of its route. The reason is a piece of the expected
    // message, not the whole of it.
    struct Broken {
        const char* name;
        const char* path;
        Json body;
        const char* reason;
    };
    // The two refresh cases carry the real, unspent token, so that a route reached by mistake
    // would use it up and the last step would fail. The case with confirm before token relies on
    // Json keeping members in the order they are written here.
    const Broken cases[] = {
        {"a misspelt member", "/api/auth/refresh", Json{{"refresh_token", refresh}}, "unknown member"},
        {"an extra member", "/api/auth/refresh", Json{{"refreshToken", refresh}, {"device", "x"}},
         "unknown member"},
        {"members out of order", "/api/auth/login-link/confirm", Json{{"confirm", true}, {"token", "t"}},
         "must come before"},
        {"a required member missing", "/api/auth/phone/confirm", Json{{"challenge_token", "c"}},
         "is missing"},
    };
    for (const Broken& item : cases) {
        platform::http::ClientRequest made = request("POST", QString::fromLatin1(item.path));
        setJson(made, item.body);
        const platform::http::ClientResponse answer = send(made);
        EXPECT_EQ(answer.status, 400) << item.name;
        EXPECT_EQ(errorCode(answer), "standin_contract") << item.name;
        const std::string message = jsonOf(answer)["error"].value("message", std::string());
        EXPECT_NE(message.find(item.reason), std::string::npos) << item.name << ": " << message;
    }
    // The refused refresh never reached the route: the refresh token is still unspent and works once.
    platform::http::ClientRequest good = request("POST", QStringLiteral("/api/auth/refresh"));
    setJson(good, Json{{"refreshToken", refresh}});
    const platform::http::ClientResponse renewed = send(good);
    EXPECT_EQ(renewed.status, 200) << renewed.body.toStdString();
}

TEST_F(ControlPrefixTest, RecordedRequestsKeepTheirShapeButNoSecret) {
    startStandin();
    const Json tokens = signIn(QStringLiteral("ann@example.com"));
    const std::string access = tokens.value("accessToken", std::string());
    const std::string refresh = tokens.value("refreshToken", std::string());
    ASSERT_FALSE(access.empty());
    // Drops the entries left by signing in, so that the log below starts with the login and its
    // indexes 0, 1 and 2 match the three requests made here.
    standin().clearRequests();

    // The seeded accounts have no password, so this login is answered 401. It is still recorded,
    // which lets the test check the masking of a refused request.
    const std::string password = "correct-horse-battery-staple";
    platform::http::ClientRequest login = request("POST", QStringLiteral("/api/auth/login"));
    setJson(login, Json{{"email", "ann@example.com"}, {"password", password}});
    (void)send(login);
    platform::http::ClientRequest renew = request("POST", QStringLiteral("/api/auth/refresh"));
    // One secret and one plain parameter, to show that the query is masked by name and not dropped
    // as a whole.
    renew.url.setQuery(QStringLiteral("ticket=query-secret-1&lang=en"));
    setJson(renew, Json{{"refreshToken", refresh}});
    renew.setHeader("cookie", "session=cookie-secret-1");
    const platform::http::ClientResponse renewed = send(renew);
    ASSERT_EQ(renewed.status, 200) << renewed.body.toStdString();
    const std::string rotated = jsonOf(renewed).value("refreshToken", std::string());
    EXPECT_EQ(getMe(access).status, 200);

    const Json seen = standin().requests();
    // Searching the whole dump finds a secret wherever it was recorded, even under a member that
    // the single checks below do not look at.
    const std::string whole = seen.dump();
    for (const std::string& secret :
         {password, refresh, access, rotated, std::string("query-secret-1"), std::string("cookie-secret-1")})
        EXPECT_EQ(whole.find(secret), std::string::npos) << "a secret was recorded: " << whole;

    // Stops the test before the indexes below could run past the end. The count of three also
    // shows that reading the log adds no entry of its own.
    ASSERT_EQ(seen.size(), 3u) << whole;
    EXPECT_EQ(seen[0]["method"], "POST");
    EXPECT_EQ(seen[0]["path"], "/api/auth/login");
    EXPECT_EQ(seen[0]["body"]["email"], "ann@example.com");
    EXPECT_EQ(seen[0]["body"]["password"], "***");
    EXPECT_EQ(seen[0]["status"], 401);
    EXPECT_EQ(seen[1]["body"]["refreshToken"], "***");
    EXPECT_EQ(seen[1]["query"]["ticket"], "***");
    EXPECT_EQ(seen[1]["query"]["lang"], "en");
    EXPECT_EQ(seen[1]["status"], 200);
    // Headers are recorded as a list of name and value pairs, so they are searched in turn. The
    // name must match exactly, in lower case.
    const auto headerValue = [](const Json& entry, const char* name) {
        for (const Json& pair : entry["headers"]) {
            if (pair[0] == name)
                return pair[1].get<std::string>();
        }
        // A text of its own for a missing header, so that a failure tells it from one recorded
        // with an empty value.
        return std::string("(absent)");
    };
    EXPECT_EQ(headerValue(seen[1], "cookie"), "***");
    EXPECT_EQ(headerValue(seen[1], "content-type"), "application/json");
    EXPECT_EQ(seen[2]["path"], "/api/me");
    // The value is masked as a whole, including the word Bearer in front of the token.
    EXPECT_EQ(headerValue(seen[2], "authorization"), "***");
    EXPECT_EQ(seen[2]["status"], 200);
}

TEST_F(ControlPrefixTest, MovingTheClockExpiresAnAccessToken) {
    startStandin();
    const std::string access = signIn(QStringLiteral("acc-ann")).value("accessToken", std::string());
    ASSERT_EQ(getMe(access).status, 200);
    const qint64 before = standin().now();
    // The answer is the new time in milliseconds. It is compared with "at least" because real time
    // passes between the two readings.
    EXPECT_GE(standin().advanceClock(899) - before, 899'000);
    EXPECT_EQ(getMe(access).status, 200) << "expired early";
    // The two moves add up to 901 seconds. The token is accepted after 899 and refused after 901,
    // so its expiry lies between them.
    standin().advanceClock(2);
    const platform::http::ClientResponse expired = getMe(access);
    EXPECT_EQ(expired.status, 401);
    EXPECT_TRUE(jsonOf(expired)["error"].is_object()) << expired.body.toStdString();
}

TEST_F(ControlPrefixTest, ShorterLifetimesApplyToTokensIssuedAfterwards) {
    startStandin();
    const std::string older = signIn(QStringLiteral("acc-ann")).value("accessToken", std::string());
    // Sets the access lifetime alone. The answer also lists lifetimes that were not named, and
    // ticket is still 60.
    const Json lifetimes = standin().setLifetimes(Json{{"access", 30}});
    EXPECT_EQ(lifetimes["access"], 30);
    EXPECT_EQ(lifetimes["ticket"], 60);
    const Json tokens = signIn(QStringLiteral("acc-bob"));
    EXPECT_EQ(tokens["expiresIn"], 30);
    // One second past the new lifetime of 30. Bob's token ends here, while Ann's, issued before
    // the change, keeps the longer one.
    standin().advanceClock(31);
    EXPECT_EQ(getMe(tokens.value("accessToken", std::string())).status, 401);
    EXPECT_EQ(getMe(older).status, 200) << "a token issued before the change lost its lifetime";
}

TEST_F(ControlPrefixTest, RevokingAnAccountEndsItsTokensButNotOthers) {
    startStandin();
    const std::string ann = signIn(QStringLiteral("acc-ann")).value("accessToken", std::string());
    const Json bobTokens = signIn(QStringLiteral("bob@example.com"));
    const std::string bob = bobTokens.value("accessToken", std::string());
    // Signing in gave Ann an access token and a refresh token, so at least two are revoked. She
    // signed in by id and is named here by e-mail address, so both forms must lead to the same
    // account.
    EXPECT_GE(standin().revokeAccount(QStringLiteral("ann@example.com")), 2);
    EXPECT_EQ(getMe(ann).status, 401);
    EXPECT_EQ(getMe(bob).status, 200);
    // Names one token and not the account, which is why Bob's other token can still be used below.
    standin().revokeToken(QString::fromStdString(bob));
    EXPECT_EQ(getMe(bob).status, 401);
    // Bob's refresh token was not named and still buys a new access token.
    platform::http::ClientRequest renew = request("POST", QStringLiteral("/api/auth/refresh"));
    setJson(renew, Json{{"refreshToken", bobTokens.value("refreshToken", std::string())}});
    EXPECT_EQ(send(renew).status, 200);
}
