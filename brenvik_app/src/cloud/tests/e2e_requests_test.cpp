// The request pipeline as the cloud stand-in receives and answers it: headers, addresses, answers and the
// stand-in's refusals.

#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::CloudStandin;
using platform::testing::runTask;

namespace {

using RecordedHeaders = std::map<std::string, std::string>;

class StandinRequests : public StandinClientTest {
protected:
    void SetUp() override {
        owner = signInAs(*apiAt(cloud->url()), ownerId);
        cloud->clearRequests();
    }

    // A client on `base` that sends the owner's access token.
    std::unique_ptr<ControlApi> ownerApi(const QUrl& base, std::function<QString()> language = {}) {
        ControlApi::Options options = apiOptions();
        options.language = std::move(language);
        auto api = std::make_unique<ControlApi>(base, options);
        const QString token = owner.tokens.accessToken;
        // The token is copied into the source, so the client keeps sending this one and does not
        // renew it. The case of the token past its time rests on that.
        api->tokenSource = [token] { return standinAccessToken(token); };
        return api;
    }

    QUrl standinAt(const QString& path, const QString& query = {}) const {
        QUrl base = cloud->url();
        base.setPath(path);
        if (!query.isEmpty())
            base.setQuery(query);
        return base;
    }

    SignedIn owner;
};

} // namespace

