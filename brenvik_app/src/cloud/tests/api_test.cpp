/*
 * Drives ControlApi against a scripted HTTP peer and checks both what goes over the wire and what
 * the caller gets back. A test queues answers with peer.then, runs the request task to its end
 * through runTask or refusal, and then reads the recorded requests from peer.seen. The
 * ControlApiTest fixture owns the peer, the HTTP client and the counters that the token, renewal,
 * step-up and notification hooks write to, so a test can prove that a hook ran or stayed silent.
 * Answers are queued in the order the requests will use them, so a changed number of sends shifts
 * what later requests receive. The final test feeds failures straight into readApiStream, without
 * a peer.
 */
#include "brenvik_app/src/cloud/api.h"

#include "brenvik_environment/server_capabilities.h"
#include "platform/async/clock.h"
#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace brenvik;
using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace {

using Headers = std::map<QByteArray, QByteArray>;

// The fields the client itself chose: those the HTTP stack adds on its own are left out.
Headers ownHeaders(const HttpPeer::Seen& seen) {
    static const QList<QByteArray> stack = {"host", "connection", "accept-encoding", "user-agent",
                                            "content-length"};
    Headers own;
    for (const auto& field : seen.headers) {
        // Header names are case-insensitive, so both the lookup and the map use lower case, and
        // expected sets must be written that way. If a name occurs twice, the later value replaces
        // the earlier one.
        const QByteArray name = field.first.toLower();
        if (!stack.contains(name))
            own[name] = field.second;
    }
    return own;
}

// Wraps a ready value in the task type a hook has to return. The token is taken by value, so the
// coroutine owns its copy and does not depend on the caller's variable.
QCoro::Task<std::optional<QString>> yieldToken(std::optional<QString> token) {
    co_return token;
}

// The counterpart for the renewal and step-up hooks, whose answer is a plain yes or no.
QCoro::Task<bool> answerBool(bool value) {
    co_return value;
}

// The co_return after the throw is never reached, but it makes this function a coroutine. The
// exception is therefore kept in the task and appears where the task is awaited, not where the
// hook is called.
QCoro::Task<bool> failRenewal() {
    throw platform::UserError(QStringLiteral("The renewal broke."));
    co_return false;
}

// Runs a request that must fail with ApiException and hands the exception back.
template <typename T>
ApiException refusal(QCoro::Task<T> task) {
    // Only ApiException is caught. Any other exception passes through and fails the calling test,
    // which some tests rely on to notice an error of the wrong type.
    try {
        runTask(std::move(task));
    } catch (const ApiException& error) {
        return error;
    }
    // ADD_FAILURE records the failure and carries on, because the fatal assertions of GoogleTest
    // cannot be used in a function that returns a value. The status -1 returned below equals none
    // of the statuses the tests expect.
    ADD_FAILURE() << "the request did not fail";
    return ApiException(-1, QStringLiteral("none"), QStringLiteral("none"));
}

RequestOptions withBody(Json body) {
    RequestOptions options;
    options.body = std::move(body);
    return options;
}

// Answers /hop/<n> with a redirect to /hop/<n-1>, and /hop/0 with {"arrived": true}.
HttpPeer::Script hops() {
    return [](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
        const QByteArray path = request.target();
        // The count is the text after the last slash: /hop/5 leads to /hop/4 and so on, which
        // takes five redirects and six requests to arrive. Text that is not a number converts to 0
        // and ends the chain.
        const int left = path.mid(path.lastIndexOf('/') + 1).toInt();
        if (left <= 0)
            co_return platform::http::Response::json(Json{{"arrived", true}});
        platform::http::Response moved(302);
        // The location has no host, so the whole chain stays on the same peer.
        moved.setHeader("Location", "/hop/" + QByteArray::number(left - 1));
        co_return moved;
    };
}

// Sends whoever asks to one fixed address, which may belong to another host. The location is
// captured by value because the script runs after this function has returned.
HttpPeer::Script redirectTo(QByteArray location) {
    return [location](platform::http::Request) -> QCoro::Task<platform::http::Response> {
        platform::http::Response moved(302);
        moved.setHeader("Location", location);
        co_return moved;
    };
}

// GoogleTest builds a new fixture for each test, so the counters start at zero and no queued
// answer carries over from another test. Within one test they add up across requests unless the
// test resets them.
class ControlApiTest : public ::testing::Test {
protected:
    std::unique_ptr<ControlApi> apiAt(const QString& basePath, ControlApi::Options options = {}) {
        // Whatever client the options held is replaced by the fixture's own. The ControlApi gets a
        // plain pointer to it, so it must not be used after the fixture has gone.
        options.client = &http;
        // The base path is joined to the peer's address as text, so it can bring a path, a query
        // or both, as in "/?region=ir".
        return std::make_unique<ControlApi>(QUrl(peer.url() + basePath), std::move(options));
    }

    // A client whose token source counts its calls and yields "token-1", "token-2", ...
    std::unique_ptr<ControlApi> signedInApi(ControlApi::Options options = {}) {
        auto api = apiAt(QString(), std::move(options));
        // The counter rises before it is used, so the first request carries token-1 and a repeat
        // carries token-2. That is how a test tells a newly fetched token from a reused header.
        api->tokenSource = [this] { return yieldToken(QStringLiteral("token-%1").arg(++tokensGiven)); };
        // Renewal only counts and answers; the new token comes from the source above, which gives
        // a different one on each call.
        api->renewal = [this] {
            ++renewals;
            return answerBool(renewalAnswer);
        };
        api->stepUp = [this](StepUpChallenge challenge) {
            challenges.push_back(challenge);
            return answerBool(stepUpAnswer);
        };
        api->onAgreementRequired = [this](const ApiException&) { ++agreementTold; };
        api->onWalletBlocked = [this](const ApiException&) { ++walletTold; };
        return api;
    }

    // The error body of a demand to confirm the person's identity, without a status; the tests add
    // 403 themselves.
    static Json stepUpDemand() {
        return Json{{"error",
                     {{"code", "stepup_required"},
                      {"message", "Confirm it is you."},
                      {"area", "payouts"},
                      {"methods", Json::array({"sms", "totp"})},
                      {"phone", "+44 ••• 123"}}}};
    }

    // Members are destroyed in reverse order, so the HTTP client goes before the peer it talks to.
    HttpPeer peer;
    platform::http::HttpClient http;
    int tokensGiven = 0;
    int renewals = 0;
    // This and stepUpAnswer are read when the hook runs, not when the client is made, so a test
    // can change them between two requests of the same client.
    bool renewalAnswer = true;
    std::vector<StepUpChallenge> challenges;
    bool stepUpAnswer = true;
    int agreementTold = 0;
    int walletTold = 0;
};

// The complete set of the client's own headers is compared, so a header too many fails a case just
// as a missing one does.
TEST_F(ControlApiTest, HeadersFollowSignInBodyAndLanguage) {
    enum class Token { none, yields, yieldsNull, yieldsEmpty };
    struct Case {
        const char* name;
        QByteArray method;
        std::optional<Json> body;
        bool signedIn;
        Token token;
        std::optional<QString> language; // nullopt: no language function
        Headers expected;
        QByteArray expectedBody;
    };
    const Headers base = {{"x-brenvik-terms", "2026-10-26"}, {"accept", "application/json"}};
    // insert leaves an existing key as it is, so this helper can add to the base headers but not
    // replace one of them.
    auto with = [&base](std::initializer_list<std::pair<const QByteArray, QByteArray>> more) {
        Headers headers = base;
        headers.insert(more);
        return headers;
    };
    // An empty object is still a body: it is sent as {} with a content type, while no body brings
    // neither. Persian is passed on as "fa"; "de", an empty code and a missing language function
    // all give "en". The authorization header needs both a signed-in request and a token that is
    // not empty.
    const std::vector<Case> cases = {
        {"signed in GET, Persian", "GET", std::nullopt, true, Token::yields, QStringLiteral("fa"),
         with({{"accept-language", "fa"}, {"authorization", "Bearer secret-1"}}), ""},
        {"POST with an empty map, no token source", "POST", Json::object(), true, Token::none,
         QStringLiteral("en"), with({{"accept-language", "en"}, {"content-type", "application/json"}}), "{}"},
        {"signed out despite a token, another language", "GET", std::nullopt, false, Token::yields,
         QStringLiteral("de"), with({{"accept-language", "en"}}), ""},
        {"token source yields null, no language function", "PUT", Json{{"name", "Café ☕"}, {"n", 2}}, true,
         Token::yieldsNull, std::nullopt,
         with({{"accept-language", "en"}, {"content-type", "application/json"}}),
         "{\"name\":\"Café ☕\",\"n\":2}"},
        {"token source yields an empty token", "DELETE", std::nullopt, true, Token::yieldsEmpty, QString(),
         with({{"accept-language", "en"}}), ""},
    };
    for (const Case& c : cases) {
        ControlApi::Options options;
        if (c.language) {
            const QString code = *c.language;
            options.language = [code] { return code; };
        }
        auto api = apiAt(QString(), options);
        switch (c.token) {
        case Token::none:
            break;
        case Token::yields:
            api->tokenSource = [] { return yieldToken(QStringLiteral("secret-1")); };
            break;
        case Token::yieldsNull:
            api->tokenSource = [] { return yieldToken(std::nullopt); };
            break;
        case Token::yieldsEmpty:
            api->tokenSource = [] { return yieldToken(QString()); };
            break;
        }
        peer.then(HttpPeer::json(Json{{"ok", true}}));
        RequestOptions request;
        request.body = c.body;
        request.signedIn = c.signedIn;
        const Json answer = runTask(api->send(c.method, QStringLiteral("/api/me"), request));
        EXPECT_EQ(answer, (Json{{"ok", true}})) << c.name;
        const HttpPeer::Seen& seen = peer.seen().back();
        EXPECT_EQ(seen.method, c.method) << c.name;
        EXPECT_EQ(ownHeaders(seen), c.expected) << c.name;
        EXPECT_EQ(seen.body, c.expectedBody) << c.name;
    }
}

TEST_F(ControlApiTest, AnAnswerThatComesAfterTheClientAndItsClockWentEndsTheRequestAsCancelled) {
    // A token renewal runs in the background: its client may go with its owner before the cloud answers.
    const Json tokens = {{"accessToken", "access-2"}, {"refreshToken", "refresh-2"}, {"expiresIn", 900}};
    // Both outcomes are tried because 401 is the status that could lead on to a renewal, which
    // would need hooks that went away with the client.
    for (const int status : {200, 401}) {
        SCOPED_TRACE(status);
        // hold keeps the answer back until release, which fixes the order of events: the request
        // leaves, the client and its clock are destroyed, and only then does the answer arrive.
        peer.then(peer.hold());
        auto clock = std::make_unique<platform::ManualClock>();
        ControlApi::Options options;
        options.clock = clock.get();
        auto api = signedInApi(std::move(options));
        const std::size_t before = peer.seen().size();
        QCoro::Task<Tokens> renewing = api->refresh(QStringLiteral("refresh-1"));
        // The peer keeps its record over both rounds, so the wait is for one request more than
        // before. Without it the client could be destroyed before anything was sent.
        ASSERT_TRUE(peer.waitForRequests(before + 1));
        // The client goes first because it holds a pointer to the clock. The task outlives both,
        // so when it resumes it may touch neither and has to end as cancelled.
        api.reset();
        clock.reset();
        peer.release(platform::http::Response::json(tokens, status));
        EXPECT_THROW(runTask(std::move(renewing)), platform::CancelledError);
    }
    EXPECT_EQ(renewals, 0);
}

TEST_F(ControlApiTest, AddressesJoinTheBasePathAndTheQuery) {
    using Query = std::optional<QMap<QString, QString>>;
    struct Case {
        QString basePath;
        QString path;
        Query query;
        QByteArray expected;
    };
    // "/v1/" and "/v1" give the same address, so a trailing slash is not doubled. With no query or
    // an empty one the base address keeps its own, but a query with entries replaces it: region=ir
    // is gone once ms=1200 is given. An escaped slash in a path stays %2F; decoding it would split
    // one segment into two, and escaping it again would give %252F.
    const std::vector<Case> cases = {
        {"", "/api/me", std::nullopt, "/api/me"},
        {"/", "/api/me", std::nullopt, "/api/me"},
        {"/v1/", "/api/me", std::nullopt, "/v1/api/me"},
        {"/v1", "/api/me", std::nullopt, "/v1/api/me"},
        {"", "/api/me", QMap<QString, QString>{}, "/api/me"},
        {"/?region=ir", "/api/me", std::nullopt, "/api/me?region=ir"},
        {"/?region=ir", "/api/me", QMap<QString, QString>{}, "/api/me?region=ir"},
        {"/?region=ir", "/api/me", QMap<QString, QString>{{"ms", "1200"}}, "/api/me?ms=1200"},
        {"", "/api/search", QMap<QString, QString>{{"q", "a b&c=d"}, {"z", "ü"}},
         "/api/search?q=a%20b%26c%3Dd&z=%C3%BC"},
        {"/", "/api/t/a%2Fb/sites", std::nullopt, "/api/t/a%2Fb/sites"},
    };
    peer.otherwise(HttpPeer::json(Json::object()));
    for (const Case& c : cases) {
        auto api = apiAt(c.basePath);
        RequestOptions options;
        options.query = c.query;
        runTask(api->send("GET", c.path, options));
        EXPECT_EQ(peer.seen().back().target, c.expected)
            << c.basePath.toStdString() << " " << c.path.toStdString();
        // The address builder has to agree with what went over the wire. The fully encoded form is
        // compared, since other forms of a QUrl may show escaped characters decoded.
        EXPECT_EQ(api->_uri(c.path, c.query).toString(QUrl::FullyEncoded).toUtf8(),
                  peer.url().toUtf8() + c.expected);
    }
}

TEST_F(ControlApiTest, SuccessfulAnswersGiveTheirObjectOrTheEmptyMap) {
    struct Case {
        const char* name;
        HttpPeer::Script answer;
        Json expected;
    };
    // A successful status with anything but a JSON object gives an empty object, not an error. The
    // charset decides how bytes are read: the single byte e9 is é only as Latin-1. An invalid
    // UTF-8 byte inside a text becomes the replacement character and the rest is kept, while
    // outside a text it spoils the JSON and the answer counts as empty.
    const std::vector<Case> cases = {
        {"object", HttpPeer::json(Json{{"id", 7}, {"name", "Ava"}}), Json{{"id", 7}, {"name", "Ava"}}},
        {"204 empty", HttpPeer::raw("", 204), Json::object()},
        {"array", HttpPeer::json(Json::array({1, 2})), Json::object()},
        {"HTML", HttpPeer::raw("<html><body>hi</body></html>", 200, "text/html"), Json::object()},
        {"number", HttpPeer::raw("42", 200, "application/json"), Json::object()},
        {"Latin-1 by its charset",
         HttpPeer::raw("{\"name\":\"Ren\xe9\"}", 200, "application/json; charset=ISO-8859-1"),
         Json{{"name", "René"}}},
        {"quoted charset",
         HttpPeer::raw("{\"name\":\"Ren\xc3\xa9\"}", 200, "application/json; charset=\"utf-8\""),
         Json{{"name", "René"}}},
        {"unknown charset read as UTF-8",
         HttpPeer::raw("{\"name\":\"Ren\xc3\xa9\"}", 200, "application/json; charset=no-such-set"),
         Json{{"name", "René"}}},
        {"invalid UTF-8 inside a text", HttpPeer::raw("{\"name\":\"a\xff\"}", 200, "application/json"),
         Json{{"name", "a\xEF\xBF\xBD"}}},
        {"invalid UTF-8 outside a text", HttpPeer::raw("\xff\xfe{}", 200, "application/json"),
         Json::object()},
    };
    auto api = apiAt(QString());
    for (const Case& c : cases) {
        // Each answer is queued right before its request, so one client and one peer can serve all
        // the cases without mixing them up.
        peer.then(c.answer);
        EXPECT_EQ(runTask(api->send("GET", QStringLiteral("/api/me"))), c.expected) << c.name;
    }
}

TEST_F(ControlApiTest, RefusalsCarryTheCloudsErrorOrTheStatus) {
    struct Case {
        const char* name;
        HttpPeer::Script answer;
        int status;
        QString code;
        QString message;
        Json details;
    };
    const Json cloudError =
        Json{{"code", "name_taken"}, {"message", "That name is taken."}, {"field", "slug"}};
    // Code and message fall back separately: an error with only "bad_phone" keeps that code and
    // takes the general sentence. A member of the wrong type counts as missing for both, so code 5
    // becomes http_422, yet details still holds the error object as it came. When there is no
    // error object, details is empty.
    const std::vector<Case> cases = {
        {"error object with a further member", HttpPeer::json(Json{{"error", cloudError}}, 500), 500,
         "name_taken", "That name is taken.", cloudError},
        {"HTML", HttpPeer::raw("<html>Bad gateway</html>", 502, "text/html"), 502, "http_502",
         "Something went wrong (502). Please try again.", Json::object()},
        {"error is a text", HttpPeer::json(Json{{"error", "not found"}}, 404), 404, "http_404",
         "Something went wrong (404). Please try again.", Json::object()},
        {"code without message", HttpPeer::json(Json{{"error", {{"code", "bad_phone"}}}}, 400), 400,
         "bad_phone", "Something went wrong (400). Please try again.", Json{{"code", "bad_phone"}}},
        {"members of the wrong type", HttpPeer::json(Json{{"error", {{"code", 5}, {"message", false}}}}, 422),
         422, "http_422", "Something went wrong (422). Please try again.",
         Json{{"code", 5}, {"message", false}}},
        {"empty body", HttpPeer::raw("", 503), 503, "http_503",
         "Something went wrong (503). Please try again.", Json::object()},
    };
    auto api = apiAt(QString());
    for (const Case& c : cases) {
        peer.then(c.answer);
        const ApiException error = refusal(api->send("POST", QStringLiteral("/api/things")));
        EXPECT_EQ(error.status(), c.status) << c.name;
        EXPECT_EQ(error.code(), c.code) << c.name;
        EXPECT_EQ(error.message(), c.message) << c.name;
        EXPECT_EQ(error.details(), c.details) << c.name;
    }
}

TEST_F(ControlApiTest, AnExpiredTokenRenewsOnceAndRepeatsWithTheNewToken) {
    auto api = signedInApi();
    peer.then(HttpPeer::json(Json{{"error", {{"code", "token_expired"}}}}, 401));
    peer.then(HttpPeer::json(Json{{"id", "me"}}));
    EXPECT_EQ(runTask(api->send("GET", QStringLiteral("/api/me"))), (Json{{"id", "me"}}));
    ASSERT_EQ(peer.seen().size(), 2u);
    EXPECT_EQ(renewals, 1);
    // Two different bearers show that the token source was asked again for the repeat, not that
    // the first header was sent twice.
    EXPECT_EQ(peer.seen()[0].header("authorization"), "Bearer token-1");
    EXPECT_EQ(peer.seen()[1].header("authorization"), "Bearer token-2");
}

TEST_F(ControlApiTest, RenewalAndStepUpRules) {
    // How a case makes its call: through send, through _request, or through send with either
    // signedIn or retry switched off.
    enum class Via { send, request, signedOut, noRetry };
    struct Case {
        const char* name;
        Via via;
        bool renewalAnswer;
        bool stepUpAnswer;
        std::vector<Json> answers; // bodies; status taken from each "status" member
        std::size_t sends;
        int renewals;
        std::size_t prompts;
        int failedStatus; // 0: the request succeeds
    };
    const Json unauthorised = Json{{"status", 401}, {"error", {{"code", "unauthorised"}}}};
    Json stepUp = stepUpDemand();
    stepUp["status"] = 403;
    const Json done = Json{{"status", 200}, {"done", true}};
    // The last case traced: the first 401 brings renewal 1, the repeat gets the 403 and brings the
    // only prompt, the confirmed repeat gets a 401 and brings renewal 2, and the fourth send gets
    // a 401 that stands. Each pass through send may renew once, and _request makes at most two
    // passes. The fifth answer stays unused, which proves that the client stopped.
    const std::vector<Case> cases = {
        {"401 twice: no second renewal", Via::send, true, true, {unauthorised, unauthorised}, 2, 1, 0, 401},
        {"renewal refused", Via::send, false, true, {unauthorised}, 1, 1, 0, 401},
        {"signed out 401 is thrown at once", Via::signedOut, true, true, {unauthorised}, 1, 0, 0, 401},
        {"retry off", Via::noRetry, true, true, {unauthorised}, 1, 0, 0, 401},
        {"step-up through send is thrown", Via::send, true, true, {stepUp}, 1, 0, 0, 403},
        {"step-up through _request prompts once", Via::request, true, true, {stepUp, done}, 2, 0, 1, 0},
        {"step-up declined", Via::request, true, false, {stepUp}, 1, 0, 1, 403},
        {"step-up asked only once", Via::request, true, true, {stepUp, stepUp}, 2, 0, 1, 403},
        {"renew, step-up, renew: four sends at most",
         Via::request,
         true,
         true,
         {unauthorised, stepUp, unauthorised, unauthorised, done},
         4,
         2,
         1,
         401},
    };
    for (const Case& c : cases) {
        // A case can leave answers unused, as the last one does, so each has its own peer; on a
        // shared one they would reach the next case.
        HttpPeer casePeer;
        ControlApi::Options options;
        options.client = &http;
        ControlApi api(QUrl(casePeer.url()), options);
        int caseRenewals = 0;
        std::size_t prompts = 0;
        api.tokenSource = [] { return yieldToken(QStringLiteral("t")); };
        const bool renewed = c.renewalAnswer;
        api.renewal = [&caseRenewals, renewed] {
            ++caseRenewals;
            return answerBool(renewed);
        };
        const bool confirmed = c.stepUpAnswer;
        api.stepUp = [&prompts, confirmed](StepUpChallenge) {
            ++prompts;
            return answerBool(confirmed);
        };
        // The body is copied because its status member is taken out before serving. That member
        // only carries the HTTP status and must not appear in the answer, or the comparison with
        // {"done": true} would fail.
        for (Json body : c.answers) {
            const int status = body["status"].get<int>();
            body.erase("status");
            casePeer.then(HttpPeer::json(body, status));
        }
        RequestOptions request;
        request.signedIn = c.via != Via::signedOut;
        request.retry = c.via != Via::noRetry;
        // Only _request knows the step-up prompt; send throws the 403 to its caller. Both renew
        // after a 401.
        auto call = c.via == Via::request ? api._request("POST", QStringLiteral("/api/t/x/payouts"), request)
                                          : api.send("POST", QStringLiteral("/api/t/x/payouts"), request);
        if (c.failedStatus == 0) {
            EXPECT_EQ(runTask(std::move(call)), (Json{{"done", true}})) << c.name;
        } else {
            EXPECT_EQ(refusal(std::move(call)).status(), c.failedStatus) << c.name;
        }
        EXPECT_EQ(casePeer.seen().size(), c.sends) << c.name;
        EXPECT_EQ(caseRenewals, c.renewals) << c.name;
        EXPECT_EQ(prompts, c.prompts) << c.name;
    }
}

TEST_F(ControlApiTest, StepUpChallengeIsReadFromTheErrorObject) {
    struct Case {
        const char* name;
        Json error;
        QString area;
        QStringList methods;
        std::optional<QString> phone;
    };
    // Members that are missing or of the wrong type take defaults: an empty area, e-mail as the
    // only method, and no phone. The number 44 is not turned into text. The caller's details are
    // not touched by these defaults and still equal the error that was sent.
    const std::vector<Case> cases = {
        {"all members", stepUpDemand()["error"], "payouts", {"sms", "totp"}, QStringLiteral("+44 ••• 123")},
        {"bare demand", Json{{"code", "stepup_required"}}, "", {"email"}, std::nullopt},
        {"phone not a text, methods not a list",
         Json{{"code", "stepup_required"}, {"area", "team"}, {"methods", "sms"}, {"phone", 44}},
         "team",
         {"email"},
         std::nullopt},
    };
    auto api = signedInApi();
    // A declined prompt ends the call after one refusal, so one queued answer per case is enough.
    // A confirmed one would send the request again.
    stepUpAnswer = false;
    for (const Case& c : cases) {
        // The fixture collects challenges over the whole test, and the checks below read only the
        // first.
        challenges.clear();
        peer.then(HttpPeer::json(Json{{"error", c.error}}, 403));
        const ApiException error = refusal(api->_request("DELETE", QStringLiteral("/api/t/x/members/3")));
        EXPECT_EQ(error.code(), "stepup_required") << c.name;
        EXPECT_EQ(error.details(), c.error) << c.name;
        ASSERT_EQ(challenges.size(), 1u) << c.name;
        EXPECT_EQ(challenges[0].area, c.area) << c.name;
        EXPECT_EQ(challenges[0].methods, c.methods) << c.name;
        EXPECT_EQ(challenges[0].phone, c.phone) << c.name;
    }
}

TEST_F(ControlApiTest, AFailingRenewalFailsTheRequestWithItsError) {
    auto api = signedInApi();
    // Replaces the counting hook with one that throws instead of answering. The caller has to
    // receive that exception, neither the 401 that started the renewal nor a wrapped copy.
    api->renewal = [] { return failRenewal(); };
    peer.then(HttpPeer::json(Json::object(), 401));
    try {
        runTask(api->send("GET", QStringLiteral("/api/me")));
        FAIL() << "the request did not fail";
    } catch (const ApiException&) {
        FAIL() << "the renewal's own error was replaced";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), "The renewal broke.");
    }
    // A renewal that broke gives no reason to repeat, so the first request stays the only one.
    EXPECT_EQ(peer.seen().size(), 1u);
}

