/*
 * Checks how sign-in tokens are parsed, renewed, shared, stored and dropped, by driving a real
 * Auth and ControlApi against a scripted HTTP server on loopback. The fixture gives the keeper a
 * manual clock, timers that run when the test fires them, an in-memory secure store and a
 * preferences file in a temporary directory. A typical test signs in without the network, moves
 * the clock, lets a renewal run, then compares the keeper's tokens with the requests the server
 * recorded and with what was stored. Loops over cases mostly share one fixture, so counts and
 * token numbers are taken relative to earlier rounds.
 */
#include "brenvik_app/src/cloud/auth.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/device_sign_in.h"
#include "platform/async/clock.h"
#include "platform/async/wakeup.h"
#include "platform/http/response.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

using namespace brenvik;
using namespace std::chrono_literals;
using platform::testing::CategoryMessages;
using platform::testing::HttpPeer;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

// The cloud's token routes as the client meets them: refresh tokens are single-use and rotated, every
// exchange hands out "access-<n>" and "refresh-<n>". Tests script refusals and failures in front of that.
class TokenCloud {
public:
    // Records requests and answers them. An answer queued with then() is used ahead of route(), so
    // such a request does not touch the token bookkeeping below.
    HttpPeer peer;
    // Refresh tokens the cloud still accepts. One leaves the set when it is exchanged, and its
    // successor enters.
    QSet<QString> valid;
    // Seconds reported as expiresIn with new tokens. With the keeper's 60 s margin, 900 means a
    // renewal 840 s after the exchange.
    qint64 lifetime = 900;
    // Statuses the next refresh requests get instead of tokens.
    std::deque<int> failures;
    // Run when the next refresh request arrives, before it is answered.
    std::function<QCoro::Task<void>()> beforeRefresh;
    // Refresh requests wait for peer.release().
    bool holdRefresh = false;
    // Successful exchanges so far, which is also the number in the newest token names. Tests
    // running several rounds build the expected "access-<n>" from it.
    int issued = 0;

    TokenCloud() {
        // The handler captures this, so the object has to stay at its address for as long as the
        // peer can answer.
        peer.otherwise([this](platform::http::Request request) { return route(std::move(request)); });
    }

    QString url() const { return peer.url(); }

    // Compares the target as sent, percent-encoding included, so a credential id with a space must
    // be looked up as "credential%207".
    std::vector<HttpPeer::Seen> requestsTo(const QByteArray& target) const {
        std::vector<HttpPeer::Seen> found;
        for (const HttpPeer::Seen& seen : peer.seen()) {
            if (seen.target == target)
                found.push_back(seen);
        }
        return found;
    }
    // The refresh tokens presented, in order.
    QStringList refreshed() const {
        // A request without a refreshToken field appears as "?", so a malformed request shows up
        // in the list and still counts.
        QStringList tokens;
        for (const HttpPeer::Seen& seen : requestsTo("/api/auth/refresh"))
            tokens << platform::toQString(seen.json().value("refreshToken", std::string("?")));
        return tokens;
    }

private:
    // Answers one request. For a refresh the order matters: a hold comes first, then the hook,
    // then scripted failures, and last the check of the token itself.
    QCoro::Task<platform::http::Response> route(platform::http::Request request) {
        using platform::http::Response;
        const QString path = request.path();
        if (request.method() == "POST" && path == "/api/auth/refresh") {
            // A held request returns from here and does not reach valid.remove, so its refresh
            // token remains usable for a later attempt.
            if (holdRefresh) {
                HttpPeer::Script held = peer.hold();
                Response answer = co_await held(std::move(request));
                co_return answer;
            }
            // The hook is taken out before it runs because it may itself cause a refresh, which
            // enters route() again. Left in place, it would start itself over and over. The local
            // also keeps the callable alive during the co_await.
            if (auto hook = std::exchange(beforeRefresh, {})) {
                auto running = hook();
                co_await std::move(running);
            }
            // A scripted failure leaves the presented token in valid. After failures = {503}, the
            // same "t-refresh" can therefore be sent again and accepted.
            if (!failures.empty()) {
                const int status = failures.front();
                failures.pop_front();
                co_return Response::json(Json{{"error",
                                               {{"code", status == 503 ? "unavailable" : "invalid_refresh"},
                                                {"message", "Refused by the test cloud."}}}},
                                         status);
            }
            const auto body = platform::parseJson(request.body());
            const QString token = body ? platform::toQString(body->value("refreshToken", std::string())) : "";
            // Removing and testing in one step makes tokens single-use: the first "t-refresh" is
            // exchanged, a second one finds nothing to remove and gets 401.
            if (!valid.remove(token))
                co_return Response::json(
                    Json{{"error", {{"code", "invalid_refresh"}, {"message", "Please sign in again."}}}},
                    401);
            // Counted up before the names are built, so the first pair is "access-1" and
            // "refresh-1", and issued names the latest pair afterwards.
            ++issued;
            const QString next = QStringLiteral("refresh-%1").arg(issued);
            valid.insert(next);
            co_return Response::json(
                Json{{"accessToken", platform::toStdString(QStringLiteral("access-%1").arg(issued))},
                     {"refreshToken", platform::toStdString(next)},
                     {"expiresIn", lifetime}});
        }
        // This route and the next two answer without looking at the Authorization header. Tests
        // that care about it read the header from the recorded request.
        if (request.method() == "POST" && path == "/api/auth/logout")
            co_return Response::empty(204);
        if (request.method() == "DELETE" && path.startsWith("/api/auth/device-credential/"))
            co_return Response::empty(204);
        if (request.method() == "GET" && path == "/api/me")
            co_return Response::json(Json{{"id", "acc1"}});
        co_return Response::json(Json{{"error", {{"code", "not_found"}, {"message", "No such route."}}}},
                                 404);
    }
};

