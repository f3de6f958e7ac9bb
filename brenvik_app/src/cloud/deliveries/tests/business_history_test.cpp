/*
 * Checks how the driver data kept on a device follows the businesses an account still drives for.
 * Tests write JSON text into the key-value store, fill the shared picture queues and tracking
 * objects, then run reconcile(), prune() or edit() to its end and read the same places back.
 * reconcile() compares the stored businesses with the current workspaces and clears what belongs
 * to those that are gone, while prune() filters the history list alone. The picture queues, the
 * tracking objects and the image cache hook are shared by the whole process, so what a test
 * changes there has to be put back.
 */
#include "brenvik_app/src/cloud/deliveries/history/business_history.h"
#include "brenvik_app/src/cloud/deliveries/pictures/picture_queues.h"
#include "brenvik_app/src/cloud/deliveries/tests/tracking_doubles.h"

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace brenvik::tracking_testing {
namespace {

using platform::testing::runTask;

// Ends the storage keys spelled out in the tests, such as "brenvik.driver.businesses.acct_dina",
// so the two must change together.
const QString kHistoryAccount = QStringLiteral("acct_dina");

// `sections` decides the outcome: a workspace counts as a business to keep when it lists "driver",
// and one with just "kitchen" does not.
Workspace historyWorkspace(const QString& id, const QString& name, const QStringList& sections) {
    Workspace workspace;
    workspace.id = id;
    workspace.name = name;
    workspace.sections = sections;
    return workspace;
}

// Replaces the image cache hook with a counter and offers short ways to fill and read the store
// and the picture queues.
class BusinessHistoryTest : public TrackingTest {
protected:
    // The hook is static and its replacement captures `this`, so the old one is saved first and
    // must be put back before the fixture goes away.
    BusinessHistoryTest() {
        _savedClear = BusinessHistory::clearImageCache;
        BusinessHistory::clearImageCache = [this] { ++cacheClears; };
    }
    // The picture queues are a single shared object that outlives the fixture; entries left here
    // would be found by the next test.
    ~BusinessHistoryTest() override {
        BusinessHistory::clearImageCache = _savedClear;
        PictureQueues::instance().kept().clear();
        PictureQueues::instance().businessBooks().clear();
    }

    // Runs the write to its end, so the value is there before the code under test reads it.
    void storeText(const QString& key, const QString& text) { runTask(store->setString(key, text)); }
    void storeJson(const QString& key, const Json& value) { storeText(key, platform::dumpJsonQ(value)); }
    // An absent key and unreadable text both give a null value, which is not equal to an empty
    // object or list. A check against Json::object() therefore proves that an empty object was
    // really written.
    Json storedJson(const QString& key) const {
        return platform::parseJson(store->getString(key).value_or(QString())).value_or(Json());
    }
    // Picture queues and a receipt book for the account's business.
    void keepPictures(const QString& tenant) {
        // The key joins account and business, so the same business under another account has
        // separate pictures.
        const QString key = PictureQueues::businessKey(kHistoryAccount, tenant);
        PictureQueues::instance().kept()[key] = std::make_shared<PictureQueue>();
        PictureQueues::instance().businessBooks()[key] = book;
    }
    // Looks at both maps, so it is false only when the queue and the receipt book are both gone.
    bool keepsPictures(const QString& tenant) const {
        const QString key = PictureQueues::businessKey(kHistoryAccount, tenant);
        return PictureQueues::instance().kept().contains(key) ||
               PictureQueues::instance().businessBooks().contains(key);
    }

    // `store` belongs to the base class, which is built before this member, so it is ready to be
    // passed on here.
    BusinessHistory history{kHistoryAccount, store};
    std::shared_ptr<ReceiptBook> book = std::make_shared<ReceiptBook>();
    int cacheClears = 0;

private:
    std::function<void()> _savedClear;
};

// biz_a is left, biz_b stays, and biz_c is new but without the driver section, so it must not be
// recorded. Data of both old businesses is set up side by side to show that biz_b's is untouched.
TEST_F(BusinessHistoryTest, LeavingOneOfTwoBusinessesRemovesOnlyWhatBelongsToIt) {
    storeJson(QStringLiteral("brenvik.driver.businesses.acct_dina"),
              Json{{"biz_a", "Alpha Pizza"}, {"biz_b", "Beta Burgers"}});
    // Entries 1 and 2 name their business by id, 3 and 4 by name alone. The stored names are
    // needed to see that entry 3 belongs to biz_a.
    storeJson(history.historyKey(),
              Json::array({Json{{"tenant", "biz_a"}, {"id", 1}}, Json{{"tenant", "biz_b"}, {"id", 2}},
                           Json{{"business", "Alpha Pizza"}, {"id", 3}},
                           Json{{"business", "Beta Burgers"}, {"id", 4}}}));
    storeText(BusinessHistory::kPlaceKey, QStringLiteral("biz_a"));
    keepPictures(QStringLiteral("biz_a"));
    keepPictures(QStringLiteral("biz_b"));
    // A QPointer turns null when its object is deleted, so the end of alpha's tracking can be seen
    // without touching freed memory.
    QPointer<DriverTracking> alpha(&DriverTracking::of(QStringLiteral("biz_a"), controlFactory()));
    QPointer<DriverTracking> beta(&DriverTracking::of(QStringLiteral("biz_b"), controlFactory()));

    runTask(history.reconcile(kHistoryAccount,
                              {historyWorkspace(QStringLiteral("biz_b"), QStringLiteral("Beta Burgers"),
                                                {QStringLiteral("driver")}),
                               historyWorkspace(QStringLiteral("biz_c"), QStringLiteral("Gamma Grill"),
                                                {QStringLiteral("kitchen")})}));
    settle();

    EXPECT_EQ(storedJson(QStringLiteral("brenvik.driver.businesses.acct_dina")),
              (Json{{"biz_b", "Beta Burgers"}}));
    EXPECT_FALSE(keepsPictures(QStringLiteral("biz_a")));
    EXPECT_TRUE(keepsPictures(QStringLiteral("biz_b")));
    EXPECT_TRUE(alpha.isNull());
    EXPECT_FALSE(beta.isNull());
    EXPECT_EQ(DriverTracking::_all().size(), 1u);
    EXPECT_EQ(history.entries(), Json::array({Json{{"tenant", "biz_b"}, {"id", 2}},
                                              Json{{"business", "Beta Burgers"}, {"id", 4}}}));
    // The saved place was the business just left, so it goes back to "own".
    EXPECT_EQ(store->getString(BusinessHistory::kPlaceKey), QStringLiteral("own"));
    // The image cache is cleared once for the one business that was left.
    EXPECT_EQ(cacheClears, 1);
}

// The id decides when there is one: entry 4 stays despite its old name, and entry 5 goes although
// its name matches. Without an id the name decides, so 1 stays and 2 goes. Entry 3 has neither and
// is dropped.
TEST_F(BusinessHistoryTest, PruningKeepsNamelessEntriesOfCurrentBusinessesOnly) {
    storeJson(history.historyKey(),
              Json::array({Json{{"business", "Beta Burgers"}, {"id", 1}},
                           Json{{"business", "Gone Grill"}, {"id", 2}}, Json{{"id", 3}},
                           Json{{"tenant", "biz_b"}, {"business", "Old Name"}, {"id", 4}},
                           Json{{"tenant", "biz_x"}, {"business", "Beta Burgers"}, {"id", 5}}}));

    runTask(history.prune(Json{{"biz_b", "Beta Burgers"}}));

    EXPECT_EQ(history.entries(),
              Json::array({Json{{"business", "Beta Burgers"}, {"id", 1}},
                           Json{{"tenant", "biz_b"}, {"business", "Old Name"}, {"id", 4}}}));
}

// biz_a is left here too, but the saved place is biz_b, so it must not be reset.
TEST_F(BusinessHistoryTest, ThePlaceOfAnotherBusinessStays) {
    storeJson(QStringLiteral("brenvik.driver.businesses.acct_dina"),
              Json{{"biz_a", "Alpha Pizza"}, {"biz_b", "Beta Burgers"}});
    storeText(BusinessHistory::kPlaceKey, QStringLiteral("biz_b"));

    runTask(history.reconcile(kHistoryAccount,
                              {historyWorkspace(QStringLiteral("biz_b"), QStringLiteral("Beta Burgers"),
                                                {QStringLiteral("driver")})}));

    EXPECT_EQ(store->getString(BusinessHistory::kPlaceKey), QStringLiteral("biz_b"));
}

TEST_F(BusinessHistoryTest, AnEmptyScopeUsesTheKeyWithoutADot) {
    EXPECT_EQ(BusinessHistory(QString(), store).historyKey(), QStringLiteral("brenvik.driver.history"));
    EXPECT_EQ(history.historyKey(), QStringLiteral("brenvik.driver.history.acct_dina"));

    BusinessHistory unscoped(QString(), store);
    // edit() hands over the current list, empty here as nothing is stored, and saves what the
    // function leaves in it.
    runTask(unscoped.edit([](Json& list, KeyValueStore&) { list.push_back(Json{{"tenant", "biz_a"}}); }));

    EXPECT_EQ(storedJson(QStringLiteral("brenvik.driver.history")), Json::array({Json{{"tenant", "biz_a"}}}));
    // This is the key that would result from adding the dot even for an empty scope.
    EXPECT_FALSE(store->containsKey(QStringLiteral("brenvik.driver.history.")));
}

// The account is still in biz_b, but just for the kitchen, so biz_b is cleared in the same way as
// biz_a, which is missing from the workspaces altogether.
TEST_F(BusinessHistoryTest, NoLongerADriverAnywhereRemovesEveryBusiness) {
    storeJson(QStringLiteral("brenvik.driver.businesses.acct_dina"),
              Json{{"biz_a", "Alpha Pizza"}, {"biz_b", "Beta Burgers"}});
    storeJson(history.historyKey(),
              Json::array({Json{{"tenant", "biz_a"}}, Json{{"business", "Beta Burgers"}}}));
    storeText(BusinessHistory::kPlaceKey, QStringLiteral("biz_b"));
    keepPictures(QStringLiteral("biz_a"));
    keepPictures(QStringLiteral("biz_b"));
    DriverTracking::of(QStringLiteral("biz_b"), controlFactory());

    runTask(history.reconcile(kHistoryAccount,
                              {historyWorkspace(QStringLiteral("biz_b"), QStringLiteral("Beta Burgers"),
                                                {QStringLiteral("kitchen")})}));
    settle();

    // An empty object is written; the key is not simply removed.
    EXPECT_EQ(storedJson(QStringLiteral("brenvik.driver.businesses.acct_dina")), Json::object());
    EXPECT_FALSE(keepsPictures(QStringLiteral("biz_a")));
    EXPECT_FALSE(keepsPictures(QStringLiteral("biz_b")));
    EXPECT_TRUE(DriverTracking::_all().empty());
    EXPECT_EQ(history.entries(), Json::array());
    EXPECT_EQ(store->getString(BusinessHistory::kPlaceKey), QStringLiteral("own"));
    // Two businesses were left, so the cache is cleared twice.
    EXPECT_EQ(cacheClears, 2);
}

// The stored text is cut off, so no earlier business is known and none counts as left: the image
// cache is not cleared. The history is still pruned against the current businesses, which removes
// the biz_z entry.
TEST_F(BusinessHistoryTest, UnreadableBusinessesReadAsNoneAndAreReplaced) {
    storeText(QStringLiteral("brenvik.driver.businesses.acct_dina"), QStringLiteral("[1,2"));
    storeJson(history.historyKey(), Json::array({Json{{"tenant", "biz_b"}}, Json{{"tenant", "biz_z"}}}));

    runTask(history.reconcile(kHistoryAccount,
                              {historyWorkspace(QStringLiteral("biz_b"), QStringLiteral("Beta Burgers"),
                                                {QStringLiteral("driver")})}));

    EXPECT_EQ(storedJson(QStringLiteral("brenvik.driver.businesses.acct_dina")),
              (Json{{"biz_b", "Beta Burgers"}}));
    EXPECT_EQ(history.entries(), Json::array({Json{{"tenant", "biz_b"}}}));
    EXPECT_EQ(cacheClears, 0);
}

// No value in `stored` means that the key is never written, which differs from storing an empty
// text. `name` becomes part of the test's name, so it has to be made of letters and digits.
struct HistoryTextCase {
    const char* name = "";
    std::optional<QString> stored{};
};

class BusinessHistoryEntriesTest : public BusinessHistoryTest,
                                   public ::testing::WithParamInterface<HistoryTextCase> {};

// Whatever is wrong with the stored text, entries() answers with an empty list and not with null
// or an error.
TEST_P(BusinessHistoryEntriesTest, ReadAsEmpty) {
    if (GetParam().stored)
        storeText(history.historyKey(), *GetParam().stored);
    EXPECT_EQ(history.entries(), Json::array());
}

// The last case has a valid entry next to the number 7: one item that is no object makes the whole
// list read as empty, rather than being skipped.
INSTANTIATE_TEST_SUITE_P(
    Stored, BusinessHistoryEntriesTest,
    ::testing::Values(HistoryTextCase{"Absent", std::nullopt},
                      HistoryTextCase{"NotJson", QStringLiteral("[{\"tenant\":")},
                      HistoryTextCase{"NotAList", QStringLiteral("{\"tenant\":\"biz_a\"}")},
                      HistoryTextCase{"AnItemIsNoObject", QStringLiteral("[{\"tenant\":\"biz_a\"},7]")}),
    [](const auto& named) { return std::string(named.param.name); });

} // namespace
} // namespace brenvik::tracking_testing