TEST_F(ControlApiTest, AgreementAndWalletHooksAreToldOnceAndTheCallStillFails) {
    struct Case {
        const char* code;
        int status;
        bool signedIn;
        int agreement;
        int wallet;
    };
    // The code chooses the hook, not the status: agreement_required is told with 403 and with 401,
    // while quota with 429 is told to nobody although ai_cap_reached with the same status is. The
    // ai_cap_reached case also shows that a signed-out request reaches the wallet hook.
    const std::vector<Case> cases = {
        {"agreement_required", 403, true, 1, 0},
        {"wallet_exhausted", 402, true, 0, 1},
        {"ai_cap_reached", 429, false, 0, 1},
        {"agreement_required", 401, true, 1, 0},
        {"quota", 429, true, 0, 0},
    };
    // With a renewal that succeeds, the 401 case would be sent a second time and need a second
    // answer. Refusing it keeps every case at one request.
    renewalAnswer = false;
    auto api = signedInApi();
    for (const Case& c : cases) {
        // The counts are expected per case, so both start again from zero.
        agreementTold = walletTold = 0;
        peer.then(HttpPeer::json(Json{{"error", {{"code", c.code}, {"message", "No."}}}}, c.status));
        RequestOptions options;
        options.signedIn = c.signedIn;
        const ApiException error = refusal(api->_request("POST", QStringLiteral("/api/t/x/talk"), options));
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), "No.");
        EXPECT_EQ(agreementTold, c.agreement) << c.code;
        EXPECT_EQ(walletTold, c.wallet) << c.code;
    }
}