// Keeps the address of the clock, so the clock must outlive every ControlApi built from these
// options.
ControlApi::Options keeperApiOptions(const platform::Clock& clock) {
    ControlApi::Options options;
    options.clock = &clock;
    // Loopback answers come in milliseconds; a hung answer should not hold a test for half a minute.
    options.timeout = 10s;
    return options;
}

Account savedPerson(const QString& id) {
    Account person;
    person.id = id;
    person.email = id + "@example.com";
    person.name = "Person " + id;
    return person;
}

// Waits for a wakeup that the test gives (or never gives) later.
QCoro::Task<void> waitForWake(platform::Wakeup* wakeup) {
    co_await wakeup->wait();
}

// A coroutine function with a pointer parameter rather than a capturing coroutine lambda:
// parameters live in the coroutine frame, while captures would die with the lambda object. The
// keeper must outlive the task.
QCoro::Task<void> renewKeeper(Auth* keeper) {
    co_await keeper->renew();
}

// Takes the token by value, so the coroutine frame owns it and nothing can dangle if the task is
// awaited later.
QCoro::Task<std::optional<QString>> heldTokenOnly(QString token) {
    co_return token;
}

QCoro::Task<bool> renewedAnyway() {
    co_return true;
}

QCoro::Task<void> unregisterFailsAtOnce() {
    // The co_return after the throw is unreachable, yet it makes this function a coroutine.
    // Without it the exception would leave the call itself instead of being kept in the task and
    // thrown at the co_await.
    throw platform::UserError(QStringLiteral("Push is not set up."));
    co_return;
}

