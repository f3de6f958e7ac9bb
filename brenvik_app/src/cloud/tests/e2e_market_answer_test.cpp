// Answering a market request from a notification with the sign-in saved on this device, against the cloud
// stand-in: the stored access token or a renewal saved back, the returned lines in both wordings, the
// client's hooks afterwards, and a renewal of the running token keeper at the same moment.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/market_answer.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/stored_sign_in.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include "platform/secure/file_secret_store.h"
#include "platform/testing/memory_secure_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using namespace std::chrono_literals;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

// Named: the test program is built as one unit with its neighbours.
namespace market_answer_test {

const QString answerBakery = QStringLiteral("biz_bakery");
// Both parts of this id would upset a path if sent raw: the slash splits a segment, the question
// mark starts a query and the hash a fragment. The same text stands in the seed of SetUp and must
// change with it.
const QString answerOddTenant = QStringLiteral("odd/..id?x#1");
const QString answerOddAccount = QStringLiteral("acct_odd");
const QString answerAdminId = QStringLiteral("acct_admin");

// These lines are compared by full equality, typographic apostrophe included, so a change of
// wording in the application has to be repeated here.
const QString acceptedEn = QStringLiteral("Accepted. The order is in your list.");
const QString declinedEn = QStringLiteral("Declined. The customer wasn’t charged.");
const QString signInEn = QStringLiteral("Open Brenvik and sign in to answer.");
const QString unreachableEn = QStringLiteral("Couldn’t reach Brenvik. Open the app to answer.");
const QString acceptedFa = QStringLiteral("پذیرفته شد. سفارش در فهرست شماست.");
const QString declinedFa = QStringLiteral("رد شد. از مشتری پولی گرفته نشد.");
const QString unreachableFa =
    QStringLiteral("ارتباط با برنویک برقرار نشد. برای پاسخ دادن، برنامه را باز کنید.");

// Takes the token by value so that the coroutine's frame holds its own copy; a reference parameter
// could outlive the string it points to.
QCoro::Task<std::optional<QString>> marketAnswerToken(QString token) {
    co_return token;
}

// Awaits the keeper's renewal and the answer that were started together, in that order.
QCoro::Task<QString> answerBesideRenewal(QCoro::Task<bool> renewal, QCoro::Task<QString> answer) {
    // QCoro tasks start running when they are created, so both are already under way here.
    // Awaiting the renewal first only fixes the order in which results are collected, not the
    // order in which the two run.
    const bool renewed = co_await std::move(renewal);
    EXPECT_TRUE(renewed);
    QString text = co_await std::move(answer);
    co_return text;
}

class MarketAnswer : public StandinClientTest {
protected:
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    // Member initialisers run before SetUp, so `cloud` has to exist once the base class is
    // constructed.
    std::unique_ptr<ControlApi> client = apiAt(cloud->url());

    void SetUp() override {
        // Only mr_order is seeded as waiting and mr_done as already accepted. Tests with several
        // cases take a different order id for each answer that must succeed, because an answered
        // request is refused the second time.
        cloud->seed(Json::parse(R"({
            "accounts": [{"id": "acct_odd", "email": "odd@example.test"}],
            "businesses": [{"id": "odd/..id?x#1", "slug": "odd-slug", "name": "Odd"}],
            "memberships": [{"account": "acct_odd", "business": "odd/..id?x#1", "role": "owner"}],
            "marketRequests": [
                {"business": "biz_bakery", "request": {"id": "mr_order", "kind": "order", "status": "waiting"}},
                {"business": "biz_bakery", "request": {"id": "mr_second", "kind": "order"}},
                {"business": "biz_bakery", "request": {"id": "mr_third", "kind": "order"}},
                {"business": "biz_bakery", "request": {"id": "mr_fourth", "kind": "order"}},
                {"business": "biz_bakery", "request": {"id": "mr_done", "status": "accepted"}},
                {"business": "odd/..id?x#1", "request": {"id": "x/y?z#1", "kind": "order"}}]})"),
                    false);
        // Each test starts with an empty request record; the test without a sign-in relies on this
        // when it expects no request at all.
        cloud->clearRequests();
    }

