/*
 * Tests how BasketSync keeps a session's baskets and the service's in step: pushes, pulls,
 * merging, conflicts and stored copies. A test fills a BasketSyncSession, builds a sync on it with
 * makeSync(), attaches an account and then runs passes, either directly with finishPass() or by
 * moving the clocks until a timer is due. Edits are made straight on the session's baskets, so
 * changed() must follow for the sync to notice them. Results are read from the session, the sync's
 * state and the requests the service received.
 */
#include "brenvik_app/src/market/basket_sync.h"
#include "brenvik_app/src/market/basket_sync_cloud.h"
#include "brenvik_app/src/market/basket_sync_entries.h"
#include "brenvik_app/src/market/market_json_reading.h"
#include "brenvik_app/src/market/tests/market_api_fixture.h"
#include "platform/testing/checkout_paths.h"

#include <QLoggingCategory>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::market {
namespace {

using platform::testing::runTask;

const QString kSyncHarbour = QStringLiteral("place_harbour");
const QString kSyncNoodle = QStringLiteral("place_noodle");

// What the customer session gives the sync: the signed-in account, its baskets and the put-or-remove.
struct BasketSyncSession {
    // Empty means signed out. The sync asks for it through a callback, so a test can switch
    // accounts in the middle of a pass.
    std::optional<QString> account{};
    std::vector<BasketPtr> baskets{};
    // Counts put() calls, removals included, so 0 shows that the sync handed nothing to the
    // session.
    int remoteCalls = 0;

    // Returns the held basket itself, not a copy: a change made through the pointer changes the
    // session. Null when the place has no basket.
    BasketPtr find(const QString& placeId) const {
        for (const BasketPtr& basket : baskets) {
            if (basket->placeId() == placeId)
                return basket;
        }
        return nullptr;
    }
    void put(const QString& placeId, BasketPtr basket) {
        ++remoteCalls;
        // The old basket goes first, so a place has at most one after a put; a null basket makes
        // the call a plain removal.
        std::erase_if(baskets, [&placeId](const BasketPtr& held) { return held->placeId() == placeId; });
        if (basket)
            baskets.push_back(std::move(basket));
    }
};

// Warnings of the sync's category, kept while it lives.
class BasketSyncWarnings {
public:
    // The list is static because a Qt message handler is a plain function pointer and its lambda
    // can capture nothing. It is cleared here so that lines from an earlier test do not count.
    // Other messages are swallowed while the object lives, as the previous handler is not called.
    BasketSyncWarnings() {
        seen().clear();
        _previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (type == QtWarningMsg && QByteArray(context.category) == "brenvik.market.baskets")
                    seen().append(text);
            });
    }
    ~BasketSyncWarnings() { qInstallMessageHandler(_previous); }
    BasketSyncWarnings(const BasketSyncWarnings&) = delete;
    BasketSyncWarnings& operator=(const BasketSyncWarnings&) = delete;
    static QStringList& seen() {
        static QStringList lines;
        return lines;
    }

private:
    QtMessageHandler _previous = nullptr;
};

// The basket requests go to the stand-in; places are read from the stand-in's own places fixture, since
// its browse tokens currently go stale after the first place load and the place loads are not what these
// tests are about.
class BasketSyncKnownPlaces final : public BasketService {
public:
    BasketSyncKnownPlaces(ControlApi& api, MarketApi& market, std::map<QString, PlacePtr> places)
        : _cloud(api, market)
        , _places(std::move(places)) {}

    QCoro::Task<std::optional<QString>> accessToken() override { return _cloud.accessToken(); }
    QCoro::Task<Json> send(std::optional<QString> token, QByteArray method, QString path,
                           std::optional<Json> body) override {
        return _cloud.send(std::move(token), std::move(method), std::move(path), std::move(body));
    }
    // As a coroutine it delivers the 404 where the caller awaits the place, not at the call
    // itself.
    QCoro::Task<PlacePtr> place(QString id) override {
        const auto found = _places.find(id);
        if (found == _places.end())
            throw ApiException(404, QStringLiteral("not_found"), QStringLiteral("Not found."));
        co_return found->second;
    }
    const DishGate& gate() const override { return _cloud.gate(); }

private:
    CloudBasketService _cloud;
    std::map<QString, PlacePtr> _places;
};

