#include "tools/standins/cloud/tests/standin_calls.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// The verifier and S256 challenge of RFC 7636, appendix B.
constexpr const char* kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
// 43 characters: a 32-byte SHA-256 digest in base64url with its padding dropped. The length cases
// of the bad starts below count from this.
constexpr const char* kChallenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";

// The start page's answer as a browser sees it before following it.
struct StartAnswer {
    int status = 0;
    QByteArray location;
    QByteArray cacheControl;
    // Null when the body is not JSON; a refused start carries its error object here.
    Json json;

    // Reads the query of the Location address. Without a code item in it, as after an error or a
    // refusal, code() is an empty string, which the tests check with isEmpty().
    QUrlQuery returned() const { return QUrlQuery(QUrl(QString::fromUtf8(location)).query()); }
    QString code() const { return returned().queryItemValue(QStringLiteral("code")); }
};

class CloudStandinOAuthTest : public ::testing::Test {
public:
    // The query goes in as written, so a case can repeat a key or percent-encode a character. A
    // timeout only records a failure and carries on, because gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    StartAnswer start(const QString& provider, const QString& query) {
        QUrl url = cloud.url();
        url.setPath(QStringLiteral("/api/auth/oauth/%1/start").arg(provider));
        url.setQuery(query);
        QNetworkRequest request(url);
        // Following the redirect would lose the 302 and its Location, and would lead to a loopback
        // port or an app scheme on which this test serves nothing.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(_network.get(request));
        // The finished signal arrives through the event loop, which wait() runs, so a spy attached
        // after get() still catches it.
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        EXPECT_TRUE(finished.wait(10'000));
        StartAnswer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.location = reply->rawHeader("location");
        answer.cacheControl = reply->rawHeader("cache-control");
        answer.json = platform::parseJson(reply->readAll()).value_or(Json());
        return answer;
    }
    Answer complete(const QString& code, const char* verifier) {
        return calls.post(QStringLiteral("/api/auth/oauth/complete"),
                          Json{{"code", platform::toStdString(code)}, {"verifier", verifier}});
    }
    Answer script(const Json& body) { return calls.post(QStringLiteral("/_standin/oauth"), body); }

    // Has to stay above calls, whose initializer reads cloud.url(): members are built in the order
    // they are declared.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};

private:
    QNetworkAccessManager _network;
};

// Holds neither loopback nor account_type, so cases append them. It already names an app, which is
// what turns an appended "&app=brenvik" into a duplicate.
const QString kQuery = QStringLiteral("app=brenvik-business&app_challenge=") + QLatin1String(kChallenge);

TEST_F(CloudStandinOAuthTest, StartSendsTheBrowserBackWithACodeOfTheProvidersPerson) {
    const struct {
        const char* provider;
        QString query;
        const char* returnsTo;
        const char* account;
    } cases[] = {
        {"google", kQuery + QStringLiteral("&loopback=49152"),
         "http://127.0.0.1:49152/signed-in?code=", "acct_owner"},
        {"microsoft", kQuery + QStringLiteral("&account_type=business&loopback=1"),
         "http://127.0.0.1:1/signed-in?code=", "acct_admin"},
        {"apple", kQuery, "brenvik-business://signed-in?code=", "acct_fresh"},
        {"google",
         QStringLiteral("app=brenvik&app_challenge=%1&account_type=consumer").arg(QLatin1String(kChallenge)),
         "brenvik://signed-in?code=", "acct_owner"},
    };
    for (const auto& c : cases) {
        const StartAnswer answer = start(QLatin1String(c.provider), c.query);
        ASSERT_EQ(answer.status, 302) << c.provider << " " << c.returnsTo;
        EXPECT_TRUE(answer.location.startsWith(c.returnsTo)) << answer.location.constData();
        EXPECT_EQ(answer.cacheControl, "no-store");
        const Answer signedIn = complete(answer.code(), kVerifier);
        ASSERT_EQ(signedIn.status, 200) << c.returnsTo << ": " << signedIn.body.constData();
        EXPECT_EQ(signedIn.json["user"]["id"], c.account) << c.returnsTo;
    }
}

TEST_F(CloudStandinOAuthTest, CodeCompletesOnlyWithTheVerifierOfItsChallengeAndOnce) {
    const QString code = start(QStringLiteral("google"), kQuery).code();
    ASSERT_FALSE(code.isEmpty());
    // Differs from kVerifier in the last character alone, k against j. The wrong attempts have to
    // precede the right one: the 200 that follows shows that a failed attempt does not spend the
    // code.
    const Answer wrong = complete(code, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXj");
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.code(), "invalid_verifier");
    // The challenge itself is no verifier.
    EXPECT_EQ(complete(code, kChallenge).code(), "invalid_verifier");
    EXPECT_EQ(complete(code, kVerifier).status, 200);
    EXPECT_EQ(complete(code, kVerifier).code(), "invalid_token");

    const QString late = start(QStringLiteral("google"), kQuery).code();
    cloud.advanceClock(15 * 60);
    EXPECT_EQ(complete(late, kVerifier).code(), "token_expired");
}

// Both scripts are set before any start. The first Google start uses up Google's, so the second
// gives the usual acct_owner again, while Microsoft's error outlasts both and meets the first
// Microsoft start.
TEST_F(CloudStandinOAuthTest, ScriptedPersonOrErrorAppliesToThatProvidersNextStartOnly) {
    ASSERT_EQ(script(Json{{"provider", "google"}, {"account", "sam.kitchen@example.test"}}).status, 200);
    ASSERT_EQ(script(Json{{"provider", "microsoft"}, {"error", "cancelled"}}).status, 200);

    EXPECT_EQ(complete(start(QStringLiteral("google"), kQuery).code(), kVerifier).json["user"]["id"],
              "acct_section");
    EXPECT_EQ(complete(start(QStringLiteral("google"), kQuery).code(), kVerifier).json["user"]["id"],
              "acct_owner");

    const StartAnswer refused = start(QStringLiteral("microsoft"), kQuery + QStringLiteral("&loopback=8080"));
    EXPECT_EQ(refused.status, 302);
    EXPECT_EQ(refused.location, "http://127.0.0.1:8080/signed-in?error=cancelled");
    EXPECT_FALSE(start(QStringLiteral("microsoft"), kQuery).code().isEmpty());

    // A script names a known provider and exactly one of account and error. The error ends up in
    // the Location header, where a line break would begin a new header. A well-formed script for
    // an account that does not exist gets 404 instead of 400.
    const struct {
        const char* name;
        Json body;
        int status;
    } refusals[] = {
        {"unknown provider", Json{{"provider", "github"}, {"account", "acct_admin"}}, 400},
        {"both", Json{{"provider", "google"}, {"account", "acct_admin"}, {"error", "cancelled"}}, 400},
        {"neither", Json{{"provider", "google"}}, 400},
        {"error that would break the address",
         Json{{"provider", "google"}, {"error", "x\r\nSet-Cookie: a=b"}}, 400},
        {"unknown account", Json{{"provider", "google"}, {"account", "acct_nobody"}}, 404},
    };
    for (const auto& c : refusals)
        EXPECT_EQ(script(c.body).status, c.status) << c.name;
    // Had the row with both an account and an error been kept, this start would give acct_admin or
    // no code at all.
    EXPECT_EQ(complete(start(QStringLiteral("google"), kQuery).code(), kVerifier).json["user"]["id"],
              "acct_owner");

    // A provider's person the service has no account for.
    cloud.seed(
        Json{{"accounts", Json::array({Json{{"id", "acct_only"}, {"email", "only.one@example.test"}}})}});
    // Apple's usual person is acct_fresh, which the new seed lacks. The request itself is valid,
    // so the error travels to the app in the redirect and not as a 400.
    EXPECT_EQ(start(QStringLiteral("apple"), kQuery).location,
              "brenvik-business://signed-in?error=signups_closed");
}

// The redirect's target is built from app and loopback, so a query that fails its checks gets a
// JSON error naming the field, and no Location.
TEST_F(CloudStandinOAuthTest, BadStartIsRefusedWithoutARedirect) {
    const QString challenge = QLatin1String(kChallenge);
    const struct {
        const char* name;
        const char* provider;
        QString query;
        const char* field;
    } cases[] = {
        {"unknown provider", "github", kQuery, "provider"},
        {"no app", "google", QStringLiteral("app_challenge=") + challenge, "app"},
        {"another app", "google", QStringLiteral("app=evil&app_challenge=") + challenge, "app"},
        {"app twice", "google", kQuery + QStringLiteral("&app=brenvik"), "app"},
        {"no challenge", "google", QStringLiteral("app=brenvik"), "app_challenge"},
        {"42 characters", "google", QStringLiteral("app=brenvik&app_challenge=") + challenge.chopped(1),
         "app_challenge"},
        {"44 characters", "google", QStringLiteral("app=brenvik&app_challenge=") + challenge + u'A',
         "app_challenge"},
        {"padded", "google", QStringLiteral("app=brenvik&app_challenge=") + challenge.chopped(1) + u'=',
         "app_challenge"},
        {"plain base64", "google",
         QStringLiteral("app=brenvik&app_challenge=") + challenge.chopped(1) + QStringLiteral("%2B"),
         "app_challenge"},
        {"unknown account type", "google", kQuery + QStringLiteral("&account_type=admin"), "account_type"},
        {"port 0", "google", kQuery + QStringLiteral("&loopback=0"), "loopback"},
        {"port 65536", "google", kQuery + QStringLiteral("&loopback=65536"), "loopback"},
        {"negative port", "google", kQuery + QStringLiteral("&loopback=-1"), "loopback"},
        {"port with letters", "google", kQuery + QStringLiteral("&loopback=80a"), "loopback"},
        {"empty port", "google", kQuery + QStringLiteral("&loopback="), "loopback"},
        {"port with a host", "google", kQuery + QStringLiteral("&loopback=80%40evil.test"), "loopback"},
    };
    for (const auto& c : cases) {
        const StartAnswer answer = start(QLatin1String(c.provider), c.query);
        EXPECT_EQ(answer.status, 400) << c.name;
        EXPECT_TRUE(answer.location.isEmpty()) << c.name;
        EXPECT_EQ(answer.json["error"]["code"], "invalid_request") << c.name;
        EXPECT_EQ(answer.json["error"]["field"], c.field) << c.name;
    }
    // The unchanged query still works, so the rows built on it were refused for what they added.
    EXPECT_EQ(start(QStringLiteral("google"), kQuery).status, 302);
}

} // namespace