TEST_F(ControlApiTest, AHookThatThrowsLeavesTheCallersError) {
    auto api = signedInApi();
    // The client has to swallow this exception. If it escaped, refusal would not catch it, since
    // it is no ApiException, and the test would fail.
    api->onWalletBlocked = [](const ApiException&) { throw std::runtime_error("hook broke"); };
    peer.then(HttpPeer::json(Json{{"error", {{"code", "wallet_exhausted"}}}}, 402));
    EXPECT_EQ(refusal(api->send("POST", QStringLiteral("/api/t/x/talk"))).code(), "wallet_exhausted");
}

TEST_F(ControlApiTest, AudioUploadsAreBytesWithTheirOwnHeaders) {
    ControlApi::Options options;
    options.language = [] { return QStringLiteral("fa"); };
    auto api = signedInApi(options);
    const QByteArray recording("\x00\x01\xff\x10 ftypmp4", 13);
    peer.then(HttpPeer::json(Json{{"id", "n1"}}));
    // The third argument becomes the query of the address, so ms=1200 appears in the target and
    // not in the body.
    const Json answer = runTask(api->postAudio(QStringLiteral("/api/t/x/chats/4/voice"), recording,
                                               {{QStringLiteral("ms"), "1200"}}));
    EXPECT_EQ(answer, (Json{{"id", "n1"}}));
    const HttpPeer::Seen& seen = peer.seen().back();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/api/t/x/chats/4/voice?ms=1200");
    // The zero byte and the byte ff in the recording show that the body travels as raw bytes,
    // neither cut off at the zero nor converted as text.
    EXPECT_EQ(seen.body, recording);
    EXPECT_EQ(ownHeaders(seen), (Headers{{"x-brenvik-terms", "2026-10-26"},
                                         {"accept-language", "fa"},
                                         {"accept", "application/json"},
                                         {"content-type", "audio/mp4"},
                                         {"authorization", "Bearer token-1"}}));
}

