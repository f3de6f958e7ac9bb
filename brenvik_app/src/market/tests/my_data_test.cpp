#include "brenvik_app/src/market/my_data.h"

#include "brenvik_app/src/market/tests/market_api_fixture.h"
#include "brenvik_environment/api_exception.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::market {
namespace {

using platform::testing::runTask;
using standin_client::standinRefusal;

class MyDataTest : public api_testing::MarketApiStandinTest {
protected:
    // MyData asks for this through a callback, so a test can flip it after construction and the
    // next call sees the new value.
    bool signedIn = true;
    std::unique_ptr<MyData> mine;
    int notified = 0;

    void makeMine() {
        mine = std::make_unique<MyData>(*market, [this] { return signedIn; });
        mine->addListener([this] { ++notified; });
    }

    void signInMine() {
        signIn();
        makeMine();
    }

    size_t favouriteReads() { return recorded("GET", QStringLiteral("/api/market/favourites")).size(); }
};

TEST_F(MyDataTest, RefreshLoadsFavouritesAndDietPreferencesInOnePass) {
    signInMine();
    runTask(market->addFavourite(QStringLiteral("place_noodle")));
    // Drops the request that added the favourite, so the counts below belong to the refresh alone.
    cloud->clearRequests();
    runTask(mine->refresh());
    EXPECT_EQ(mine->favourites(), QStringList{QStringLiteral("place_noodle")});
    ASSERT_TRUE(mine->dietPrefs().has_value());
    EXPECT_EQ(mine->dietPrefs()->diets, QStringList{QStringLiteral("vegetarian")});
    EXPECT_EQ(mine->dietPrefs()->allergies, (QStringList{QStringLiteral("nuts"), QStringLiteral("sesame")}));
    for (const char* path :
         {"/api/market/me", "/api/market/favourites", "/api/market/me/prefs", "/api/market/me/default-place"})
        EXPECT_EQ(recorded("GET", QString::fromLatin1(path)).size(), 1u) << path;
    // Details, favourites, preferences and the default place each tell the listeners.
    EXPECT_EQ(notified, 4);
}

TEST_F(MyDataTest, SignedOutRefreshAsksNothing) {
    signInMine();
    signedIn = false;
    runTask(mine->refresh());
    EXPECT_TRUE(cloud->requests().empty());
    EXPECT_FALSE(mine->dietPrefs().has_value());
    EXPECT_EQ(notified, 0);
}

// The first refresh fills all parts; in the second, the preferences answer 500 and the default
// place is unreadable. refresh() itself does not throw, the new favourite still arrives and the
// old preferences stay.
TEST_F(MyDataTest, AFailingLoadLeavesItsPartAndStopsNoOther) {
    signInMine();
    runTask(mine->refresh());
    answerOnce("GET", QStringLiteral("/api/market/me/prefs"), Json{{"error", "down"}}, 500);
    // A name that is no text makes the default place unreadable.
    answerOnce("GET", QStringLiteral("/api/market/me/default-place"),
               Json{{"default", {{"place_id", "place_harbour"}, {"place", {{"name", 5}}}}}});
    runTask(market->addFavourite(QStringLiteral("place_harbour")));
    runTask(mine->refresh());
    EXPECT_EQ(mine->favourites(), QStringList{QStringLiteral("place_harbour")});
    ASSERT_TRUE(mine->dietPrefs().has_value());
    EXPECT_EQ(mine->dietPrefs()->diets, QStringList{QStringLiteral("vegetarian")});
    answerOnce("GET", QStringLiteral("/api/market/me/default-place"),
               Json{{"default", {{"place_id", "place_harbour"}, {"place", {{"open_now", "yes"}}}}}});
    // Asked for on its own, the same kind of unreadable answer does reach the caller, unlike
    // inside refresh().
    EXPECT_THROW(runTask(mine->refreshDefaultPlace()), ApiException);
}

// A QCoro task starts running when it is called, so the loads are already under way when reset()
// comes. Their answers must be neither stored nor announced, or one customer's data could show up
// after the reset. The favourite added first gives a late answer something to bring in.
TEST_F(MyDataTest, AResetDropsTheAnswersOfLoadsUnderWay) {
    signInMine();
    runTask(market->addFavourite(QStringLiteral("place_noodle")));
    QCoro::Task<void> loading = mine->refresh();
    mine->reset();
    runTask(std::move(loading));
    EXPECT_TRUE(mine->favourites().isEmpty());
    EXPECT_FALSE(mine->dietPrefs().has_value());
    EXPECT_EQ(mine->generation(), 1);
    // Only the reset told the listeners.
    EXPECT_EQ(notified, 1);
}

TEST_F(MyDataTest, ADishFavouriteIsKeptAsPlaceSlashDishAndIsNoPlace) {
    signInMine();
    answerOnce("GET", QStringLiteral("/api/market/favourites"),
               Json{{"places", Json::array({Json{{"id", "place_harbour"}}, 7})},
                    {"dishes", Json::array({Json{{"place_id", "p3"}, {"id", "d9"}, {"name", "Soup"}}})}});
    runTask(mine->refreshFavourites());
    // An entry that is no object reads as a place with the id "null".
    EXPECT_EQ(mine->favourites(), (QStringList{QStringLiteral("place_harbour"), QStringLiteral("null"),
                                               QStringLiteral("p3/d9")}));
    EXPECT_TRUE(mine->isFavourite(QStringLiteral("p3/d9")));
    EXPECT_EQ(mine->favouritePlaceIds(),
              (QStringList{QStringLiteral("place_harbour"), QStringLiteral("null")}));

    // Values that are no lists read as empty and replace the old favourites, whereas a failed load
    // would have kept them.
    answerOnce("GET", QStringLiteral("/api/market/favourites"), Json{{"places", "x"}, {"dishes", 3}});
    runTask(mine->refreshFavourites());
    EXPECT_TRUE(mine->favourites().isEmpty());
}

TEST_F(MyDataTest, ToggleShowsAtOnceThenReloadsTheFavourites) {
    signInMine();
    bool shownBeforeSent = false;
    // Relies on listeners being called in the order they were added: the fixture's counter has
    // already reached 1 when this one runs for the first time.
    mine->addListener([this, &shownBeforeSent] {
        if (notified == 1)
            shownBeforeSent = mine->isFavourite(QStringLiteral("place_harbour")) &&
                              recorded("POST", QStringLiteral("/api/market/favourites")).empty();
    });
    runTask(mine->toggleFavourite(QStringLiteral("place_harbour")));
    EXPECT_TRUE(shownBeforeSent);
    // The reload is not part of the toggle's own task, so the test waits for its request. This has
    // to come before the next line, which sends another GET to the same path.
    ASSERT_TRUE(QTest::qWaitFor([this] { return favouriteReads() == 1; }, 10'000));
    EXPECT_EQ(runTask(market->favourites())["places"].size(), 1u);

    runTask(mine->toggleFavourite(QStringLiteral("place_harbour")));
    EXPECT_FALSE(mine->isFavourite(QStringLiteral("place_harbour")));
    const std::vector<Json> removals = recorded("DELETE", QStringLiteral("/api/market/favourites"));
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0]["query"]["place"], "place_harbour");
}

// The two notifications are the place being shown and then taken back. A refusal triggers no
// reload, since undoing the change already restores the list.
TEST_F(MyDataTest, ARefusedToggleIsUndoneAndReachesTheCaller) {
    signInMine();
    // The stand-in knows no such place.
    const ApiException refused = standinRefusal(mine->toggleFavourite(QStringLiteral("place_gone")));
    EXPECT_EQ(refused.status(), 404);
    EXPECT_FALSE(mine->isFavourite(QStringLiteral("place_gone")));
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(favouriteReads(), 0u);
}

// The undo would normally put the place back, but after the reset that would add it to a list that
// no longer belongs to it. The caller still gets the error. Clearing the requests beforehand
// removes the first read from the count.
TEST_F(MyDataTest, ARefusalAfterAResetFlipsNothingBackAndReloadsNothing) {
    signInMine();
    runTask(market->addFavourite(QStringLiteral("place_harbour")));
    runTask(mine->refreshFavourites());
    cloud->clearRequests();
    answerOnce("DELETE", QStringLiteral("/api/market/favourites"), Json{{"error", "down"}}, 500);
    QCoro::Task<void> toggling = mine->toggleFavourite(QStringLiteral("place_harbour"));
    mine->reset();
    EXPECT_THROW(runTask(std::move(toggling)), ApiException);
    EXPECT_TRUE(mine->favourites().isEmpty());
    EXPECT_EQ(favouriteReads(), 0u);
}

// One row for DefaultPlace::fromJson; placeName and hasUndo count only when fails is false. The
// name becomes part of the test's name, where gtest accepts letters, digits and underscores, and
// it must be unique.
struct MyDataDefaultCase {
    const char* name = "";
    Json chosen{};
    bool fails = false;
    std::optional<QString> placeName{};
    bool hasUndo = false;
};

class MyDataDefaultPlaceRead : public ::testing::TestWithParam<MyDataDefaultCase> {};

TEST_P(MyDataDefaultPlaceRead, ReadsOrFails) {
    const MyDataDefaultCase& laid = GetParam();
    if (laid.fails) {
        EXPECT_THROW(DefaultPlace::fromJson(laid.chosen), ApiException);
        return;
    }
    const DefaultPlace read = DefaultPlace::fromJson(laid.chosen);
    EXPECT_EQ(read.name, laid.placeName);
    EXPECT_EQ(read.undoUntil.has_value(), laid.hasUndo);
}

// Wrong types inside place throw here, while Place::fromJson reads a can_order of 1 as true and
// leaves a badly typed open_now unset. A null can_order passes, and an undo_until that is no time,
// such as "soon", just gives no value.
INSTANTIATE_TEST_SUITE_P(
    Cases, MyDataDefaultPlaceRead,
    ::testing::Values(
        MyDataDefaultCase{"full",
                          Json{{"place_id", "p"},
                               {"place", {{"name", "Harbour"}, {"open_now", true}, {"can_order", nullptr}}},
                               {"undo_until", "2026-12-01T10:00:00Z"}},
                          false, QStringLiteral("Harbour"), true},
        MyDataDefaultCase{"bare", Json{{"place_id", "p"}, {"undo_until", "soon"}}, false, std::nullopt,
                          false},
        MyDataDefaultCase{"numberName", Json{{"place_id", "p"}, {"place", {{"name", 5}}}}, true},
        MyDataDefaultCase{"textOpen", Json{{"place_id", "p"}, {"place", {{"open_now", "yes"}}}}, true},
        MyDataDefaultCase{"numberOrder", Json{{"place_id", "p"}, {"place", {{"can_order", 1}}}}, true}),
    [](const auto& named) { return std::string(named.param.name); });

// List entries that are no text are converted, so 3 becomes "3", but a lone text where a list
// belongs reads as empty.
TEST(MyDataRecords, DietPreferencesKeepTheirOrderAsTexts) {
    const DietPrefs read =
        DietPrefs::fromJson(Json{{"diets", Json::array({"Vegan", 3, true})}, {"allergies", "nuts"}});
    EXPECT_EQ(read.diets,
              (QStringList{QStringLiteral("Vegan"), QStringLiteral("3"), QStringLiteral("true")}));
    EXPECT_TRUE(read.allergies.isEmpty());
    const Favourites none = Favourites::fromJson(Json::object());
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(MyDetails::fromJson(Json{{"name", "Olivia"}}).name, QStringLiteral("Olivia"));
}

} // namespace
} // namespace brenvik::market
