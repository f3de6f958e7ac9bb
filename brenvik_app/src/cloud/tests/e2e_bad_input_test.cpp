// Answers broken on their way from the cloud stand-in (a relay in between spoils them) and a redirect to
// another host: clear errors, nothing stored, and the bearer token stays with the cloud.

#include "brenvik_app/src/cloud/tests/standin_client.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/sign_in_completion.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

#include "platform/http/response.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/memory_secure_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::http::Response;
using platform::testing::HttpPeer;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

// The co_return makes this a coroutine, so it fits the awaitable afterSignIn hook. The count goes
// through a pointer, so the counter must outlive the task; here it is a member of the fixture.
QCoro::Task<void> badInputCountCall(int* calls) {
    ++*calls;
    co_return;
}

using Spoil = std::function<void(Response&)>;

// Changes the JSON answer.
Spoil spoilJson(std::function<void(Json&)> change) {
    return [change](Response& response) {
        Json answer = Json::parse(response.body().toStdString());
        change(answer);
        response.setBody(QByteArray::fromStdString(answer.dump()));
    };
}

// QString::size() counts UTF-16 units, not characters, hence two bytes for each: "{}" becomes four
// bytes. The byte order is the machine's own and no byte order mark is put in front. The
// constructor copies the bytes, so the result does not depend on the local string.
QByteArray asUtf16(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8);
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Forwards every request to the stand-in and hands its answer back, the sign-in answers spoiled first.
class StandinBadInput : public StandinClientTest {
protected:
    void SetUp() override {
        relay.otherwise([this](platform::http::Request request) { return forward(std::move(request)); });
        completion.afterSignIn = [this] { return badInputCountCall(&afterSignInCalls); };
    }

    QCoro::Task<Response> forward(platform::http::Request request) {
        platform::http::ClientRequest out;
        out.method = request.method();
        out.url = QUrl(cloud->url().toString() + QString::fromLatin1(request.target()));
        // These belong to the connection between client and relay: the host would name the relay,
        // and relayClient works out length, connection and encoding for its own request. The list
        // is in lower case, so names are lowered before the lookup.
        static const QList<QByteArray> hopByHop = {"host", "content-length", "connection", "accept-encoding"};
        for (const auto& [name, value] : request.headers()) {
            if (!hopByHop.contains(name.toLower()))
                out.headers.append({name, value});
        }
        out.body = request.body();
        out.timeout = std::chrono::seconds(10);
        auto sending = relayClient.send(std::move(out));
        const platform::http::ClientResponse answer = co_await std::move(sending);
        Response response(answer.status, answer.body, answer.header("content-type"));
        if (request.path() == QStringLiteral("/api/auth/login-link/confirm")) {
            // With exceptions off, a body that is not JSON gives a discarded value, which is no
            // object, so a refusal in another form passes through without being noted.
            const Json issued = Json::parse(answer.body.toStdString(), nullptr, false);
            if (issued.is_object()) {
                // Each sign-in adds exactly two entries, access token first. A missing member adds
                // an empty string, which keeps the pairs aligned for the index arithmetic in the
                // test.
                issuedTokens << platform::toQString(issued.value("accessToken", std::string()))
                             << platform::toQString(issued.value("refreshToken", std::string()));
            }
            if (spoil)
                spoil(response);
        }
        co_return response;
    }

    // Members are built in the order declared: api needs the relay's address, auth needs api, and
    // completion needs both. Moving one above what it uses would hand it an object not yet built.
    HttpPeer relay;
    platform::http::HttpClient relayClient;
    Spoil spoil;
    QStringList issuedTokens;
    std::unique_ptr<ControlApi> api = apiAt(QUrl(relay.url()));
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    Auth auth{*api, prefs, secrets, clock, timers};
    SignInCompletion completion{*api, auth, auth.accounts(), prefs};
    int afterSignInCalls = 0;
};

} // namespace