TEST_F(ControlApiTest, AudioAnswersAreReadStrictlyAndOnlyRenewalApplies) {
    auto api = signedInApi();
    const QString path = QStringLiteral("/api/t/x/chats/4/voice");
    // A byte that is not UTF-8 makes the whole answer unreadable.
    peer.then(HttpPeer::raw("{\"name\":\"a\xff\"}", 200, "application/json"));
    // Sent through send, the same bytes would give an object whose name holds a replacement
    // character; the audio path gives an empty object instead.
    EXPECT_EQ(runTask(api->postAudio(path, "rec", {})), Json::object());

    // 401: renewed once, repeated once.
    peer.then(HttpPeer::json(Json::object(), 401));
    peer.then(HttpPeer::json(Json::object(), 401));
    EXPECT_EQ(refusal(api->postAudio(path, "rec", {})).status(), 401);
    EXPECT_EQ(renewals, 1);
    // One request from the unreadable answer above and two from this upload, the first try and its
    // single repeat.
    EXPECT_EQ(peer.seen().size(), 3u);

    // No step-up prompt, no wallet or agreement hook.
    peer.then(HttpPeer::json(stepUpDemand(), 403));
    EXPECT_EQ(refusal(api->postAudio(path, "rec", {})).code(), "stepup_required");
    peer.then(HttpPeer::json(Json{{"error", {{"code", "wallet_exhausted"}}}}, 402));
    EXPECT_EQ(refusal(api->postAudio(path, "rec", {})).code(), "wallet_exhausted");
    peer.then(HttpPeer::json(Json::object(), 401));
    // The last argument switches the repeat off, so this 401 stands at once and the renewal count
    // below is still 1.
    EXPECT_EQ(refusal(api->postAudio(path, "rec", {}, false)).status(), 401);
    EXPECT_EQ(renewals, 1);
    EXPECT_TRUE(challenges.empty());
    EXPECT_EQ(walletTold, 0);
    // One unreadable answer, two sends around the renewal, and one send for each of the three
    // refusals after it make six.
    EXPECT_EQ(peer.seen().size(), 6u);
}