// Member order matters: the path needs the directory, the timers need the clock, the api needs the
// cloud's address, and auth refers to most of the others. Being last, auth is built last and
// destroyed first.
class AuthTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString prefsPath = dir.path() + "/prefs.json";
    Prefs prefs{KeyValueStore::open(prefsPath)};
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    // Stands still until a test moves it, which lets expiry times be compared for equality down to
    // the millisecond.
    platform::ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0)).toMSecsSinceEpoch()};
    platform::ClockTimers timers{clock};
    TokenCloud cloud;
    ControlApi api{QUrl(cloud.url()), keeperApiOptions(clock)};
    std::unique_ptr<Auth> auth = std::make_unique<Auth>(api, prefs, secrets, clock, timers);

    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(clock.nowMs()); }

    // Tokens the cloud accepts once.
    Tokens issue(const QString& name, qint64 secondsLeft) {
        // Registers only the refresh token. The access token needs no entry because the routes do
        // not check it.
        cloud.valid.insert(name + "-refresh");
        return Tokens{name + "-access", name + "-refresh", now().addSecs(secondsLeft)};
    }

    void signIn(const QString& name, qint64 secondsLeft = 900) {
        // Hands the tokens straight to the keeper, so no request is recorded. The refresh token is
        // known to the cloud, and the first later renewal will succeed unless a test scripts
        // otherwise.
        runTask(auth->setTokens(issue(name, secondsLeft)));
    }

    // Lets the renewal that a timer started run to its end (renew joins the one under way).
    bool finishRenewal() {
        // Without this check the helper would prove little: if the timer had not fired, renew()
        // below would simply start a renewal of its own and succeed.
        EXPECT_FALSE(auth->renewalScheduled()) << "no renewal was started";
        return runTask(auth->renew());
    }

    void advance(std::chrono::milliseconds by) {
        // The clock moves first, since fireDue() runs what is due at the current time. Calling
        // clock.advance() alone leaves due timers waiting, which some tests use to rule the timer
        // out.
        clock.advance(by);
        timers.fireDue();
    }

    // Everything of the sign-in in the plain preferences store, read afresh from its file.
    QString prefsFileText() const {
        QFile file(prefsPath);
        // A file that cannot be opened reads as empty text.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace

// A missing or null lifetime counts as 900 s, while an explicit 0 is accepted and gives tokens
// that expire at once. Fractions are cut, not rounded: 120.9 becomes 120.
TEST(TokensFromJson, ReadsTokensAndCutsTheLifetimeToWholeSeconds) {
    const platform::ManualClock clock;
    // The expected times come from the same clock that fromJson reads, so the time it starts at
    // does not matter.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
    struct Case {
        const char* name;
        Json answer;
        qint64 seconds;
    };
    const Case cases[] = {
        {"whole seconds", Json::parse(R"({"accessToken":"a","refreshToken":"r","expiresIn":120})"), 120},
        {"fraction cut", Json::parse(R"({"accessToken":"a","refreshToken":"r","expiresIn":120.9})"), 120},
        {"absent", Json::parse(R"({"accessToken":"a","refreshToken":"r"})"), 900},
        {"null", Json::parse(R"({"accessToken":"a","refreshToken":"r","expiresIn":null})"), 900},
        {"zero", Json::parse(R"({"accessToken":"a","refreshToken":"r","expiresIn":0})"), 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const Tokens tokens = Tokens::fromJson(item.answer, clock);
        EXPECT_EQ(tokens.accessToken, "a");
        EXPECT_EQ(tokens.refreshToken, "r");
        EXPECT_EQ(tokens.expiresAt, now.addSecs(item.seconds));
    }
}

TEST(TokensFromJson, RefusesMissingTokensAndAbsurdLifetimes) {
    const platform::ManualClock clock;
    const QString noAccess = "The sign-in answer from Brenvik has no access token. Please try again.";
    const QString noRefresh = "The sign-in answer from Brenvik has no refresh token. Please try again.";
    const QString badLifetime =
        "The sign-in answer from Brenvik has an unusable token lifetime. Please try again.";
    struct Case {
        const char* body;
        QString message;
    };
    // The two huge values guard the conversion to an integer: 1e300 fits no integer type, and
    // 18446744073709551615 would turn into -1 as a qint64. 316224001 is one second more than 3660
    // days, while the 3650 days accepted at the end of the test are 315360000 s.
    const Case cases[] = {
        {R"({"refreshToken":"r"})", noAccess},
        {R"({"accessToken":5,"refreshToken":"r"})", noAccess},
        {R"({"accessToken":"","refreshToken":"r"})", noAccess},
        {R"({"accessToken":"a"})", noRefresh},
        {R"({"accessToken":"a","refreshToken":null})", noRefresh},
        {R"({"accessToken":"a","refreshToken":["r"]})", noRefresh},
        {R"({"accessToken":"a","refreshToken":"r","expiresIn":-1})", badLifetime},
        {R"({"accessToken":"a","refreshToken":"r","expiresIn":-0.5})", badLifetime},
        {R"({"accessToken":"a","refreshToken":"r","expiresIn":"900"})", badLifetime},
        {R"({"accessToken":"a","refreshToken":"r","expiresIn":true})", badLifetime},
        {R"({"accessToken":"a","refreshToken":"r","expiresIn":{}})", badLifetime},
        {R"({"accessToken":"a","refreshToken":"r","expiresIn":316224001})", badLifetime},
        {R"({"accessToken":"a","refreshToken":"r","expiresIn":1e300})", badLifetime},
        {R"({"accessToken":"a","refreshToken":"r","expiresIn":18446744073709551615})", badLifetime},
        {R"(["a","r"])", "The sign-in answer from Brenvik could not be read. Please try again."},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.body);
        // Only a UserError is caught, so any other exception type escapes and fails the test.
        try {
            Tokens::fromJson(Json::parse(item.body), clock);
            ADD_FAILURE() << "accepted";
        } catch (const platform::UserError& error) {
            EXPECT_EQ(error.message(), item.message);
        }
    }
    // Ten years is still a lifetime.
    EXPECT_NO_THROW(Tokens::fromJson(
        Json::parse(R"({"accessToken":"a","refreshToken":"r","expiresIn":315360000})"), clock));
}

// The wait is the remaining lifetime minus 60 s, but not below zero: 900 gives 840 s, 61 gives 1
// s, and 60, 30 and -10 give no wait.
TEST_F(AuthTest, RenewsSixtySecondsBeforeExpiryOrAtOnceWhenThatHasPassed) {
    struct Case {
        const char* name;
        qint64 secondsLeft;
        std::chrono::milliseconds renewAfter;
    };
    const Case cases[] = {
        {"900 s to live", 900, 840s}, {"61 s to live", 61, 1s},      {"60 s to live", 60, 0ms},
        {"30 s to live", 30, 0ms},    {"already expired", -10, 0ms},
    };
    int round = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString name = QStringLiteral("t%1").arg(++round);
        signIn(name, item.secondsLeft);
        // Earlier rounds have already sent refreshes, so only the growth from here on counts.
        const qsizetype before = cloud.refreshed().size();
        if (item.renewAfter > 0ms) {
            // Stops one millisecond short, for instance at 839.999 s, to show that the timer does
            // not fire early. The last millisecond is added below without firing, so that one
            // fireDue() serves the cases with and without a wait.
            advance(item.renewAfter - 1ms);
            EXPECT_TRUE(auth->renewalScheduled());
            EXPECT_EQ(auth->tokens()->accessToken, name + "-access");
            clock.advance(1ms);
        }
        timers.fireDue();
        EXPECT_TRUE(finishRenewal());
        ASSERT_EQ(cloud.refreshed().size(), before + 1);
        EXPECT_EQ(cloud.refreshed().last(), name + "-refresh");
        EXPECT_EQ(auth->tokens()->accessToken, QStringLiteral("access-%1").arg(cloud.issued));
        // The new tokens live 900 s from now and are renewed in their turn.
        EXPECT_EQ(auth->tokens()->expiresAt, now().addSecs(900));
        EXPECT_TRUE(auth->renewalScheduled());
        // Rotation has made the old refresh token worthless, so the secure store must hold the new
        // one as soon as the renewal has ended.
        EXPECT_EQ(secrets->items.value("brenvik.refresh"), auth->tokens()->refreshToken);
    }
}

// A 503 says nothing about the sign-in itself, so the keeper holds on to its tokens. The first
// attempt comes at 840 s and the retry at 860 s, still 40 s before expiry.
TEST_F(AuthTest, TransientFailureKeepsTheTokensAndRetriesAfterTwentySeconds) {
    signIn("t");
    cloud.failures = {503};
    advance(840s);
    EXPECT_FALSE(finishRenewal());
    EXPECT_EQ(auth->tokens()->accessToken, "t-access");
    EXPECT_FALSE(auth->endedMessage());
    EXPECT_TRUE(auth->renewalScheduled());

    // One millisecond before the retry the count is still 1, so no second request has gone out
    // early.
    advance(20s - 1ms);
    EXPECT_TRUE(auth->renewalScheduled());
    EXPECT_EQ(cloud.refreshed().size(), 1);
    advance(1ms);
    EXPECT_TRUE(finishRenewal());
    // The same token twice is right here: the scripted 503 did not spend it.
    EXPECT_EQ(cloud.refreshed(), QStringList({"t-refresh", "t-refresh"}));
    EXPECT_EQ(auth->tokens()->accessToken, "access-1");
}