// The stand-in's wall time as it runs on: the times the sync writes and the service's compare as on one
// machine. The fixture's manual clock still drives the timers.
class BasketSyncCloudTime final : public platform::Clock {
public:
    // Added to the machine's time. It is negative when the service's clock is behind: service
    // 1000, machine 1400 gives -400.
    qint64 offsetMs = 0;
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch() + offsetMs; }
    std::chrono::steady_clock::time_point steadyNow() const override {
        return std::chrono::steady_clock::now();
    }
};

// Gives the tests the places by id, a clock in line with the service's and one ready session. The
// session is a fixture member, so it outlives the syncs that the tests hold as locals.
class BasketSyncStandinTest : public api_testing::MarketApiStandinTest {
protected:
    void SetUp() override {
        signIn();
        const Json book = Json::parse(
            standin_client::standinFileBytes(
                platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/customer_market.json")))
                .toStdString());
        for (const Json& place : book.at("places"))
            knownPlaces[textOf(place.at("id"))] =
                std::make_shared<const Place>(Place::fromJson(place, cloudTime));
        // Lines cloudTime up with the service, so that "updated_at" values from both sides can be
        // compared.
        cloudTime.offsetMs = cloud->now() - QDateTime::currentMSecsSinceEpoch();
    }

    // The offset has to move by the same amount as the fixture's clocks. Otherwise the times the
    // sync writes would fall behind the service's, and the rule that the newer basket wins would
    // pick the wrong one.
    void advanceAll(std::chrono::seconds by) {
        advanceBoth(by);
        cloudTime.offsetMs += std::chrono::milliseconds(by).count();
    }

    // The callbacks hold the session by reference, so it must outlive the returned sync.
    // Timestamps come from cloudTime, while the delays hang on the fixture's timers, which fire
    // when a test moves the clock.
    std::unique_ptr<BasketSync> makeSync(BasketSyncSession& holder, ControlApi& api, MarketApi& client) {
        BasketSync::Options options;
        options.clock = &cloudTime;
        options.timers = &timers;
        return std::make_unique<BasketSync>(
            std::make_unique<BasketSyncKnownPlaces>(api, client, knownPlaces), prefs,
            [&holder] { return holder.account; },
            [&holder] {
                std::vector<BasketPtr> full;
                for (const BasketPtr& basket : holder.baskets) {
                    // Empty baskets are left out, so to the sync an emptied basket looks the same
                    // as a removed one.
                    if (!basket->isEmpty())
                        full.push_back(basket);
                }
                return full;
            },
            [&holder](QString placeId, BasketPtr basket) { holder.put(placeId, std::move(basket)); },
            options);
    }

    // Both the place and the dish must exist in the fixture: at() throws for an unknown place, and
    // the found dish is dereferenced without a test.
    BasketPtr basketWith(const QString& placeId, const char* dish, qint64 qty) {
        const PlacePtr place = knownPlaces.at(placeId);
        auto basket = std::make_shared<Basket>(place);
        basket->add(*findDish(*place, QString::fromLatin1(dish)), false, qty);
        return basket;
    }

    void finishPass(BasketSync& sync) { runTask(sync.syncNow(), std::chrono::seconds(20)); }

    // Moves both clocks a second, which fires the push timer, and waits for the pass it starts.
    void pushAfterDelay(BasketSync& sync) {
        advanceAll(std::chrono::seconds(1));
        // This waits only for syncing to end, for at most 10 seconds of real time; what the pass
        // did is left to the caller's expectations.
        EXPECT_TRUE(QTest::qWaitFor([&sync] { return !sync.syncing(); }, 10'000));
    }

    std::vector<Json> basketRequests(const char* method, const char* path) { return sent(method, path); }

    BasketSyncCloudTime cloudTime;
    std::map<QString, PlacePtr> knownPlaces{};
    BasketSyncSession session{};
};

// Two control clients signed in as the same owner play two devices, each with its own session.
// Both finish a first pass with no baskets, so what moves afterwards comes from the edits below.
TEST_F(BasketSyncStandinTest, TwoClientsOnOneAccountConverge) {
    auto otherControl = signedInApi(standin_client::ownerId);
    auto otherMarket = makeMarket(*otherControl);
    BasketSyncSession other;
    session.account = other.account = standin_client::ownerId;
    auto sync = makeSync(session, *control, *market);
    auto otherSync = makeSync(other, *otherControl, *otherMarket);
    sync->attach(standin_client::ownerId);
    otherSync->attach(standin_client::ownerId);
    finishPass(*sync);
    finishPass(*otherSync);

    session.baskets.push_back(basketWith(kSyncHarbour, "dish_soup", 2));
    sync->changed();
    pushAfterDelay(*sync);
    // Makes the other device's poll due without calling its sync directly; the wait is needed
    // because the pull ends later in the event loop.
    advanceAll(BasketSync::interval);
    ASSERT_TRUE(QTest::qWaitFor([&other] { return other.find(kSyncHarbour) != nullptr; }, 10'000));
    EXPECT_EQ(other.find(kSyncHarbour)->shapeText(), session.find(kSyncHarbour)->shapeText());

    // The other device edits the same basket; the newer version wins on the first one.
    BasketLine& line = other.find(kSyncHarbour)->lines.front();
    // The edit is made in place and stays unknown to the sync until changed() is called.
    line.qty = 5;
    otherSync->changed();
    finishPass(*sync); // nothing pending here: the first device's pass changes nothing
    pushAfterDelay(*otherSync);
    // Only now can the first device pull quantity 5. The second that pushAfterDelay() moved on
    // also makes this version later than the first push.
    finishPass(*sync);
    ASSERT_NE(session.find(kSyncHarbour), nullptr);
    EXPECT_EQ(session.find(kSyncHarbour)->lines.front().qty, 5);
    EXPECT_EQ(session.find(kSyncHarbour)->shapeText(), other.find(kSyncHarbour)->shapeText());

    // Emptied on one device, gone on both.
    other.baskets.clear();
    otherSync->changed();
    pushAfterDelay(*otherSync);
    finishPass(*sync);
    EXPECT_EQ(session.find(kSyncHarbour), nullptr);
}

TEST_F(BasketSyncStandinTest, ChangesArePushedOnceAfterTheLastAndPullsComeEveryTwentySeconds) {
    session.account = standin_client::ownerId;
    session.baskets.push_back(basketWith(kSyncHarbour, "dish_soup", 1));
    auto sync = makeSync(session, *control, *market);
    sync->attach(standin_client::ownerId);
    finishPass(*sync);
    // Drops the requests of the first pass, so the counts below cover only the edits.
    cloud->clearRequests();

    session.baskets.front()->lines.front().qty = 2;
    sync->changed();
    // The changes fall at 0 and 300 ms and the check at 600 ms, just 300 ms after the last one, so
    // no PUT may have gone out yet.
    clock.advance(std::chrono::milliseconds(300));
    timers.fireDue();
    session.baskets.front()->lines.front().qty = 3;
    sync->changed();
    sync->changed(); // unchanged: nothing more recorded
    clock.advance(std::chrono::milliseconds(300));
    timers.fireDue();
    // Lets a request that was started too early get out, so that the check below would catch it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(basketRequests("PUT", "/api/market/baskets").empty());
    pushAfterDelay(*sync);
    const std::vector<Json> puts = basketRequests("PUT", "/api/market/baskets");
    ASSERT_EQ(puts.size(), 1u);
    // One PUT with the last quantity: the 2 in between is never sent.
    EXPECT_EQ(puts[0]["body"]["items"][0]["qty"], 3);
    EXPECT_EQ(puts[0]["body"]["items"][0]["price_pence"], 550);
    // The "dirty" mark is the sync's own bookkeeping, seen in state(), and must not reach the
    // service.
    EXPECT_FALSE(puts[0]["body"].contains("dirty"));
    EXPECT_FALSE(puts[0]["body"].contains("place"));
    // The pass that pushes also pulls once.
    EXPECT_EQ(basketRequests("GET", "/api/market/baskets").size(), 1u);

    // Clean now: a poll pulls and sends nothing.
    cloud->clearRequests();
    advanceAll(BasketSync::interval);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !basketRequests("GET", "/api/market/baskets").empty(); }, 10'000));
    finishPass(*sync);
    EXPECT_TRUE(basketRequests("PUT", "/api/market/baskets").empty());

    // An emptied basket goes out as an empty collection basket without its place.
    session.baskets.clear();
    sync->changed();
    pushAfterDelay(*sync);
    const std::vector<Json> emptied = basketRequests("PUT", "/api/market/baskets");
    ASSERT_EQ(emptied.size(), 1u);
    Json body = emptied[0]["body"];
    // The time differs from run to run, so only its form is checked; it is then removed to compare
    // the rest of the body exactly.
    EXPECT_TRUE(basket_entries::isoMs(body["updated_at"]).has_value());
    body.erase("updated_at");
    EXPECT_EQ(body,
              Json::parse(R"({"place_id":"place_harbour","type":"Collection","items":[],"options":{}})"));
}

// The service holds 1 soup and the guest basket 2, so the merge must end at 3.
TEST_F(BasketSyncStandinTest, AGuestBasketIsMergedOnceAndItsAddressFollows) {
    // The account already has a basket at the place.
    Json body{{"place_id", "place_harbour"},
              {"type", "Collection"},
              {"items", Json::array({Json{{"id", "dish_soup"}, {"qty", 1}}})}};
    RequestOptions put;
    put.body = body;
    runTask(control->send("PUT", QStringLiteral("/api/market/baskets"), put));
    advanceAll(std::chrono::seconds(1));

    BasketPtr guest = basketWith(kSyncHarbour, "dish_soup", 2);
    guest->address = Json{{"postcode", "AB1 2CD"}};
    session.baskets.push_back(guest);
    session.account = standin_client::ownerId;
    // Removes the test's own PUT from the record, so the single PUT counted at the end is the
    // sync's.
    cloud->clearRequests();
    auto sync = makeSync(session, *control, *market);
    sync->attach(standin_client::ownerId);
    finishPass(*sync);

    const std::vector<Json> merges = basketRequests("POST", "/api/market/baskets/merge");
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0]["body"]["place_id"], "place_harbour");
    // The merge sends the guest's own 2, not a sum; the adding is left to the service.
    EXPECT_EQ(merges[0]["body"]["items"][0]["qty"], 2);
    ASSERT_NE(session.find(kSyncHarbour), nullptr);
    EXPECT_EQ(session.find(kSyncHarbour)->lines.front().qty, 3);
    EXPECT_EQ(session.find(kSyncHarbour)->address, Json::parse(R"({"postcode":"AB1 2CD"})"));

    // The address goes out by PUT after the pass; no second merge.
    pushAfterDelay(*sync);
    advanceAll(BasketSync::interval);
    finishPass(*sync);
    // Merging again would add the lines a second time, which the quantity of 3 at the end would
    // also show.
    EXPECT_EQ(basketRequests("POST", "/api/market/baskets/merge").size(), 1u);
    const std::vector<Json> puts = basketRequests("PUT", "/api/market/baskets");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_TRUE(puts[0]["body"].contains("postcode"));
    EXPECT_EQ(session.find(kSyncHarbour)->lines.front().qty, 3);
}

// Checks the boundary of the time comparison: an equal time keeps the local basket, one
// millisecond more replaces it.
TEST_F(BasketSyncStandinTest, OnlyAServiceBasketNewerThanTheLocalOneReplacesIt) {
    session.account = standin_client::ownerId;
    auto sync = makeSync(session, *control, *market);
    sync->attach(standin_client::ownerId);
    finishPass(*sync);
    session.baskets.push_back(basketWith(kSyncHarbour, "dish_soup", 1));
    sync->changed();
    const std::optional<qint64> local = basket_entries::isoMs(sync->state()["place_harbour"]["updated_at"]);
    ASSERT_TRUE(local.has_value());

    // Builds a pull answer with one basket of 7 soups at the given time, so a quantity of 7 in the
    // session can only come from the service.
    const auto serviceBasket = [](qint64 ms) {
        return Json{{"baskets",
                     Json::array({Json{{"place_id", "place_harbour"},
                                       {"updated_at", basket_entries::isoText(ms).toStdString()},
                                       {"lines", Json::array({Json{{"id", "dish_soup"}, {"qty", 7}}})}}})}};
    };
    // The same time: the local change stands and still goes out.
    answerOnce("GET", QStringLiteral("/api/market/baskets"), serviceBasket(*local));
    answerOnce("PUT", QStringLiteral("/api/market/baskets"), Json::object());
    finishPass(*sync);
    EXPECT_EQ(session.find(kSyncHarbour)->lines.front().qty, 1);
    EXPECT_EQ(sent("PUT", "/api/market/baskets").size(), 1u);
    // The accepted PUT clears the mark, so the next pass has no local change to defend.
    EXPECT_EQ(sync->state()["place_harbour"]["dirty"], false);

    answerOnce("GET", QStringLiteral("/api/market/baskets"), serviceBasket(*local + 1));
    finishPass(*sync);
    EXPECT_EQ(session.find(kSyncHarbour)->lines.front().qty, 7);
    // The stored state must follow the session, or the two would disagree about the basket just
    // taken over.
    EXPECT_EQ(sync->state()["place_harbour"]["items"][0]["qty"], 7);
}

// What happens to the session while the service's answer is on its way.
enum class BasketSyncAway { otherAccount, reset };

class BasketSyncAwayTest : public BasketSyncStandinTest,
                           public ::testing::WithParamInterface<BasketSyncAway> {};

TEST_P(BasketSyncAwayTest, AnAnswerForAnAccountNoLongerThereIsDropped) {
    // The far future time makes this basket newer than a local one, so only the account check can
    // keep it out. It is queued before attach(), which starts the pull.
    answerOnce("GET", QStringLiteral("/api/market/baskets"),
               Json{{"baskets",
                     Json::array({Json{{"place_id", "place_harbour"},
                                       {"updated_at", "2099-01-01T00:00:00.000Z"},
                                       {"lines", Json::array({Json{{"id", "dish_soup"}, {"qty", 1}}})}}})}});
    session.account = standin_client::ownerId;
    auto sync = makeSync(session, *control, *market);
    sync->attach(standin_client::ownerId);
    // Makes sure that the pass is still waiting for its answer, so the switch below really happens
    // in the middle of it.
    ASSERT_TRUE(sync->syncing());
    if (GetParam() == BasketSyncAway::otherAccount) {
        // Here the sync is not told of the change and has to notice it by asking for the account;
        // the other case calls reset().
        session.account = QStringLiteral("acct_other");
    } else {
        session.account.reset();
        sync->reset();
    }
    finishPass(*sync);
    EXPECT_EQ(session.remoteCalls, 0);
    // The late answer must not be written under the old account's key either.
    EXPECT_FALSE(prefs.server().getString(BasketSync::prefsKey(standin_client::ownerId)).has_value());
    EXPECT_EQ(session.find(kSyncHarbour), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Away, BasketSyncAwayTest,
                         ::testing::Values(BasketSyncAway::otherAccount, BasketSyncAway::reset),
                         [](const auto& named) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and the enum has no printable form of its own.
                             return std::string(named.param == BasketSyncAway::reset ? "Reset"
                                                                                     : "OtherAccount");
                         });

TEST_F(BasketSyncStandinTest, AnUnreadableServiceBasketIsSkippedWithOneLogLine) {
    BasketSyncWarnings warnings;
    // The noodle basket has a numeric field that the harbour one lacks, and it comes first, so the
    // harbour basket arriving shows that reading goes on after the failure.
    answerOnce("GET", QStringLiteral("/api/market/baskets"),
               Json{{"baskets",
                     Json::array({Json{{"place_id", "place_noodle"},
                                       {"updated_at", "2099-01-01T00:00:00.000Z"},
                                       {"review", 5},
                                       {"lines", Json::array({Json{{"id", "dish_ramen"}, {"qty", 1}}})}},
                                  Json{{"place_id", "place_harbour"},
                                       {"updated_at", "2099-01-01T00:00:00.000Z"},
                                       {"lines", Json::array({Json{{"id", "dish_soup"}, {"qty", 4}}})}}})}});
    session.account = standin_client::ownerId;
    // A place id with a space and a slash: it must reach the merge body unchanged.
    session.baskets.push_back(basketWith(QStringLiteral("p 1/2"), "dish_bagel", 1));
    auto sync = makeSync(session, *control, *market);
    sync->attach(standin_client::ownerId);
    finishPass(*sync);

    ASSERT_EQ(warnings.seen().size(), 1) << warnings.seen().join(u'\n').toStdString();
    EXPECT_TRUE(warnings.seen().front().contains(u"place_noodle"));
    EXPECT_EQ(session.find(kSyncNoodle), nullptr);
    ASSERT_NE(session.find(kSyncHarbour), nullptr);
    EXPECT_EQ(session.find(kSyncHarbour)->lines.front().qty, 4);
    // The pass went on to its pushes: the basket made before signing in was merged.
    const std::vector<Json> merges = sent("POST", "/api/market/baskets/merge");
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0]["body"]["place_id"], "p 1/2");
    EXPECT_NE(session.find(QStringLiteral("p 1/2")), nullptr);
}