TEST_F(ControlApiTest, AudioHasTheLongerTimeLimit) {
    // The same proportion as 35 s against 30 s and 40 s, scaled down.
    ControlApi::Options options;
    options.timeout = std::chrono::milliseconds(300);
    options.audioTimeout = std::chrono::milliseconds(4000);
    auto api = apiAt(QString(), options);
    // The answer takes 1000 ms, which lies beyond the ordinary limit of 300 ms and within the
    // audio limit of 4000 ms. The same delay therefore lets the upload succeed and makes the plain
    // request time out.
    peer.otherwise(HttpPeer::slow(std::chrono::milliseconds(1000), HttpPeer::json(Json{{"ok", true}})));

    EXPECT_EQ(runTask(api->postAudio(QStringLiteral("/api/voice"), "rec", {})), (Json{{"ok", true}}));
    const ApiException error =
        refusal(api->send("POST", QStringLiteral("/api/things"), withBody(Json::object())));
    EXPECT_EQ(error.code(), "timeout");
    // Status 0 means that no answer of the cloud stands behind the error; the client produced it
    // itself.
    EXPECT_EQ(error.status(), 0);
    EXPECT_EQ(peer.seen().size(), 2u); // a POST that timed out is not sent again
}

TEST_F(ControlApiTest, OnlySafeRequestsAndThePasswordSignInAreResent) {
    struct Case {
        QString basePath;
        QByteArray method;
        QString path;
        bool retryable;
    };
    // POST is resent for the password sign-in alone, and the whole path has to match: logout and
    // login/extra are refused. The base path belongs to the comparison, so under /v1/ the sign-in
    // is found at /v1/api/auth/login.
    const std::vector<Case> cases = {
        {"", "GET", "/api/me", true},
        {"", "HEAD", "/api/me", true},
        {"", "OPTIONS", "/api/me", true},
        {"", "PUT", "/api/me", true},
        {"", "DELETE", "/api/me", true},
        {"", "POST", "/api/auth/login", true},
        {"/v1/", "POST", "/api/auth/login", true},
        {"", "POST", "/api/auth/logout", false},
        {"", "POST", "/api/auth/login/extra", false},
        {"", "PATCH", "/api/me", false},
    };
    for (const Case& c : cases) {
        auto api = apiAt(c.basePath);
        EXPECT_EQ(api->_isRetryable(c.method, api->_uri(c.path, std::nullopt)), c.retryable)
            << c.method.toStdString() << " " << c.path.toStdString();
    }
    auto v1 = apiAt(QStringLiteral("/v1/"));
    // This address becomes /v1/v2/api/auth/login. It ends like the sign-in but is not the base
    // path followed directly by it, so comparing only the end of the path would wrongly allow a
    // resend.
    EXPECT_FALSE(v1->_isRetryable("POST", v1->_uri(QStringLiteral("/v2/api/auth/login"), std::nullopt)));
}