TEST_F(StandinBadInput, SpoiledSignInAnswersFailClearlyAndStoreNothing) {
    const QString unreadable =
        QStringLiteral("Brenvik sent an answer this app cannot read. Please try again.");
    struct Case {
        const char* name;
        Spoil spoil;
        // 200 means the answer arrived but could not be used; 0 means the client gave up without
        // an HTTP status to report.
        int status;
        QString code;
    };
    // The eleven years come to 347,846,400 seconds, which still fits in 32 bits, so that case
    // needs a limit on the value itself and not just an overflow check.
    const std::vector<Case> cases = {
        {"user is text", spoilJson([](Json& a) { a["user"] = "acct_owner"; }), 200, "invalid_answer"},
        {"user is a list", spoilJson([](Json& a) { a["user"] = Json::array({a["user"]}); }), 200,
         "invalid_answer"},
        {"user is a number", spoilJson([](Json& a) { a["user"] = 7; }), 200, "invalid_answer"},
        {"user without an id", spoilJson([](Json& a) { a["user"].erase("id"); }), 200, "invalid_answer"},
        {"lifetime beyond reason", spoilJson([](Json& a) { a["expiresIn"] = 1e300; }), 200, "invalid_answer"},
        {"lifetime of eleven years", spoilJson([](Json& a) { a["expiresIn"] = 11LL * 366 * 24 * 3600; }), 200,
         "invalid_answer"},
        {"negative lifetime", spoilJson([](Json& a) { a["expiresIn"] = -60; }), 200, "invalid_answer"},
        {"lifetime as text", spoilJson([](Json& a) { a["expiresIn"] = "900"; }), 200, "invalid_answer"},
        {"no refresh token", spoilJson([](Json& a) { a.erase("refreshToken"); }), 200, "invalid_answer"},
        {"access token is a number", spoilJson([](Json& a) { a["accessToken"] = 12345; }), 200,
         "invalid_answer"},
        {"purchase is text", spoilJson([](Json& a) { a["purchase"] = "biz_cafe"; }), 200, "invalid_answer"},
        {"nested beyond any reader",
         [](Response& r) {
             // mid(1) drops the original opening brace, so the new member is put in front of the
             // real ones. The brackets balance and the whole stays well-formed JSON; only its
             // depth of 200,000 is out of the ordinary.
             r.setBody("{\"deep\":" + QByteArray(200'000, '[') + QByteArray(200'000, ']') + "," +
                       r.body().mid(1));
         },
         200, "invalid_answer"},
        {"not UTF-8", [](Response& r) { r.setBody(asUtf16(r.body())); }, 200, "invalid_answer"},
        {"twenty megabytes", spoilJson([](Json& a) { a["padding"] = std::string(20 * 1024 * 1024, 'x'); }), 0,
         "client_error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the sign-in starts, because forward() reads it when the answer comes through.
        spoil = c.spoil;
        const ApiException error = standinRefusal(completion.signInWithToken(cloud->loginLinkToken(ownerId)));
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.code(), c.code);
        if (c.status == 200) {
            EXPECT_EQ(error.message(), unreadable);
        }
        // The stores are not reset between cases, so they are checked after each one; otherwise
        // something left behind by one case would be blamed on a later one.
        EXPECT_FALSE(auth.tokens());
        EXPECT_TRUE(secrets->items.isEmpty()) << secrets->items.keys().join(", ").toStdString();
        EXPECT_FALSE(lastEmail(prefs));
        EXPECT_FALSE(prefs.tenant());
        EXPECT_EQ(afterSignInCalls, 0);
    }
    // The stand-in did sign the person in each time; none of its tokens reached a store.
    ASSERT_GE(issuedTokens.size(), 2 * qsizetype(cases.size()));
    const QByteArray prefsFile = standinFileBytes(prefsPath);
    // Empty entries are skipped because contains() is true for an empty array.
    for (const QString& token : issuedTokens)
        EXPECT_FALSE(!token.isEmpty() && prefsFile.contains(token.toUtf8())) << token.toStdString();

    // The same answer, unspoiled but in UTF-16 as its content type says, is read.
    spoil = [](Response& r) {
        // Unlike the "not UTF-8" case, the header changes along with the body, so the charset
        // tells the reader how to decode it.
        r.setBody(asUtf16(r.body()));
        r.setHeader("content-type", "application/json; charset=utf-16le");
    };
    runTask(completion.signInWithToken(cloud->loginLinkToken(ownerId)));
    ASSERT_TRUE(auth.tokens());
    // The last pair belongs to this sign-in: with 30 entries, index 28 is the access token and 29
    // the refresh token.
    EXPECT_EQ(auth.tokens()->accessToken, issuedTokens.at(issuedTokens.size() - 2));
    EXPECT_EQ(lastEmail(prefs), ownerEmail);
}

TEST_F(StandinBadInput, ARedirectToAnotherHostNeverCarriesTheBearerToken) {
    const SignedIn owner = signInAs(*apiAt(cloud->url()), ownerId);
    const QString token = owner.tokens.accessToken;
    ControlApi client(QUrl(relay.url()), apiOptions());
    client.tokenSource = [token] { return standinAccessToken(token); };
    // The stand-in under another host name.
    const QByteArray elsewhere = "http://localhost:" + QByteArray::number(cloud->port()) + "/api/me";
    // The body reaches co_return without suspending, so the captured address is not read after the
    // call has returned.
    const auto redirect = [elsewhere](platform::http::Request) -> QCoro::Task<Response> {
        Response moved(302);
        moved.setHeader("location", elsewhere);
        co_return moved;
    };
    cloud->clearRequests();

    relay.then(redirect);
    const ApiException signedIn = standinRefusal(client.send("GET", QStringLiteral("/api/me")));
    // Any error code will do here, since what matters is the header check at the end and not how
    // the client words its refusal.
    EXPECT_NE(signedIn.code(), QString());

    // Without a token the same redirect is followed, to the stand-in's refusal of a request without one.
    relay.then(redirect);
    const ApiException signedOut = standinRefusal(client.getSignedOut(QStringLiteral("/api/me")));
    EXPECT_EQ(signedOut.status(), 401);
    EXPECT_EQ(signedOut.code(), "unauthorized");

    const std::vector<Json> reached = recorded("GET", QStringLiteral("/api/me"));
    // Without this the loop below would pass on an empty list. The signed-out call must have left
    // at least one request.
    ASSERT_FALSE(reached.empty());
    for (const Json& request : reached)
        EXPECT_EQ(clientHeaders(request).count("authorization"), 0u) << request.dump();
}