    // Built from the fixture's clock, not the system's, so stored end times follow
    // clock.advance().
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(clock.nowMs(), Qt::LocalTime); }

    // Signs the account in at the stand-in and leaves that sign-in stored as the application saves it,
    // the access token recorded as valid for `left` more seconds.
    Tokens saveSignIn(const QString& account, qint64 left = 900) {
        // Signs in through a client of its own, so the hooks of `client`, which some tests set and
        // check, stay as they were.
        auto api = apiAt(cloud->url());
        const Tokens tokens = signInAs(*api, account).tokens;
        secrets->items.insert(QStringLiteral("brenvik.refresh"), tokens.refreshToken);
        secrets->items.insert(QStringLiteral("brenvik.access"), tokens.accessToken);
        secrets->items.insert(QStringLiteral("brenvik.access.until"),
                              StoredSignIn::formatUntil(now().addSecs(left)));
        // Drops the sign-in's own requests and those of earlier cases, so the counts taken
        // afterwards cover only what follows.
        cloud->clearRequests();
        return tokens;
    }

    QString decide(const QString& tenant, const QString& id, bool accepted) {
        return runTask(decideWithSavedSession(tenant, id, accepted, client.get(), &prefs, secrets), 20s);
    }

    // The language is saved in the preferences that decide() hands over and not on `client`. Call
    // it before decide(), since the wording of the returned line depends on it.
    void makeBakeryPersian() {
        runTask(prefs.setActiveAccount(ownerId));
        runTask(prefs.saveBusinessPersian(
            ownerId, {{answerBakery, QStringLiteral("answerBakery"), QStringLiteral("fa")}}));
    }

    std::vector<Json> decisions(const QString& tenant, const QString& id) {
        // The ids go in unescaped. For the odd pair the path looked up is
        // /api/t/odd/..id?x#1/market/requests/x/y?z#1/decision.
        return recorded("POST", QStringLiteral("/api/t/") + tenant + QStringLiteral("/market/requests/") +
                                    id + QStringLiteral("/decision"));
    }

    // Comparing the whole list checks the count as well as the outcome: {200} means exactly one
    // renewal, which succeeded, and an empty list means none was tried. A record without a status
    // gives -1 and so matches neither 200 nor 401.
    std::vector<int> refreshStatuses() {
        std::vector<int> statuses;
        for (const Json& request : recorded("POST", QStringLiteral("/api/auth/refresh")))
            statuses.push_back(request.value("status", -1));
        return statuses;
    }

    // The request's status as the business's owner lists it.
    QString statusAtCloud(const QString& account, const QString& tenant, const QString& id) {
        // Reads through a separate sign-in, so the result is the cloud's own state and the tokens
        // stored for the answer aren't involved.
        auto api = signedInApi(account);
        for (const MarketRequest& request : runTask(loadMarketRequests(*api, tenant))) {
            if (request.id == id)
                return request.status;
        }
        // Differs from the statuses the tests expect, so a request that isn't listed fails the
        // comparison with a readable word.
        return QStringLiteral("missing");
    }

    // GET /api/me through the client: whose token it sent.
    QString whoAmI(ControlApi& through) {
        try {
            const Json me = runTask(through.send("GET", QStringLiteral("/api/me")));
            return platform::toQString(me.at("user").value("id", std::string()));
        } catch (const ApiException& error) {
            // A refused request yields its error code in place of an account id, so the caller's
            // comparison fails and shows the reason instead of the test ending on an exception.
            return error.code();
        }
    }
};

} // namespace market_answer_test

using namespace market_answer_test;