// The test before this one asks the rule directly; here real timeouts show that the sending code
// obeys it.
TEST_F(ControlApiTest, TheResendRuleReachesTheTransport) {
    struct Case {
        QByteArray method;
        QString path;
        bool resent;
    };
    const std::vector<Case> cases = {
        {"GET", "/api/me", true},          {"DELETE", "/api/me/sessions/2", true},
        {"POST", "/api/auth/login", true}, {"POST", "/api/auth/signup", false},
        {"PATCH", "/api/me", false},
    };
    for (const Case& c : cases) {
        // The number of requests is checked per case, and a case without a resend leaves its
        // second answer unused, so no peer is shared.
        HttpPeer casePeer;
        ControlApi::Options options;
        options.client = &http;
        // The limit of 200 ms lies far below the 2000 ms of the first answer, so the first attempt
        // reliably times out.
        options.timeout = std::chrono::milliseconds(200);
        ControlApi api(QUrl(casePeer.url()), options);
        // The first attempt runs out of time; a second one is answered at once.
        casePeer.then(HttpPeer::slow(std::chrono::milliseconds(2000), HttpPeer::json(Json::object())));
        casePeer.then(HttpPeer::json(Json{{"user", 1}}));
        RequestOptions request;
        if (c.method != "GET" && c.method != "DELETE")
            request.body = Json::object();
        auto call = api.send(c.method, c.path, request);
        if (c.resent) {
            EXPECT_EQ(runTask(std::move(call)), (Json{{"user", 1}})) << c.method.toStdString();
        } else {
            const ApiException error = refusal(std::move(call));
            EXPECT_EQ(error.code(), "timeout") << c.method.toStdString();
            EXPECT_EQ(error.status(), 0);
        }
        // A caller who sees a timeout cannot tell how often the request was sent. The peer's count
        // can: one for a signup, which might otherwise be carried out twice.
        EXPECT_EQ(casePeer.seen().size(), c.resent ? 2u : 1u)
            << c.method.toStdString() << " " << c.path.toStdString();
    }
}

TEST_F(ControlApiTest, RedirectsNeverCarryTheTokenElsewhere) {
    // A second peer has an address of its own, so a redirect to it leaves the host the token was
    // meant for.
    HttpPeer elsewhere;
    elsewhere.otherwise(HttpPeer::json(Json{{"moved", true}}));
    auto api = signedInApi();
    peer.then(redirectTo(elsewhere.url().toUtf8() + "/api/region"));
    // With a token on the request, the foreign redirect is not followed and the call fails with
    // status 0. The empty record of the other peer proves that it was not even asked without the
    // token.
    EXPECT_EQ(refusal(api->send("GET", QStringLiteral("/api/me"))).status(), 0);
    EXPECT_TRUE(elsewhere.seen().empty());

    // Without a token the redirect is followed. (Qt follows it itself and now and then sends the first
    // request twice or hands back an empty body, so only where it went and what it carried are checked.)
    peer.then(redirectTo(elsewhere.url().toUtf8() + "/api/region"));
    runTask(api->getSignedOut(QStringLiteral("/api/region")));
    ASSERT_FALSE(elsewhere.seen().empty());
    // Every recorded request is checked, not just the last, because there may be more than one.
    for (const HttpPeer::Seen& seen : elsewhere.seen()) {
        EXPECT_EQ(seen.target, "/api/region");
        EXPECT_FALSE(seen.hasHeader("authorization"));
    }
}

TEST_F(ControlApiTest, AtMostFiveRedirectsAreFollowed) {
    // This script answers each request from its path, so nothing has to be queued and a chain may
    // be of any length.
    peer.otherwise(hops());
    auto api = signedInApi();
    // Signed-out and signed-in requests are both run, so that the limit is shown to be the same
    // with and without a token.
    for (const bool signedIn : {false, true}) {
        RequestOptions options;
        options.signedIn = signedIn;
        // The peer's record grows over both rounds and both chains, so requests are counted as a
        // difference from this point.
        const std::size_t before = peer.seen().size();
        EXPECT_EQ(runTask(api->send("GET", QStringLiteral("/hop/5"), options)), (Json{{"arrived", true}}))
            << "signed in: " << signedIn;
        // The six hops, each asked once.
        EXPECT_EQ(peer.seen().size() - before, 6u) << "signed in: " << signedIn;
        EXPECT_EQ(peer.seen().back().target, "/hop/0") << "signed in: " << signedIn;
        // On the same host the token stays with the request down to the last hop, unlike a
        // redirect to another host.
        EXPECT_EQ(peer.seen().back().hasHeader("authorization"), signedIn);

        const std::size_t sixHops = peer.seen().size();
        // Starting at /hop/6 takes six redirects, one more than allowed. The call then fails with
        // status 0; the 302 itself is not handed to the caller.
        EXPECT_EQ(refusal(api->send("GET", QStringLiteral("/hop/6"), options)).status(), 0)
            << "signed in: " << signedIn;
        // Five redirects followed, the sixth never: /hop/6 to /hop/1, each once.
        ASSERT_EQ(peer.seen().size() - sixHops, 6u) << "signed in: " << signedIn;
        EXPECT_EQ(peer.seen().at(sixHops).target, "/hop/6") << "signed in: " << signedIn;
        EXPECT_EQ(peer.seen().back().target, "/hop/1") << "signed in: " << signedIn;
    }
}