TEST_F(AuthTest, RenewalWithoutAnAnswerRetriesLikeAServerError) {
    ControlApi::Options quick = keeperApiOptions(clock);
    quick.timeout = 500ms;
    ControlApi impatient(QUrl(cloud.url()), quick);
    // The keeper is rebuilt on the impatient api, because the fixture's own api waits 10 s before
    // giving up.
    auth = std::make_unique<Auth>(impatient, prefs, secrets, clock, timers);
    signIn("t");
    cloud.holdRefresh = true;
    advance(840s);
    // The client's own time-out ends the attempt; a POST is not sent again.
    EXPECT_FALSE(finishRenewal());
    EXPECT_EQ(cloud.refreshed().size(), 1);
    EXPECT_EQ(auth->tokens()->accessToken, "t-access");
    EXPECT_TRUE(auth->renewalScheduled());
    // The held request did not spend "t-refresh", so the retry can present it again and receives
    // pair 1.
    cloud.holdRefresh = false;
    advance(20s);
    EXPECT_TRUE(finishRenewal());
    EXPECT_EQ(auth->tokens()->accessToken, "access-1");
    // The fixture's keeper would outlive the local api it refers to, so it has to go before this
    // scope ends.
    auth.reset();
}

// At 875 s the token has 25 s left, which is under the 30 s limit, so a request may not use it as
// it is. The first one starts the renewal and the others must join it, since a second refresh with
// the same single-use token would be refused.
TEST_F(AuthTest, TenRequestsInTheLastThirtySecondsShareOneRefresh) {
    signIn("t");
    // The 840 s timer is due but has not fired: only the requests themselves renew here.
    clock.advance(875s);
    std::vector<QCoro::Task<Json>> requests;
    // All ten are started before one is awaited. Awaited one by one, the later nine would just
    // find the fresh token and sharing would go untested.
    for (int i = 0; i < 10; ++i)
        requests.push_back(api.send("GET", "/api/me"));
    for (QCoro::Task<Json>& request : requests)
        EXPECT_EQ(runTask(std::move(request)).value("id", std::string()), "acc1");

    EXPECT_EQ(cloud.refreshed(), QStringList({"t-refresh"}));
    const auto calls = cloud.requestsTo("/api/me");
    ASSERT_EQ(calls.size(), 10u);
    for (const HttpPeer::Seen& call : calls)
        EXPECT_EQ(call.header("authorization"), "Bearer access-1");
}

// The limit itself still counts as fresh: with exactly 30 s left the token is handed out as it is,
// with 29.999 s it is renewed first.
TEST_F(AuthTest, FreshAccessTokenRenewsFirstOnlyInTheLastThirtySeconds) {
    // Signed out, the call gives no token and does not throw.
    EXPECT_FALSE(runTask(auth->freshAccessToken()));
    struct Case {
        const char* name;
        std::chrono::milliseconds left;
        bool renewed;
    };
    const Case cases[] = {
        {"31 s left", 31s, false},
        {"exactly 30 s left", 30s, false},
        {"29.999 s left", 29999ms, true},
    };
    int round = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString name = QStringLiteral("f%1").arg(++round);
        signIn(name, 900);
        // For 31 s left this moves 869 s ahead. The 840 s timer is overdue by then but not fired,
        // so a renewal can only come from freshAccessToken().
        clock.advance(900s - item.left);
        const qsizetype before = cloud.refreshed().size();
        const std::optional<QString> token = runTask(auth->freshAccessToken());
        EXPECT_EQ(token, item.renewed ? QStringLiteral("access-%1").arg(cloud.issued) : name + "-access");
        EXPECT_EQ(cloud.refreshed().size(), before + (item.renewed ? 1 : 0));
    }
}

// Two keepers stand for two running instances. They share the secure store and the preferences
// path, while each has its own Prefs, ControlApi and tokens in memory.
TEST_F(AuthTest, SecondInstanceAdoptsTheTokensTheFirstRotated) {
    Prefs otherPrefs(KeyValueStore::open(prefsPath));
    ControlApi otherApi(QUrl(cloud.url()), keeperApiOptions(clock));
    Auth other(otherApi, otherPrefs, secrets, clock, timers);
    const Tokens shared = issue("t", 900);
    runTask(auth->setTokens(shared));
    runTask(other.setTokens(shared));

    // This spends "t-refresh", which the other keeper still holds. From now on only the store can
    // tell the other about pair 1.
    EXPECT_TRUE(runTask(auth->renew()));
    ASSERT_EQ(cloud.refreshed(), QStringList({"t-refresh"}));
    const Tokens rotated = *auth->tokens();

    // More than 30 s left on the stored access token: taken over without any request.
    EXPECT_TRUE(runTask(other.renew()));
    EXPECT_EQ(cloud.refreshed().size(), 1);
    EXPECT_EQ(other.tokens()->accessToken, rotated.accessToken);
    EXPECT_EQ(other.tokens()->refreshToken, rotated.refreshToken);
    EXPECT_EQ(other.tokens()->expiresAt, rotated.expiresAt);

    // Now the first renews again; with only 20 s left on what it stored, the second spends the newer stored
    // refresh token instead of its own spent one.
    EXPECT_TRUE(runTask(auth->renew()));
    clock.advance(880s);
    // The second keeper holds the spent "refresh-1" in memory, but the store has "refresh-2". The
    // stored access token has 900 - 880 = 20 s left, too little to adopt, so a request is needed,
    // and it must use the stored refresh token.
    EXPECT_TRUE(runTask(other.renew()));
    EXPECT_EQ(cloud.refreshed(), QStringList({"t-refresh", "refresh-1", "refresh-2"}));
    EXPECT_EQ(other.tokens()->accessToken, "access-3");
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), "refresh-3");
    EXPECT_FALSE(other.endedMessage());
}

