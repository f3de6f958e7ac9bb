#include "brenvik_app/src/market/my_restaurants.h"

#include "brenvik_app/src/market/my_data.h"
#include "brenvik_app/src/market/tests/market_api_fixture.h"
#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

namespace brenvik::market {
namespace {

using platform::testing::runTask;

const QString myRestaurantsPlaceA = QStringLiteral("place_harbour");
const QString myRestaurantsPlaceB = QStringLiteral("place_noodle");
// The stand-in knows no such place: adding it to the account is refused.
const QString myRestaurantsGone = QStringLiteral("place_gone");

class MyRestaurantsTest : public api_testing::MarketApiStandinTest {
protected:
    bool signedIn = false;
    // Stored in another region than "uk", so the scoped key differs from the plain one.
    Prefs regional = prefs.forRegion(QStringLiteral("eu"));
    // Member order matters: the initialisers run top to bottom, so signedIn and regional must come
    // before these two, and mine before restaurants, which is built on it. They also run before
    // SetUp, so the base class must have market ready by then.
    std::unique_ptr<MyData> mine = makeMine();
    std::unique_ptr<MyRestaurants> restaurants = makeRestaurants();
    int notified = 0;

    std::unique_ptr<MyData> makeMine() {
        return std::make_unique<MyData>(*market, [this] { return signedIn; });
    }

    std::unique_ptr<MyRestaurants> makeRestaurants() {
        auto made = std::make_unique<MyRestaurants>(*mine, regional, [this] { return signedIn; });
        made->addListener([this] { ++notified; });
        return made;
    }

    // Takes the objects down in reverse order, as restaurants is built on mine, and makes both
    // anew after the sign-in. Tests that need a saved list call save() first, so the new
    // MyRestaurants starts with it in the store.
    void signInAll() {
        restaurants.reset();
        mine.reset();
        signIn();
        signedIn = true;
        mine = makeMine();
        restaurants = makeRestaurants();
    }

    // Spells the scoped key out in full, so a change in how regions are put into keys shows up
    // here. No value means the key was never written, which differs from a saved empty list.
    std::optional<QStringList> stored() {
        return prefs.store().getStringList(QStringLiteral("brenvik.server.eu.brenvik.customer.restaurants"));
    }

    void save(const QStringList& ids) {
        runTask(regional.server().setStringList(QLatin1String(MyRestaurants::restaurantsKey), ids));
    }

    QStringList accountFavourites() {
        // Kept in a variable because the loop below refers into it; looping over part of a
        // temporary would leave a dangling reference.
        const Json answer = runTask(market->favourites());
        QStringList ids;
        for (const Json& place : answer["places"])
            ids.append(platform::stringOf(place["id"]));
        return ids;
    }