TEST_F(ControlApiTest, BadAnswersEndCleanly) {
    auto api = apiAt(QString());
    // 100,000 nested brackets are valid JSON, but a parser that calls itself for each level could
    // run out of stack. The reader must give up on such depth and treat the answer as unreadable.
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');

    // The peer answers 200, yet a body of 20 MiB is refused by the client itself, hence status 0
    // and its own error code. A POST to this path is not resent, so one queued answer is enough.
    peer.then(HttpPeer::raw(QByteArray(20 * 1024 * 1024, 'a'), 200, "application/json"));
    const ApiException huge = refusal(api->send("POST", QStringLiteral("/api/things")));
    EXPECT_EQ(huge.status(), 0);
    EXPECT_EQ(huge.code(), "client_error");

    peer.then(HttpPeer::raw(deep, 200, "application/json"));
    EXPECT_EQ(runTask(api->send("GET", QStringLiteral("/api/me"))), Json::object());

    // These braces are never closed, so the error body is both too deep and incomplete. The status
    // has to survive that: the code falls back to http_500 and the details stay empty.
    const QByteArray deepError = "{\"error\":" + QByteArray(100'000, '{');
    peer.then(HttpPeer::raw(deepError, 500, "application/json"));
    const ApiException refused = refusal(api->send("GET", QStringLiteral("/api/me")));
    EXPECT_EQ(refused.code(), "http_500");
    EXPECT_EQ(refused.details(), Json::object());

    // Audio answers are read by stricter rules than those of send, so the depth is tried on that
    // path as well.
    peer.then(HttpPeer::raw(deep, 200, "application/json"));
    EXPECT_EQ(runTask(api->postAudio(QStringLiteral("/api/voice"), "rec", {})), Json::object());
}

TEST_F(ControlApiTest, MadeClientsCarryTheirOwnTokenAndNoRenewal) {
    ControlApi::Options options;
    platform::ManualClock clock;
    options.app = QStringLiteral("business");
    options.language = [] { return QStringLiteral("fa"); };
    options.clock = &clock;
    auto from = signedInApi(options);
    // The new client takes the address, app, language, HTTP client and clock from the given one,
    // but none of its hooks. The fixed token takes the place of the token source.
    const std::unique_ptr<ControlApi> made = makeControlApi(*from, QStringLiteral("device-token"));
    EXPECT_EQ(made->baseUri(), from->baseUri());
    EXPECT_EQ(made->app(), "business");
    EXPECT_EQ(&made->client(), &http);
    EXPECT_EQ(&made->clock(), &clock);
    EXPECT_EQ(made->appField(), (Json{{"app", "business"}}));
    EXPECT_FALSE(made->renewal);
    EXPECT_FALSE(made->stepUp);
    EXPECT_FALSE(made->onWalletBlocked);

    // With no renewal set, a 401 stands after one request, so a single answer is queued.
    peer.then(HttpPeer::json(Json::object(), 401));
    EXPECT_EQ(refusal(made->send("GET", QStringLiteral("/api/me"))).status(), 401);
    EXPECT_EQ(peer.seen().back().header("authorization"), "Bearer device-token");
    EXPECT_EQ(peer.seen().back().header("accept-language"), "fa");
    // Both counters belong to the original client's hooks; zero shows that the made client never
    // went back to them.
    EXPECT_EQ(renewals, 0);
    EXPECT_EQ(tokensGiven, 0);

    // A client without an app gives an empty object, not an app member with an empty value.
    EXPECT_EQ(apiAt(QString())->appField(), Json::object());
}

TEST_F(ControlApiTest, SignedOutReadsFeedTheRegionCapabilities) {
    // The capabilities are static and shared by the whole test program. They are cleared here so
    // that an earlier load cannot satisfy the check, and again below so that this region's
    // services do not reach other tests.
    ServerCapabilities::resetForTesting();
    auto api = signedInApi();
    peer.then(HttpPeer::json(Json{{"code", "ir"}, {"services", Json::array({"stripe"})}}));
    // load is given only a function from a path to an answer. The lambda borrows the client, which
    // is valid because runTask finishes before the client goes out of scope.
    runTask(ServerCapabilities::load([&api](QString path) { return api->getSignedOut(path); }));
    EXPECT_TRUE(ServerCapabilities::has(ServerRegion::ir, RegionService::stripe));
    ServerCapabilities::resetForTesting();
    const HttpPeer::Seen& seen = peer.seen().back();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.target, "/api/region");
    EXPECT_FALSE(seen.hasHeader("authorization"));

    // The client has working token and renewal hooks, so the zero counts below show that a
    // signed-out read uses neither, not even after a 401.
    peer.then(HttpPeer::json(Json::object(), 401));
    EXPECT_EQ(refusal(api->getSignedOut(QStringLiteral("/api/region"))).status(), 401);
    EXPECT_EQ(renewals, 0);
    EXPECT_EQ(tokensGiven, 0);
}

TEST_F(ControlApiTest, EventStreamsReturnAtTheHeadWithTheirOwnHeadersAndNoBody) {
    std::vector<ApiDiagnostic> diagnostics;
    // The sink is global and the one set here writes to a local vector, so the earlier sink is put
    // back at the end, before the vector is gone.
    const DiagnosticSink previous = setDiagnosticSink(
        [&diagnostics](const ApiDiagnostic& diagnostic) { diagnostics.push_back(diagnostic); });
    ControlApi::Options options;
    options.language = [] { return QStringLiteral("fa"); };
    auto api = signedInApi(std::move(options));

    // A body that never ends: only the head can be waited for.
    peer.then(HttpPeer::endless("data: {\"n\":1}\n\n", std::chrono::milliseconds(20)));
    std::unique_ptr<platform::http::ClientStream> stream =
        runTask(api->streamEvents("POST", QStringLiteral("/api/t/biz/voice/preview")));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->status(), 200);
    const auto first = runTask(readApiStream(stream->nextEvent()));
    ASSERT_TRUE(first);
    // The event arrives without its "data: " prefix and the blank line that closes it.
    EXPECT_EQ(first->data, "{\"n\":1}");
    // Dropping the stream gives up the endless answer; no further reading is needed to end it.
    stream.reset();
    const HttpPeer::Seen& seen = peer.seen().back();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/api/t/biz/voice/preview");
    const Headers expected = {{"x-brenvik-terms", "2026-10-26"},
                              {"accept-language", "fa"},
                              {"accept", "text/event-stream"},
                              {"authorization", "Bearer token-1"}};
    EXPECT_EQ(ownHeaders(seen), expected);
    // A POST without a body is sent as such, which is why the expected headers hold no content
    // type.
    EXPECT_TRUE(seen.body.isEmpty());

    // Without a token there is no bearer at all.
    api->tokenSource = [] { return yieldToken(std::nullopt); };
    // The answer's type is not checked against the accepted one: a WAV file is handed over as a
    // stream in the same way.
    peer.then(HttpPeer::raw("RIFF", 200, "audio/wav"));
    stream = runTask(api->streamEvents("GET", QStringLiteral("/api/voice-catalog/leo/sample")));
    ASSERT_TRUE(stream);
    EXPECT_FALSE(peer.seen().back().hasHeader("authorization"));
    EXPECT_EQ(peer.seen().back().target, "/api/voice-catalog/leo/sample");
    // Neither opening a stream nor dropping one halfway is reported as a failure.
    EXPECT_TRUE(diagnostics.empty());
    setDiagnosticSink(previous);
}