// Here the store changes after the request has left, so looking into it beforehand cannot help.
// After the refusal the keeper has to compare again before it treats the session as ended.
TEST_F(AuthTest, RefusalBecauseTheOtherInstanceRotatedMeanwhileIsRetriedWithTheStoredToken) {
    Prefs otherPrefs(KeyValueStore::open(prefsPath));
    ControlApi otherApi(QUrl(cloud.url()), keeperApiOptions(clock));
    Auth other(otherApi, otherPrefs, secrets, clock, timers);
    const Tokens shared = issue("t", 900);
    runTask(auth->setTokens(shared));
    runTask(other.setTokens(shared));

    // While this instance's refresh is under way, the other one spends the same token first.
    cloud.beforeRefresh = [&other] { return renewKeeper(&other); };
    EXPECT_TRUE(runTask(auth->renew()));
    // First comes this keeper's request, held up by the hook, then the other's, which wins pair 1.
    // The first is then answered 401, and the retry with the stored "refresh-1" brings pair 2.
    EXPECT_EQ(cloud.refreshed(), QStringList({"t-refresh", "t-refresh", "refresh-1"}));
    EXPECT_EQ(other.tokens()->refreshToken, "refresh-1");
    EXPECT_EQ(auth->tokens()->accessToken, "access-2");
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), "refresh-2");
    EXPECT_FALSE(auth->endedMessage());
}

// Both statuses end the session when the store offers no newer refresh token. The account stays in
// the list, marked signed out, but its parked token, the active account and the tenant are
// cleared.
TEST_F(AuthTest, RefusedRefreshEndsTheSessionAndMarksTheSavedAccountSignedOut) {
    for (const int status : {401, 403}) {
        SCOPED_TRACE(status);
        signIn("t");
        runTask(auth->accounts().remember(savedPerson("acc1")));
        secrets->items.insert("brenvik.refresh.acc1", "parked-token");
        runTask(prefs.setTenant(QString("tenant-1")));
        int notified = 0;
        // Added after the sign-in, so the count covers the end of the session only.
        const auto listener = auth->addListener([&notified] { ++notified; });
        cloud.failures = {status};
        const qsizetype before = cloud.refreshed().size();

        EXPECT_FALSE(runTask(auth->renew()));
        // Exactly one request: the stored token is the one just refused, so there is nothing to
        // retry with.
        EXPECT_EQ(cloud.refreshed().size(), before + 1);
        EXPECT_FALSE(auth->tokens());
        EXPECT_EQ(auth->endedMessage(), "Your session has ended. Please sign in again.");
        EXPECT_EQ(notified, 1);
        EXPECT_FALSE(auth->renewalScheduled());
        const auto saved = auth->accounts().byId("acc1");
        ASSERT_TRUE(saved);
        EXPECT_FALSE(saved->signedIn);
        EXPECT_FALSE(auth->accounts().active());
        EXPECT_FALSE(prefs.tenant());
        for (const char* key :
             {"brenvik.refresh", "brenvik.access", "brenvik.access.until", "brenvik.refresh.acc1"})
            EXPECT_FALSE(secrets->items.contains(key)) << key;
        // The listener refers to this round's counter, which is gone when the next round signs in
        // and notifies.
        auth->removeListener(listener);
    }
}

TEST_F(AuthTest, RequestsWaitingForARefusedRenewalGetNoToken) {
    signIn("t");
    // Leaves 10 s, so the call cannot answer from the token in memory and has to wait for the
    // renewal. The refusal reaches it as an empty result, not as an exception.
    clock.advance(890s);
    cloud.failures = {401};
    EXPECT_FALSE(runTask(auth->freshAccessToken()));
    EXPECT_EQ(auth->endedMessage(), Auth::sessionEndedMessage());
}

TEST_F(AuthTest, AnUnreadableRefreshAnswerIsThrownToTheCallersAndStoresNothing) {
    signIn("t");
    // Answers the next request in place of route(), so "t-refresh" is not spent. That is why the
    // renewal at the end of the test can still succeed with it.
    cloud.peer.then(HttpPeer::json(Json{{"accessToken", "only-access"}, {"expiresIn", 900}}));
    try {
        runTask(auth->renew());
        ADD_FAILURE() << "the renewal did not fail";
    } catch (const ApiException&) {
        ADD_FAILURE() << "reported as a refusal of the cloud";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), "The sign-in answer from Brenvik has no refresh token. Please try again.");
    }
    // New tokens are taken as a whole or not at all: the access token in the bad answer must not
    // replace the old one in memory or in the store.
    EXPECT_EQ(auth->tokens()->accessToken, "t-access");
    EXPECT_EQ(secrets->items.value("brenvik.access"), "t-access");
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), "t-refresh");
    // The next renewal starts afresh.
    EXPECT_TRUE(runTask(auth->renew()));
    EXPECT_EQ(auth->tokens()->accessToken, "access-1");
}

TEST_F(AuthTest, LateRenewalAfterSignOutAndSignInChangesNothing) {
    signIn("old");
    cloud.holdRefresh = true;
    QCoro::Task<bool> late = auth->renew();
    // Makes sure the refresh has arrived and is being held before the flag is switched off.
    // Otherwise it might be answered at once and would not be late.
    ASSERT_TRUE(cloud.peer.waitForRequests(1));
    cloud.holdRefresh = false;
    runTask(auth->signOut());
    EXPECT_FALSE(auth->tokens());
    signIn("new");
    // Taken after the new sign-in, so an unchanged number later shows that the late answer was not
    // applied.
    const int generation = auth->generation();

    cloud.peer.release(platform::http::Response::json(
        Json{{"accessToken", "late-access"}, {"refreshToken", "late-refresh"}, {"expiresIn", 900}}));
    // The late renewal still reports true, with the tokens of the new sign-in in place and its own
    // discarded.
    EXPECT_TRUE(runTask(std::move(late)));
    EXPECT_EQ(auth->generation(), generation);
    EXPECT_EQ(auth->tokens()->accessToken, "new-access");
    EXPECT_EQ(secrets->items.value("brenvik.access"), "new-access");
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), "new-refresh");
}