    size_t favouriteAdds() { return recorded("POST", QStringLiteral("/api/market/favourites")).size(); }
};

TEST_F(MyRestaurantsTest, SignedOutAddsAreSavedInOrderUnderTheRegionsKey) {
    bool shownAtOnce = false;
    restaurants->addListener(
        [this, &shownAtOnce] { shownAtOnce = restaurants->contains(myRestaurantsPlaceA); });
    QCoro::Task<void> adding = restaurants->add(myRestaurantsPlaceA);
    // Checked before the task is run to its end, so the place must show without waiting for the
    // save.
    EXPECT_TRUE(shownAtOnce);
    runTask(std::move(adding));
    runTask(restaurants->add(myRestaurantsPlaceB));
    EXPECT_EQ(restaurants->ids(), (QStringList{myRestaurantsPlaceA, myRestaurantsPlaceB}));
    EXPECT_EQ(stored(), (QStringList{myRestaurantsPlaceA, myRestaurantsPlaceB}));
    EXPECT_FALSE(prefs.store().containsKey(QLatin1String(MyRestaurants::restaurantsKey)));
    EXPECT_EQ(notified, 2);

    // Already there, or no id at all: done at once, nothing written.
    runTask(restaurants->add(myRestaurantsPlaceA));
    runTask(restaurants->add(QString()));
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(stored()->size(), 2);
    EXPECT_TRUE(cloud->requests().empty());
}

// Opens the store again from its file, so the list must really have been written and not just be
// held in memory.
TEST_F(MyRestaurantsTest, TheSavedListComesBackFromTheStoreFile) {
    runTask(restaurants->add(myRestaurantsPlaceB));
    restaurants.reset();
    Prefs reopened{KeyValueStore::open(prefsPath), QStringLiteral("eu")};
    MyRestaurants again(*mine, reopened, [] { return false; });
    EXPECT_EQ(again.ids(), QStringList{myRestaurantsPlaceB});
    EXPECT_TRUE(again.contains(myRestaurantsPlaceB));
    // Another region has a list of its own.
    MyRestaurants uk(*mine, reopened.forRegion(QStringLiteral("uk")), [] { return false; });
    EXPECT_TRUE(uk.ids().isEmpty());
}

TEST_F(MyRestaurantsTest, AdoptingMovesTheSavedPlacesToTheAccount) {
    save({myRestaurantsPlaceA, myRestaurantsPlaceB});
    signInAll();
    runTask(mine->refresh());
    runTask(restaurants->adoptLocal());
    EXPECT_EQ(accountFavourites(), (QStringList{myRestaurantsPlaceA, myRestaurantsPlaceB}));
    // An empty list is expected, not a missing key: adoption writes back what is left over.
    EXPECT_EQ(stored(), QStringList());
    EXPECT_FALSE(restaurants->adopting());
    EXPECT_EQ(restaurants->ids(), (QStringList{myRestaurantsPlaceA, myRestaurantsPlaceB}));
}

// The refused place sits in the middle to show that a refusal does not stop the places after it.
TEST_F(MyRestaurantsTest, APlaceTheAccountRefusesStaysSavedForALaterTry) {
    save({myRestaurantsPlaceA, myRestaurantsGone, myRestaurantsPlaceB});
    signInAll();
    runTask(restaurants->adoptLocal());
    EXPECT_EQ(accountFavourites(), (QStringList{myRestaurantsPlaceA, myRestaurantsPlaceB}));
    EXPECT_EQ(stored(), QStringList{myRestaurantsGone});
    EXPECT_FALSE(mine->isFavourite(myRestaurantsGone));
}

TEST_F(MyRestaurantsTest, ASignOutDuringTheAdoptionLeavesTheSavedList) {
    save({myRestaurantsPlaceA, myRestaurantsPlaceB});
    signInAll();
    // The customer signs out as soon as the first place shows as a favourite.
    mine->addListener([this] {
        // reset() tells the listeners too, so this one is called again from inside itself.
        // Clearing signedIn first makes that second call do nothing instead of looping.
        if (signedIn && mine->isFavourite(myRestaurantsPlaceA)) {
            signedIn = false;
            mine->reset();
        }
    });
    runTask(restaurants->adoptLocal());
    // Both places stay saved, even the first, whose request was already sent; the second is not
    // sent at all.
    EXPECT_EQ(stored(), (QStringList{myRestaurantsPlaceA, myRestaurantsPlaceB}));
    EXPECT_EQ(favouriteAdds(), 1u);
    EXPECT_FALSE(restaurants->adopting());
}

TEST_F(MyRestaurantsTest, SignedOutAdoptionDoesNothing) {
    save({myRestaurantsPlaceA});
    runTask(restaurants->adoptLocal());
    EXPECT_EQ(stored(), QStringList{myRestaurantsPlaceA});
    EXPECT_EQ(notified, 0);
}

// The second add joins the request that the first has under way. Waiting for the second one first
// shows that the result does not depend on which caller finishes. A shared refusal works the same
// way, so the total of two is one accepted and one refused request.
TEST_F(MyRestaurantsTest, SignedInTwoAddsOfOnePlaceShareOneRequest) {
    signInAll();
    QCoro::Task<void> first = restaurants->add(myRestaurantsPlaceA);
    QCoro::Task<void> second = restaurants->add(myRestaurantsPlaceA);
    runTask(std::move(second));
    runTask(std::move(first));
    EXPECT_EQ(favouriteAdds(), 1u);
    EXPECT_TRUE(restaurants->contains(myRestaurantsPlaceA));
    // Signed in, the saved list is not touched and the list is the account's.
    EXPECT_FALSE(stored().has_value());
    EXPECT_EQ(accountFavourites(), QStringList{myRestaurantsPlaceA});

    // A refusal reaches every caller and the place is not kept.
    QCoro::Task<void> refusedFirst = restaurants->add(myRestaurantsGone);
    QCoro::Task<void> refusedSecond = restaurants->add(myRestaurantsGone);
    EXPECT_THROW(runTask(std::move(refusedFirst)), ApiException);
    EXPECT_THROW(runTask(std::move(refusedSecond)), ApiException);
    EXPECT_FALSE(restaurants->contains(myRestaurantsGone));
    EXPECT_EQ(favouriteAdds(), 2u);
}

TEST_F(MyRestaurantsTest, FollowsTheDataUntilDisposed) {
    signInAll();
    answerOnce("GET", QStringLiteral("/api/market/favourites"),
               Json{{"places", Json::array({Json{{"id", "place_harbour"}}})},
                    {"dishes", Json::array({Json{{"place_id", "p3"}, {"id", "d9"}}})}});
    runTask(mine->refreshFavourites());
    EXPECT_EQ(notified, 1);
    // The dish entry p3/d9 is a favourite too, but it is no restaurant and stays out of the list.
    EXPECT_EQ(restaurants->ids(), QStringList{myRestaurantsPlaceA});
    restaurants->dispose();
    // mine tells its own listeners here, so an unchanged count proves that dispose cut the link.
    mine->reset();
    EXPECT_EQ(notified, 1);
}

TEST(MyRestaurantsDetails, TheObsoleteCopyIsRemovedOnlyWhenPresent) {
    QTemporaryDir folder;
    Prefs regional{KeyValueStore::open(folder.path() + QStringLiteral("/p.json")), QStringLiteral("eu")};
    // Nothing is stored yet, so this shows that the call copes with an absent key.
    runTask(forgetLocalDetails(regional));
    const QString scoped = QStringLiteral("brenvik.server.eu.brenvik.customer.details");
    runTask(regional.store().setString(scoped, QStringLiteral("{}")));
    runTask(regional.store().setString(QStringLiteral("brenvik.customer.details"), QStringLiteral("{}")));
    runTask(forgetLocalDetails(regional));
    EXPECT_FALSE(regional.store().containsKey(scoped));
    // The other region's copy is not this region's to remove.
    EXPECT_TRUE(regional.store().containsKey(QStringLiteral("brenvik.customer.details")));
}

} // namespace
} // namespace brenvik::market