TEST_F(ControlApiTest, EventStreamRefusalsRenewOnceAndReadTheCloudsError) {
    auto api = signedInApi();
    const QString path = QStringLiteral("/api/voice-catalog/leo/sample");

    // A 401 renews and repeats with a fresh copy; a second 401 stands.
    peer.then(HttpPeer::json(Json::object(), 401));
    peer.then(
        HttpPeer::json(Json{{"error", {{"code", "token_expired"}, {"message", "Sign in again."}}}}, 401));
    // The error the caller gets is the second one. The first 401 had an empty body and would have
    // given the code http_401.
    const ApiException twice = refusal(api->streamEvents("GET", path));
    EXPECT_EQ(twice.status(), 401);
    EXPECT_EQ(twice.code(), "token_expired");
    EXPECT_EQ(twice.message(), "Sign in again.");
    EXPECT_EQ(renewals, 1);
    ASSERT_EQ(peer.seen().size(), 2u);
    EXPECT_EQ(peer.seen()[1].header("authorization"), "Bearer token-2");

    // A renewal that finds no new token: the first refusal stands, nothing is repeated.
    renewalAnswer = false;
    peer.then(HttpPeer::json(Json::object(), 401));
    // The code is built from the status because this refusal's body holds no error object.
    EXPECT_EQ(refusal(api->streamEvents("GET", path)).code(), "http_401");
    EXPECT_EQ(renewals, 2);
    // Two requests from the renewed call and one from this, which was not repeated.
    EXPECT_EQ(peer.seen().size(), 3u);
    // Without retry no renewal is tried.
    renewalAnswer = true;
    peer.then(HttpPeer::json(Json::object(), 401));
    EXPECT_EQ(refusal(api->streamEvents("GET", path, false)).status(), 401);
    EXPECT_EQ(renewals, 2);

    struct Case {
        const char* name;
        HttpPeer::Script answer;
        int status;
        QString code;
        QString message;
        Json details;
    };
    const Json unknown = {{"code", "voice_unknown"}, {"message", "No such voice."}, {"voice", "zz"}};
    // Refusals of a stream follow the same fallbacks as those of send. In the last case the bytes
    // c3 a9 are é in UTF-8 and would be two characters in Latin-1; the expected é shows that the
    // error is read as UTF-8 whatever charset is named, whereas send follows the charset of a
    // successful answer.
    const std::vector<Case> cases = {
        {"the cloud's error", HttpPeer::json(Json{{"error", unknown}}, 404), 404, "voice_unknown",
         "No such voice.", unknown},
        {"an error that is not an object", HttpPeer::json(Json{{"error", "nope"}}, 409), 409, "http_409",
         "Something went wrong (409). Please try again.", Json::object()},
        {"members of the wrong type", HttpPeer::json(Json{{"error", {{"code", 7}}}}, 422), 422, "http_422",
         "Something went wrong (422). Please try again.", Json{{"code", 7}}},
        {"a page that is not JSON", HttpPeer::raw("<h1>Bad gateway</h1>", 502, "text/html"), 502, "http_502",
         "Something went wrong (502). Please try again.", Json::object()},
        {"JSON under a charset it is not in",
         HttpPeer::raw("{\"error\":{\"code\":\"x\",\"message\":\"\xc3\xa9\"}}", 400,
                       "application/json; charset=latin1"),
         400, "x", QStringLiteral("\u00e9"), Json{{"code", "x"}, {"message", "\u00e9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.then(c.answer);
        const ApiException error = refusal(api->streamEvents("GET", path));
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(error.details(), c.details);
    }
    // Refusals other than 401 never ask for a step-up or renew.
    peer.then(HttpPeer::json(stepUpDemand(), 403));
    // The step-up hook is set and would say yes, so the empty list of challenges shows that it was
    // not asked.
    EXPECT_EQ(refusal(api->streamEvents("GET", path)).code(), "stepup_required");
    EXPECT_TRUE(challenges.empty());
    EXPECT_EQ(renewals, 2);
}

// Plays the part of a read from a stream: it gives 7, or throws the failure it was handed. As a
// coroutine it throws when awaited, which is where readApiStream has to catch it.
QCoro::Task<int> readThat(std::exception_ptr failure) {
    if (failure)
        std::rethrow_exception(failure);
    co_return 7;
}

TEST(ApiStreamReads, FailuresWhileTheBodyStreamsBecomeApiErrors) {
    std::vector<ApiDiagnostic> diagnostics;
    const DiagnosticSink previous = setDiagnosticSink(
        [&diagnostics](const ApiDiagnostic& diagnostic) { diagnostics.push_back(diagnostic); });

    // A read that succeeds passes its value through unchanged and, as the count of two further
    // down confirms, leaves no diagnostic.
    EXPECT_EQ(runTask(readApiStream(readThat(nullptr))), 7);

    const auto closed = std::make_exception_ptr(platform::http::ClientError(
        QStringLiteral("The server stopped sending."), platform::http::ClientFailure::closed));
    const ApiException broken = refusal(readApiStream(readThat(closed)));
    EXPECT_EQ(broken.status(), 0);
    EXPECT_EQ(broken.code(), "connection");
    // The error is built by hand, so the test does not wait; the 60 seconds are only a value it
    // carries.
    const auto idle = std::make_exception_ptr(platform::TimeoutError(QString(), std::chrono::seconds(60)));
    EXPECT_EQ(refusal(readApiStream(readThat(idle))).code(), "timeout");
    // Each converted failure leaves one diagnostic, in the order they happened, and its kind
    // equals the code of the ApiException the caller received.
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_EQ(diagnostics[0].attempt, 1);
    EXPECT_EQ(diagnostics[0].kind, "connection");
    EXPECT_EQ(diagnostics[1].kind, "timeout");

    // The reader's own cancel is no failure of the cloud's.
    EXPECT_THROW(runTask(readApiStream(readThat(std::make_exception_ptr(platform::CancelledError())))),
                 platform::CancelledError);
    // Still two: a cancellation keeps its own type on the way through and is not reported.
    EXPECT_EQ(diagnostics.size(), 2u);
    setDiagnosticSink(previous);
}

} // namespace