TEST_F(AuthTest, ListenersHearSigningInAndOutButNotRenewals) {
    int notified = 0;
    auth->addListener([&notified] { ++notified; });
    const int start = auth->generation();
    signIn("t");
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(runTask(auth->renew()));
    EXPECT_EQ(notified, 1);
    runTask(auth->clearTokens());
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(auth->endedMessage());
    // Signing in, renewing and clearing add up to three generations, while the listeners heard of
    // two changes.
    EXPECT_EQ(auth->generation(), start + 3);
    // Clearing when nothing is held is no change, so nobody is told.
    runTask(auth->clearTokens());
    EXPECT_EQ(notified, 2);
}

// The token under the customer key serves when the keeper has none of its own, and it is removed
// from both stores in either case, even when it was not used.
TEST_F(AuthTest, RestoreMovesTheCustomerRefreshTokenAndSignsInWithIt) {
    struct Case {
        const char* name;
        bool inPlainPrefs;
        bool ownTokenToo;
    };
    const Case cases[] = {
        {"customer token in the secure storage", false, false},
        {"customer token left in the plain preferences", true, false},
        {"own refresh token wins", false, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The previous round left its rotated token under "brenvik.refresh", and that would win
        // over the customer token.
        secrets->items.clear();
        cloud.valid = {"customer-refresh", "own-refresh"};
        if (item.inPlainPrefs)
            runTask(prefs.server().setString("brenvik.customer.refresh", "customer-refresh"));
        else
            secrets->items.insert("brenvik.customer.refresh", "customer-refresh");
        if (item.ownTokenToo)
            secrets->items.insert("brenvik.refresh", "own-refresh");
        // A fresh keeper is needed each round, because restore() does nothing on one that is
        // already signed in.
        auth = std::make_unique<Auth>(api, prefs, secrets, clock, timers);

        runTask(auth->restore());
        ASSERT_TRUE(auth->tokens());
        EXPECT_EQ(cloud.refreshed().last(), item.ownTokenToo ? "own-refresh" : "customer-refresh");
        EXPECT_EQ(auth->tokens()->accessToken, QStringLiteral("access-%1").arg(cloud.issued));
        EXPECT_EQ(secrets->items.value("brenvik.refresh"), auth->tokens()->refreshToken);
        EXPECT_FALSE(secrets->items.contains("brenvik.customer.refresh"));
        EXPECT_FALSE(prefs.server().containsKey("brenvik.customer.refresh"));
        EXPECT_FALSE(prefsFileText().contains("customer-refresh"));
    }
}

// At exactly 30 s left restore() asks for new tokens, whereas freshAccessToken() still hands out a
// token at that point.
TEST_F(AuthTest, RestoreReusesAStoredAccessTokenWithMoreThanThirtySecondsLeft) {
    struct Case {
        const char* name;
        qint64 secondsLeft;
        bool request;
    };
    const Case cases[] = {
        {"ten minutes left", 600, false},
        {"31 s left", 31, false},
        {"exactly 30 s left", 30, true},
        {"expired", -60, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Rounds that send a request spend this token, so it is made valid again every time.
        cloud.valid.insert("stored-refresh");
        secrets->items.insert("brenvik.refresh", "stored-refresh");
        secrets->items.insert("brenvik.access", "stored-access");
        // The expiry is stored as text with milliseconds and no time zone. It must come back as
        // the same moment, which the comparison of expiresAt below confirms.
        secrets->items.insert("brenvik.access.until",
                              now().addSecs(item.secondsLeft).toString("yyyy-MM-ddTHH:mm:ss.zzz"));
        auth = std::make_unique<Auth>(api, prefs, secrets, clock, timers);
        const qsizetype before = cloud.refreshed().size();

        runTask(auth->restore());
        ASSERT_TRUE(auth->tokens());
        EXPECT_EQ(cloud.refreshed().size(), before + (item.request ? 1 : 0));
        if (!item.request) {
            EXPECT_EQ(auth->tokens()->accessToken, "stored-access");
            EXPECT_EQ(auth->tokens()->refreshToken, "stored-refresh");
            EXPECT_EQ(auth->tokens()->expiresAt, now().addSecs(item.secondsLeft));
        } else {
            EXPECT_EQ(auth->tokens()->accessToken, QStringLiteral("access-%1").arg(cloud.issued));
        }
        // With 31 s left the 60 s margin has already passed, yet the renewal is still pending: it
        // waits for a timer to be fired and does not run inside restore().
        EXPECT_TRUE(auth->renewalScheduled());
        // Restoring again while signed in does nothing.
        runTask(auth->restore());
        EXPECT_EQ(cloud.refreshed().size(), before + (item.request ? 1 : 0));
    }
}

TEST_F(AuthTest, RestoreRunsOnceAtATimeAndDoesNothingWithoutAStoredSignIn) {
    runTask(auth->restore());
    EXPECT_FALSE(auth->tokens());
    EXPECT_TRUE(cloud.peer.seen().empty());

    cloud.valid.insert("stored-refresh");
    secrets->items.insert("brenvik.refresh", "stored-refresh");
    // Both are started before either is awaited. If each sent its own refresh, the second would
    // present a token that had just been spent.
    QCoro::Task<void> first = auth->restore();
    QCoro::Task<void> second = auth->restore();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(cloud.refreshed(), QStringList({"stored-refresh"}));
    EXPECT_EQ(auth->tokens()->accessToken, "access-1");
}

// A refusal at restore is thrown to the caller, with no ended message and no call to listeners,
// unlike a refusal during renew(). Nobody was signed in yet in this run, so there is no session to
// announce as ended.
TEST_F(AuthTest, RefusedRestoreClearsQuietlyAndThrowsTheRefusal) {
    // The cloud does not know this token, so its ordinary check answers 401 without a scripted
    // failure.
    secrets->items.insert("brenvik.refresh", "spent-refresh");
    runTask(auth->accounts().remember(savedPerson("acc1")));
    int notified = 0;
    auth->addListener([&notified] { ++notified; });
    try {
        runTask(auth->restore());
        ADD_FAILURE() << "the restore did not fail";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.status(), 401);
    }
    EXPECT_FALSE(auth->tokens());
    EXPECT_FALSE(auth->endedMessage());
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(secrets->items.contains("brenvik.refresh"));
    EXPECT_FALSE(auth->accounts().byId("acc1")->signedIn);

    // A server error keeps the stored sign-in for the next start.
    secrets->items.insert("brenvik.refresh", "kept-refresh");
    cloud.failures = {503};
    EXPECT_THROW(runTask(auth->restore()), ApiException);
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), "kept-refresh");
}