TEST_F(MarketAnswer, AStoredAccessTokenWithMoreThanThirtySecondsLeftIsUsedElseItIsRenewedAndSaved) {
    struct Case {
        const char* name;
        qint64 left;
        QString id;
        bool renews;
    };
    // The limit is strict: 31 seconds left still uses the stored token, exactly 30 already renews.
    // The expired case covers a negative remainder.
    const Case cases[] = {
        {"31 s left", 31, QStringLiteral("mr_order"), false},
        {"30 s left", 30, QStringLiteral("mr_second"), true},
        {"expired", -5, QStringLiteral("mr_third"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tokens saved = saveSignIn(ownerId, c.left);

        EXPECT_EQ(decide(answerBakery, c.id, true), acceptedEn);
        EXPECT_EQ(refreshStatuses(), c.renews ? std::vector<int>{200} : std::vector<int>{});
        const std::vector<Json> sent = decisions(answerBakery, c.id);
        // ASSERT rather than EXPECT because sent[0] is read next, which an empty list wouldn't
        // allow. It leaves the whole test, so the remaining cases don't run either.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value("status", -1), 200);
        EXPECT_EQ(sent[0]["body"].dump(), R"({"accepted":true})");
        EXPECT_EQ(statusAtCloud(ownerId, answerBakery, c.id), "accepted");
        if (c.renews) {
            // Saved back as the application saves a renewal.
            EXPECT_NE(secrets->items.value("brenvik.refresh"), saved.refreshToken);
            EXPECT_NE(secrets->items.value("brenvik.access"), saved.accessToken);
            // An exact comparison works because nothing here advances the clock between the
            // renewal and this line; a fresh access token is recorded as valid for 900 seconds.
            EXPECT_EQ(secrets->items.value("brenvik.access.until"),
                      StoredSignIn::formatUntil(now().addSecs(900)));
        } else {
            EXPECT_EQ(secrets->items.value("brenvik.refresh"), saved.refreshToken);
            EXPECT_EQ(secrets->items.value("brenvik.access"), saved.accessToken);
        }
    }
}

TEST_F(MarketAnswer, WithoutAnySavedSignInNothingIsSent) {
    EXPECT_EQ(decide(answerBakery, QStringLiteral("mr_order"), true), signInEn);
    // An access token about to end without a refresh token is no sign-in either.
    secrets->items.insert(QStringLiteral("brenvik.access"), QStringLiteral("old-access"));
    // 20 seconds is under the 30-second limit, so the token can't be used as it is, and there is
    // no refresh token to renew it with.
    secrets->items.insert(QStringLiteral("brenvik.access.until"),
                          StoredSignIn::formatUntil(now().addSecs(20)));
    EXPECT_EQ(decide(answerBakery, QStringLiteral("mr_order"), false), signInEn);
    // Covers both calls above: neither a renewal nor a decision left the device.
    EXPECT_TRUE(cloud->requests().empty()) << cloud->requests().dump();
}

TEST_F(MarketAnswer, ARefusedRenewalReturnsTheServicesMessageAndSavesNothing) {
    secrets->items.insert(QStringLiteral("brenvik.refresh"),
                          QStringLiteral("refresh-the-cloud-never-issued"));
    // A copy by value, which later writes to the store don't change, so the comparison at the end
    // covers every stored item.
    const QMap<QString, QString> before = secrets->items;

    EXPECT_EQ(decide(answerBakery, QStringLiteral("mr_order"), true), "Please sign in again.");
    // With no access token stored, the renewal comes first; its 401 ends the attempt before any
    // decision is sent.
    EXPECT_EQ(refreshStatuses(), std::vector<int>{401});
    EXPECT_TRUE(decisions(answerBakery, QStringLiteral("mr_order")).empty());
    EXPECT_EQ(secrets->items, before);
}

TEST_F(MarketAnswer, TheServicesRefusalOfTheAnswerIsReturnedAsItWordedIt) {
    saveSignIn(ownerId);
    EXPECT_EQ(decide(answerBakery, QStringLiteral("mr_done"), true), "This request was already answered.");
    // Not a member of that business: still the service's own sentence.
    saveSignIn(driverId);
    // The sentence isn't pinned here, only told apart from the accepted and the unreachable line.
    // The status check below shows that the refusal left the seeded "waiting" in place.
    const QString refused = decide(answerBakery, QStringLiteral("mr_order"), true);
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_NE(refused, acceptedEn);
    EXPECT_NE(refused, unreachableEn);
    EXPECT_EQ(statusAtCloud(ownerId, answerBakery, QStringLiteral("mr_order")), "waiting");
}

TEST_F(MarketAnswer, WithTheNetworkDownTheAppShouldBeOpened) {
    saveSignIn(ownerId);
    cloud->stop();
    EXPECT_EQ(decide(answerBakery, QStringLiteral("mr_order"), true), unreachableEn);
    // The same for a renewal that gets no answer.
    secrets->items.insert(QStringLiteral("brenvik.access.until"), StoredSignIn::formatUntil(now()));
    const QMap<QString, QString> before = secrets->items;
    EXPECT_EQ(decide(answerBakery, QStringLiteral("mr_order"), true), unreachableEn);
    EXPECT_EQ(secrets->items, before);
}

TEST_F(MarketAnswer, DecliningSendsOnlyTheDecision) {
    saveSignIn(ownerId);
    EXPECT_EQ(decide(answerBakery, QStringLiteral("mr_order"), false), declinedEn);
    const std::vector<Json> sent = decisions(answerBakery, QStringLiteral("mr_order"));
    ASSERT_EQ(sent.size(), 1u);
    // Comparing the dumped text rejects any additional member in the body, which a check of
    // `accepted` alone would let through.
    EXPECT_EQ(sent[0]["body"].dump(), R"({"accepted":false})");
    EXPECT_EQ(statusAtCloud(ownerId, answerBakery, QStringLiteral("mr_order")), "declined");
}

TEST_F(MarketAnswer, OddTenantAndRequestIdsTravelAsOneSegmentEach) {
    saveSignIn(answerOddAccount);
    EXPECT_EQ(decide(answerOddTenant, QStringLiteral("x/y?z#1"), true), acceptedEn);
    const std::vector<Json> sent = decisions(answerOddTenant, QStringLiteral("x/y?z#1"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("status", -1), 200);
    EXPECT_EQ(statusAtCloud(answerOddAccount, answerOddTenant, QStringLiteral("x/y?z#1")), "accepted");
}

TEST_F(MarketAnswer, APersianBusinessGetsPersianLinesAndAPersianRequest) {
    makeBakeryPersian();
    struct Case {
        const char* name;
        QString id;
        bool accepted;
        bool networkDown;
        QString expected;
    };
    const Case cases[] = {
        {"accepted", QStringLiteral("mr_order"), true, false, acceptedFa},
        {"declined", QStringLiteral("mr_second"), false, false, declinedFa},
        {"no answer", QStringLiteral("mr_order"), true, true, unreachableFa},
    };
    saveSignIn(ownerId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.networkDown)
            cloud->stop();
        EXPECT_EQ(decide(answerBakery, c.id, c.accepted), c.expected);
        if (c.networkDown)
            continue;
        const std::vector<Json> sent = decisions(answerBakery, c.id);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(clientHeaders(sent[0])["accept-language"], "fa");
    }
}

TEST_F(MarketAnswer, TheBusinessSwitchedToEnglishIsAnsweredInEnglish) {
    makeBakeryPersian();
    // Set after the bakery was saved as Persian, so the test shows that the switch to English wins
    // over the saved language in both the returned line and the request header.
    runTask(prefs.setBusinessEnglish(ownerId, answerBakery, true));
    saveSignIn(ownerId);
    EXPECT_EQ(decide(answerBakery, QStringLiteral("mr_order"), true), acceptedEn);
    const std::vector<Json> sent = decisions(answerBakery, QStringLiteral("mr_order"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(clientHeaders(sent[0])["accept-language"], "en");
}

TEST_F(MarketAnswer, TheClientsOwnHooksAreBackOnEveryWayOut) {
    struct Case {
        const char* name;
        bool savedSignIn;
        QString id;
        QString expected;
    };
    const Case cases[] = {
        {"answered", true, QStringLiteral("mr_order"), acceptedEn},
        {"refused by the service", true, QStringLiteral("mr_done"),
         QStringLiteral("This request was already answered.")},
        {"no saved sign-in", false, QStringLiteral("mr_second"), signInEn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the sign-in left by the previous case; without this the last case would still
        // find one.
        secrets->items.clear();
        if (c.savedSignIn)
            saveSignIn(ownerId);
        // The session this client belongs to is someone else's, and its screen is Persian.
        const QString sessionToken = signInAs(*client, answerAdminId).tokens.accessToken;
        client->tokenSource = [sessionToken] { return marketAnswerToken(sessionToken); };
        client->setLanguage([] { return QStringLiteral("fa"); });
        // Comes after the admin's sign-in on `client`, whose requests would otherwise remain in
        // the record.
        cloud->clearRequests();

        EXPECT_EQ(decide(answerBakery, c.id, true), c.expected);
        if (c.savedSignIn) {
            const std::vector<Json> sent = decisions(answerBakery, c.id);
            ASSERT_EQ(sent.size(), 1u);
            // The answer went out in the business's wording, with the saved sign-in's token.
            EXPECT_EQ(clientHeaders(sent[0])["accept-language"], "en");
        }
        // Checked before the call on the next line, as an empty hook can't be called.
        ASSERT_TRUE(client->language());
        EXPECT_EQ(client->language()(), "fa");
        // The client's next request carries its session's token again, not the one the answer used.
        EXPECT_EQ(whoAmI(*client), answerAdminId);
    }
}

TEST_F(MarketAnswer, ARenewalOfTheRunningKeeperAtTheSameMomentSpendsEachRefreshTokenOnce) {
    struct Case {
        const char* name;
        bool keeperFirst;
        // The answer opens the device's secret store itself, as it does without the application: another
        // handle on the same token file.
        bool ownHandle;
        QString id;
    };
    const Case cases[] = {
        {"the keeper starts first", true, false, QStringLiteral("mr_order")},
        {"the answer starts first", false, false, QStringLiteral("mr_second")},
        {"the keeper first, the answer on its own handle", true, true, QStringLiteral("mr_third")},
        {"the answer first, on its own handle", false, true, QStringLiteral("mr_fourth")},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each round, so a case with its own handles never finds tokens of an
        // earlier one.
        const QString tokenFile = dir.path() + QStringLiteral("/tokens-%1.json").arg(++round);
        std::shared_ptr<platform::SecureStore> keeperStore = secrets;
        std::shared_ptr<platform::SecureStore> answerStore = secrets;
        if (c.ownHandle) {
            keeperStore = std::make_shared<platform::FileSecretStore>(tokenFile);
            // Two store objects on one file: the keeper and the answer share no object in memory,
            // so they can only agree through what the file holds.
            answerStore = std::make_shared<platform::FileSecretStore>(tokenFile);
        }
        secrets->items.clear();
        // The running application's keeper, on the same stored sign-in and preferences.
        ControlApi keeperApi(cloud->url(), apiOptions());
        platform::ClockTimers keeperTimers(clock);
        Auth keeper(keeperApi, prefs, keeperStore, clock, keeperTimers);
        const Tokens first = signInAs(keeperApi, ownerId).tokens;
        runTask(keeper.setTokens(first));
        // 20 s are left: both must renew.
        cloud->advanceClock(880);
        clock.advance(880s);
        cloud->clearRequests();

        // Held in optionals because creating a task starts it: each branch must create them in its
        // own order, and that order is what the cases vary.
        std::optional<QCoro::Task<bool>> renewal;
        std::optional<QCoro::Task<QString>> answer;
        if (c.keeperFirst) {
            renewal.emplace(keeper.renew());
            answer.emplace(
                decideWithSavedSession(answerBakery, c.id, true, client.get(), &prefs, answerStore));
        } else {
            answer.emplace(
                decideWithSavedSession(answerBakery, c.id, true, client.get(), &prefs, answerStore));
            renewal.emplace(keeper.renew());
        }
        EXPECT_EQ(runTask(answerBesideRenewal(std::move(*renewal), std::move(*answer)), 20s), acceptedEn);

        // One renewal for two parties: whichever comes second has to take over the first one's
        // result. A second request with the same refresh token would add another entry here.
        EXPECT_EQ(refreshStatuses(), std::vector<int>{200});
        ASSERT_TRUE(keeper.tokens());
        EXPECT_NE(keeper.tokens()->refreshToken, first.refreshToken);
        // Read through the answer's store, so with separate handles this also shows that the other
        // handle sees the tokens the keeper holds.
        EXPECT_EQ(runTask(answerStore->read(QStringLiteral("brenvik.refresh"))),
                  keeper.tokens()->refreshToken);
        EXPECT_EQ(runTask(answerStore->read(QStringLiteral("brenvik.access"))), keeper.tokens()->accessToken);
        EXPECT_EQ(runTask(answerStore->read(QStringLiteral("brenvik.access.until"))),
                  StoredSignIn::formatUntil(keeper.tokens()->expiresAt));
        EXPECT_EQ(statusAtCloud(ownerId, answerBakery, c.id), "accepted");
        EXPECT_FALSE(keeper.endedMessage());

        // The stored refresh token is still unspent: the keeper's next renewal is the first use of it.
        cloud->advanceClock(880);
        clock.advance(880s);
        cloud->clearRequests();
        EXPECT_TRUE(runTask(keeper.renew()));
        EXPECT_EQ(refreshStatuses(), std::vector<int>{200});
        EXPECT_EQ(whoAmI(keeperApi), ownerId);
        keeper.dispose();
    }
}