TEST_F(StandinRequests, HeadersAsTheStandinReceivedThem) {
    // Expected on each request of this test. The language en is also what goes out when the client
    // has no language callback, as the second case shows.
    const RecordedHeaders always = {
        {"x-brenvik-terms", "2026-10-26"}, {"accept", "application/json"}, {"accept-language", "en"}};
    // Entries in extra win over the common ones of the same name: fa replaces en, while
    // authorization is added.
    const auto with = [&always](RecordedHeaders extra) {
        RecordedHeaders headers = always;
        for (const auto& [name, value] : extra)
            headers[name] = value;
        return headers;
    };
    struct Case {
        const char* name;
        std::function<QString()> language;
        QByteArray method;
        QString path;
        RequestOptions options;
        RecordedHeaders headers;
        // What the stand-in made of the body (null: none was sent).
        Json body;
        // A member the stand-in's answer holds only when it took the request as meant.
        const char* answerMember;
    };
    RequestOptions streamTicket;
    // An empty object is not the same as no body: it is sent as {} with a content type, while the
    // reads below have neither.
    streamTicket.body = Json::object();
    RequestOptions refresh;
    refresh.body = Json{{"refreshToken", platform::toStdString(owner.tokens.refreshToken)}};
    refresh.signedIn = false;
    // The log shows tokens as ***, so the headers and bodies here prove that a token was sent but
    // not which one. The status 200 and the answer's member cover the rest.
    const std::vector<Case> cases = {
        {"signed-in read in Persian",
         [] { return QStringLiteral("fa"); },
         "GET",
         "/api/me",
         {},
         with({{"accept-language", "fa"}, {"authorization", "***"}}),
         nullptr,
         "tenants"},
        {"signed-in read without a language",
         {},
         "GET",
         "/api/me/stepup",
         {},
         with({{"authorization", "***"}}),
         nullptr,
         "methods"},
        {"signed-in post with an empty body", [] { return QStringLiteral("en"); }, "POST",
         "/api/auth/stream-ticket", streamTicket,
         with({{"authorization", "***"}, {"content-type", "application/json"}}), Json::object(), "ticket"},
        // A token source is set, but a signed-out request leaves it alone.
        {"signed-out post in another language", [] { return QStringLiteral("de"); }, "POST",
         "/api/auth/refresh", refresh, with({{"content-type", "application/json"}}),
         Json{{"refreshToken", "***"}}, "accessToken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto api = ownerApi(cloud->url(), c.language);
        const Json answer = runTask(api->send(c.method, c.path, c.options));
        EXPECT_TRUE(answer.contains(c.answerMember)) << answer.dump();
        // Called on each pass with no clearing in between, so it has to take the entry out of the
        // log; a leftover would make the next case see two.
        const Json seen = onlyRecorded();
        EXPECT_EQ(seen.value("method", std::string()), c.method.toStdString());
        EXPECT_EQ(seen.value("path", std::string()), c.path.toStdString());
        // The whole map is compared, so an extra header that clientHeaders lets through fails the
        // case just as a missing one does.
        EXPECT_EQ(clientHeaders(seen), c.headers);
        // A null on the expected side means no body, which is why the default here is a null Json
        // and not an empty object.
        EXPECT_EQ(seen.value("body", Json()), c.body);
        EXPECT_EQ(seen.value("status", 0), 200);
    }
}

TEST_F(StandinRequests, AddressesJoinTheBasePathAndTheQuery) {
    struct Case {
        const char* name;
        QUrl base;
        QString path;
        // No value and an empty map both leave the query of the base as it is. A filled map
        // replaces it whole and is not merged: region=uk with page=2 given arrives as page=2
        // alone.
        std::optional<QMap<QString, QString>> query;
        std::string recordedPath;
        Json recordedQuery;
    };
    // Unescaped, the & would end q after "fish " and start a new parameter, so the values must
    // come back exactly as given.
    const QMap<QString, QString> awkward = {{"q", "fish & chips = 2"}, {"since", "2026-10-26 10:00"}};
    // The joined path must hold one slash at the seam whether or not the base ends in one: "/api/"
    // with "/me" and "/api" with "/me/stepup" both work.
    const std::vector<Case> cases = {
        {"no base path", cloud->url(), "/api/me", std::nullopt, "/api/me", Json::object()},
        {"base path \"/\"", standinAt("/"), "/api/me", std::nullopt, "/api/me", Json::object()},
        {"base path \"/api/\"", standinAt("/api/"), "/me", std::nullopt, "/api/me", Json::object()},
        {"base path \"/api\"", standinAt("/api"), "/me/stepup", std::nullopt, "/api/me/stepup",
         Json::object()},
        {"query given", cloud->url(), "/api/me", awkward, "/api/me",
         Json{{"q", "fish & chips = 2"}, {"since", "2026-10-26 10:00"}}},
        {"the base's own query stays", standinAt("/", "region=uk"), "/api/me", std::nullopt, "/api/me",
         Json{{"region", "uk"}}},
        {"an empty query keeps the base's", standinAt("/", "region=uk"), "/api/me", QMap<QString, QString>(),
         "/api/me", Json{{"region", "uk"}}},
        {"a given query replaces the base's", standinAt("/", "region=uk"), "/api/me",
         QMap<QString, QString>{{"page", "2"}}, "/api/me", Json{{"page", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto api = ownerApi(c.base);
        RequestOptions options;
        options.query = c.query;
        // The stand-in's own route answers only where the address came out right.
        EXPECT_NO_THROW(runTask(api->send("GET", c.path, options)));
        const Json seen = onlyRecorded();
        EXPECT_EQ(seen.value("path", std::string()), c.recordedPath);
        EXPECT_EQ(seen.value("query", Json()), c.recordedQuery);
    }
}

TEST_F(StandinRequests, SuccessfulAnswersKeepTheirObjectOrGiveTheEmptyMap) {
    auto api = ownerApi(cloud->url());
    // The whole object, in the order the cloud wrote it.
    const Json me = runTask(api->send("GET", "/api/me"));
    // Walks the members in their stored order, so the comparison also fails if parsing sorts them:
    // user has to come ahead of tenants.
    std::vector<std::string> keys;
    for (auto member = me.begin(); member != me.end(); ++member)
        keys.push_back(member.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"user", "tenants", "invites", "owns_business", "market_demo_buyer"}));
    EXPECT_EQ(me.at("user").value("id", std::string()), ownerId.toStdString());
    EXPECT_EQ(me.at("tenants").size(), 2u);

    // The same route read with HEAD: a 200 without a body.
    EXPECT_EQ(runTask(api->send("HEAD", "/api/me")), Json::object());
    // The GET from above is still in the log, so the last entry is taken and onlyRecorded would
    // not do.
    const Json seen = cloud->requests().back();
    EXPECT_EQ(seen.value("method", std::string()), "HEAD");
    EXPECT_EQ(seen.value("status", 0), 200);

    // Answers no real route gives, put in the route's place.
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QByteArray contentType;
    };
    // With a status in the 200s nothing here is refused, whatever the body or content type: a
    // list, a page, null and broken JSON all become the empty object. A caller that needs a member
    // has to check for it.
    const std::vector<Case> cases = {
        {"a JSON list", 200, "[{\"id\": \"acct_owner\"}]", "application/json"},
        {"an HTML page", 200, "<!doctype html><html><body>Welcome</body></html>", "text/html"},
        {"no content", 204, "", "application/json"},
        {"an empty 200", 200, "", "application/json"},
        {"JSON null", 201, "null", "application/json"},
        {"text that is not JSON", 200, "{\"user\": ", "application/json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = QStringLiteral("/api/me");
        fault.kind = CloudStandin::FaultKind::answer;
        // Used up by the one GET below, so each case meets its own answer and not the one before.
        fault.count = 1;
        fault.status = c.status;
        fault.body = c.body;
        fault.contentType = c.contentType;
        cloud->fault(fault);
        EXPECT_EQ(runTask(api->send("GET", "/api/me")), Json::object());
    }
}

TEST_F(StandinRequests, RefusalsCarryTheStandinsErrorObjectOrTheStatus) {
    // The client's own sentence, with the status filled in, for an answer that has no error object
    // to quote.
    const QString generic502 = QStringLiteral("Something went wrong (502). Please try again.");
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool signedIn;
        QByteArray method;
        QString path;
        std::optional<Json> body;
        int status;
        QString code;
        // Empty: the stand-in's own sentence, which details() must also hold.
        QString message;
    };
    // The case of the expired token must stay last. Its clock step is not undone, and each client
    // here sends the token from SetUp, so a signed-in case after it would get 401 token_expired
    // instead of its own refusal.
    const std::vector<Case> cases = {
        {"no bearer token", {}, false, "GET", "/api/me", std::nullopt, 401, "unauthorized", {}},
        {"unknown address", {}, true, "GET", "/api/nowhere", std::nullopt, 404, "not_found", {}},
        {"method the route does not take",
         {},
         true,
         "PUT",
         "/api/me",
         Json::object(),
         405,
         "method_not_allowed",
         {}},
        {"body that breaks the contract",
         {},
         false,
         "POST",
         "/api/auth/refresh",
         Json{{"refreshToken", "r"}, {"remember", true}},
         400,
         "standin_contract",
         {}},
        {"body over the stand-in's limit",
         {},
         false,
         "POST",
         "/api/auth/refresh",
         Json{{"refreshToken", std::string(1100 * 1024, 'r')}},
         413,
         "payload_too_large",
         {}},
        {"HTML page of a proxy",
         [this] {
             CloudStandin::Fault fault;
             fault.method = "GET";
             fault.path = QStringLiteral("/api/me");
             fault.kind = CloudStandin::FaultKind::html502;
             // One failing answer only, so the proxy page does not reach into the next case, which
             // reads the same address.
             fault.count = 1;
             cloud->fault(fault);
         },
         true, "GET", "/api/me", std::nullopt, 502, "http_502", generic502},
        {"access token past its time",
         [this] { cloud->advanceClock(901); },
         true,
         "GET",
         "/api/me",
         std::nullopt,
         401,
         "token_expired",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs just before the request is sent; most cases need no preparation and leave it empty.
        if (c.prepare)
            c.prepare();
        auto api = ownerApi(cloud->url());
        RequestOptions options;
        options.body = c.body;
        // The client has a token source in each case, so this switch alone decides whether the
        // token goes out; the first case gets its 401 that way.
        options.signedIn = c.signedIn;
        const ApiException error = standinRefusal(api->send(c.method, c.path, options));
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.code(), c.code);
        // A message is given only for the proxy's page. There the code is made from the status,
        // http_502, and details stay empty, so the checks below would not hold and are skipped.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.details(), Json::object());
            continue;
        }
        // The cloud's sentence, and its whole error object as details.
        ASSERT_TRUE(error.details().is_object());
        // Code and message must match the error object they were read from, so details can be
        // relied on to hold the same words.
        EXPECT_EQ(error.details().value("code", std::string()), error.code().toStdString());
        EXPECT_EQ(error.details().value("message", std::string()), error.message().toStdString());
        EXPECT_FALSE(error.message().isEmpty());
        EXPECT_FALSE(error.message().startsWith("Something went wrong")) << error.message().toStdString();
    }
}