// Signing out reaches further than the current tokens: it also removes parked and customer tokens,
// saved accounts, the tenant, the device session and the push registration.
TEST_F(AuthTest, SignOutLeavesNothingOfTheSignInBehind) {
    signIn("t");
    runTask(auth->accounts().remember(savedPerson("acc1")));
    secrets->items.insert("brenvik.refresh.acc1", "parked-token");
    secrets->items.insert("brenvik.customer.refresh", "customer-token");
    runTask(prefs.setTenant(QString("tenant-1")));
    DeviceSignIn& device = auth->deviceSignIn();
    runTask(device.setFlag("acc1", "passkey"));
    runTask(device.setSession("acc1", QString("credential 7")));
    runTask(device.setUser(QString("acc1")));
    int unregistered = 0;
    auth->pushUnregister = [&unregistered]() -> QCoro::Task<void> {
        ++unregistered;
        co_return;
    };

    runTask(auth->signOut());

    // The space in the credential id has to be percent-encoded in the path.
    const auto revoked = cloud.requestsTo("/api/auth/device-credential/credential%207");
    ASSERT_EQ(revoked.size(), 1u);
    EXPECT_EQ(revoked[0].method, "DELETE");
    // This request and the logout both carry the old access token, so they have to be made while
    // the keeper can still supply it.
    EXPECT_EQ(revoked[0].header("authorization"), "Bearer t-access");
    const auto logout = cloud.requestsTo("/api/auth/logout");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].header("authorization"), "Bearer t-access");
    EXPECT_EQ(unregistered, 1);
    EXPECT_FALSE(device.isSetUp("acc1"));
    // The flag set to "passkey" above now reads "declined", so the device sign-in no longer counts
    // as set up.
    EXPECT_EQ(device.kind("acc1"), "declined");

    EXPECT_FALSE(auth->tokens());
    EXPECT_FALSE(auth->endedMessage());
    EXPECT_FALSE(auth->renewalScheduled());
    EXPECT_TRUE(auth->accounts().accounts().isEmpty());
    EXPECT_TRUE(secrets->items.isEmpty()) << secrets->items.keys().join(", ").toStdString();

    // The plain store as the next start reads it.
    const auto reread = KeyValueStore::open(prefsPath);
    for (const char* key :
         {"brenvik.refresh", "brenvik.access", "brenvik.access.until", "brenvik.customer.refresh",
          "brenvik.tenant", "brenvik.accounts", "brenvik.accounts.active",
          "brenvik.device_signin.session.acc1", "brenvik.device_signin.user"})
        EXPECT_FALSE(reread->containsKey(key)) << key;
    const QString text = prefsFileText();
    for (const char* secret : {"t-access", "t-refresh", "parked-token", "customer-token", "credential 7"})
        EXPECT_FALSE(text.contains(secret)) << secret;
}

// Neither an unreachable cloud nor a broken push hook may keep the user signed in. A hook that
// hangs is given up after 5 s on the manual clock, and one that throws is passed over without
// moving the clock.
TEST_F(AuthTest, SignOutWithoutTheCloudCompletesAfterFiveSecondsOfPush) {
    struct Case {
        const char* name;
        bool pushHangs;
    };
    const Case cases[] = {{"push unregistering hangs", true}, {"push unregistering fails", false}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A port picked as free has no server behind it, so the requests of the sign-out cannot be
        // answered.
        ControlApi offline(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort())),
                           keeperApiOptions(clock));
        Auth keeper(offline, prefs, secrets, clock, timers);
        runTask(keeper.setTokens(Tokens{"t-access", "t-refresh", now().addSecs(900)}));
        runTask(keeper.accounts().remember(savedPerson("acc1")));
        platform::Wakeup never;
        if (item.pushHangs)
            keeper.pushUnregister = [&never] { return waitForWake(&never); };
        else
            keeper.pushUnregister = [] { return unregisterFailsAtOnce(); };

        // Collecting starts after the setup, so only warnings from the sign-out are counted.
        CategoryMessages warnings("brenvik.cloud", QtWarningMsg);
        QCoro::Task<void> signingOut = keeper.signOut();
        if (item.pushHangs) {
            // No event loop runs between signOut() and this line, so the 5 s limit must already be
            // counting when the call first suspends.
            advance(5s - 1ms);
            EXPECT_FALSE(signingOut.isReady());
            // The tokens are dropped only after the push step has ended or been given up.
            EXPECT_TRUE(keeper.tokens());
            advance(1ms);
        }
        runTask(std::move(signingOut));
        EXPECT_FALSE(keeper.tokens());
        EXPECT_TRUE(keeper.accounts().accounts().isEmpty());
        EXPECT_TRUE(secrets->items.isEmpty());
        EXPECT_EQ(warnings.lines.filter("Push unregistering").size(), 1)
            << warnings.lines.join("\n").toStdString();
        // The abandoned hook is still suspended on this local wakeup, so it has to be woken before
        // the wakeup goes out of scope.
        never.wake();
        // Lets the abandoned hook end, so that nothing of it outlives the case.
        QCoreApplication::processEvents();
    }
}