TEST_F(BasketSyncStandinTest, StoredBasketsComeBackBeforeTheServiceAnswersAndGoAtSignOut) {
    session.account = standin_client::ownerId;
    BasketPtr basket = basketWith(kSyncHarbour, "dish_fish", 1);
    // A second line with a note, to show that the stored copy keeps notes and line order.
    basket->add(*findDish(*basket->place, QStringLiteral("dish_soup")), false, 1, {},
                QStringLiteral("no salt"));
    session.baskets.push_back(basket);
    auto sync = makeSync(session, *control, *market);
    sync->attach(standin_client::ownerId);
    finishPass(*sync);
    const QString shape = session.find(kSyncHarbour)->shapeText();

    // Signed out and in again, with the service unreachable.
    sync->reset();
    session.baskets.clear();
    // With a 503 for the pull, the baskets can only come back from the preferences.
    answerOnce("GET", QStringLiteral("/api/market/baskets"), Json{{"error", "down"}}, 503);
    sync->attach(standin_client::ownerId);
    // Checked before a pass has been waited for: attach() itself must restore the stored baskets.
    ASSERT_NE(session.find(kSyncHarbour), nullptr);
    EXPECT_EQ(session.find(kSyncHarbour)->shapeText(), shape);
    EXPECT_EQ(session.find(kSyncHarbour)->lines.back().note(), QStringLiteral("no salt"));
    // Lets the failing pass end and use up the queued 503 before the next part starts.
    finishPass(*sync);

    // Signing out removes them with the account's other data.
    sync->reset();
    session.baskets.clear();
    // Runs after reset(), when the sync no longer works for the account, and is awaited so that
    // the key is gone before the check.
    runTask(BasketSync::forgetAccount(prefs, standin_client::ownerId));
    EXPECT_FALSE(prefs.server().containsKey(BasketSync::prefsKey(standin_client::ownerId)));
    answerOnce("GET", QStringLiteral("/api/market/baskets"), Json{{"error", "down"}}, 503);
    sync->attach(standin_client::ownerId);
    EXPECT_TRUE(session.baskets.empty());
    finishPass(*sync);
}

} // namespace
} // namespace brenvik::market