// When the secure store fails, the sign-in lives in memory only and signInNotKept tells so. The
// warning may name the key that could not be written but not its value, and the plain preferences
// must not serve as a fallback.
TEST_F(AuthTest, FailingSecureStorageIsReportedAndNothingGoesToThePlainPreferences) {
    secrets->failing = true;
    QSignalSpy notKept(auth.get(), &Auth::signInNotKeptChanged);
    CategoryMessages warnings("brenvik.cloud", QtWarningMsg);

    signIn("t");
    EXPECT_TRUE(auth->tokens());
    EXPECT_TRUE(auth->signInNotKept());
    EXPECT_EQ(notKept.size(), 1);
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines[0].contains("brenvik.refresh")) << warnings.lines[0].toStdString();
    EXPECT_FALSE(warnings.lines[0].contains("t-refresh"));
    EXPECT_FALSE(warnings.lines[0].contains("t-access"));

    // The renewal goes on with the tokens in memory; the sign-in still holds for this run only.
    EXPECT_TRUE(runTask(auth->renew()));
    // The token came from memory, since the failing store had not kept it.
    EXPECT_EQ(cloud.refreshed(), QStringList({"t-refresh"}));
    EXPECT_TRUE(auth->signInNotKept());
    for (const QString& line : warnings.lines) {
        EXPECT_FALSE(line.contains("refresh-1"));
        EXPECT_FALSE(line.contains("access-1"));
    }

    const QString text = prefsFileText();
    for (const char* secret : {"t-access", "t-refresh", "access-1", "refresh-1"})
        EXPECT_FALSE(text.contains(secret)) << secret;
    EXPECT_FALSE(prefs.server().containsKey("brenvik.refresh"));

    // Once the storage works again, the next save keeps the sign-in.
    secrets->failing = false;
    EXPECT_TRUE(runTask(auth->renew()));
    EXPECT_FALSE(auth->signInNotKept());
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), "refresh-2");
    // The signal came once when the flag was set and once when it was cleared. The renewal during
    // the failure left the flag as it was and added none.
    EXPECT_EQ(notKept.size(), 2);

    // Signing out while the storage fails still ends the sign-in here and drops the saved account.
    runTask(auth->accounts().remember(savedPerson("acc1")));
    secrets->failing = true;
    runTask(auth->signOut());
    EXPECT_FALSE(auth->tokens());
    // With no sign-in left there is nothing that is not kept, so the flag goes back to false even
    // though the storage is still failing.
    EXPECT_FALSE(auth->signInNotKept());
    EXPECT_TRUE(auth->accounts().accounts().isEmpty());
    EXPECT_FALSE(KeyValueStore::open(prefsPath)->containsKey("brenvik.accounts"));
    EXPECT_FALSE(prefsFileText().contains("refresh-2"));
}

// Exercises the api directly, with its two hooks replaced. A refresh must identify itself by the
// refresh token in its body alone, so it goes out without a bearer token even when one is
// available.
TEST_F(AuthTest, RefreshAndLogoutRequestsOnTheWire) {
    api.tokenSource = [] { return heldTokenOnly("held-access"); };
    cloud.valid.insert("r0");
    const Tokens tokens = runTask(api.refresh("r0"));
    EXPECT_EQ(tokens.accessToken, "access-1");
    EXPECT_EQ(tokens.expiresAt, now().addSecs(900));
    const auto refresh = cloud.requestsTo("/api/auth/refresh");
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh[0].method, "POST");
    EXPECT_EQ(refresh[0].keys(), std::vector<std::string>({"refreshToken"}));
    EXPECT_FALSE(refresh[0].hasHeader("authorization"));

    // A 401 on logout is not renewed: no refresh goes out.
    int renewals = 0;
    // Reports success, so an api that did try to renew after the 401 would be encouraged to go on,
    // and both the counter and the number of logout requests would show it.
    api.renewal = [&renewals] {
        ++renewals;
        return renewedAnyway();
    };
    cloud.peer.then(HttpPeer::json(Json{{"error", {{"code", "unauthorized"}, {"message", "No."}}}}, 401));
    EXPECT_THROW(runTask(api.logout()), ApiException);
    EXPECT_EQ(renewals, 0);
    const auto logout = cloud.requestsTo("/api/auth/logout");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].header("authorization"), "Bearer held-access");
}

// dispose() stops what the keeper does of its own accord, timers and notifications. Tokens can
// still be set and renewed on request.
TEST_F(AuthTest, DisposedKeeperStartsNoTimerAndNotifiesNobody) {
    int notified = 0;
    auth->addListener([&notified] { ++notified; });
    auth->dispose();
    signIn("t");
    EXPECT_FALSE(auth->renewalScheduled());
    EXPECT_EQ(notified, 0);
    // Work asked for still completes.
    EXPECT_TRUE(runTask(auth->renew()));
}
