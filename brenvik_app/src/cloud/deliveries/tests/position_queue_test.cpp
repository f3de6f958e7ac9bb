/*
 * Checks how a queue of position fixes is filled, capped, written to a key-value store and read
 * back, and what JSON a single fix becomes. The fixture keeps a store in a temporary directory;
 * tests either put raw JSON text under the queue's key and load it, or add fixes and save. Loading
 * goes through a new queue object, so what it holds comes from the store and not from an earlier
 * queue. Fixes are told apart by latitude, which lets a plain list of numbers show which ones
 * survived and in what order.
 */
#include "brenvik_app/src/cloud/deliveries/tracking/position_queue.h"
#include "brenvik_app/src/key_value_store.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik {
namespace {

using platform::testing::runTask;

const QString kQueueKey = QStringLiteral("brenvik.driver.queue");

// The 250 ms part is there to show that fractions of a second survive writing and reading.
// `second` must be 0 to 59, otherwise QTime is invalid.
QDateTime queueTime(int second) {
    return QDateTime(QDate(2027, 1, 2), QTime(10, 0, second, 250), Qt::UTC);
}

// Accuracy, heading and speed are left as PositionFix sets them, so a test that needs one fills it
// in itself.
PositionFix queueFix(double lat, int second = 0) {
    PositionFix fix;
    fix.lat = lat;
    fix.lng = -1.0816;
    fix.at = queueTime(second);
    return fix;
}

std::vector<double> queueLats(const PositionQueue& queue) {
    std::vector<double> lats;
    for (const PositionFix& fix : queue.fixes())
        lats.push_back(fix.lat);
    return lats;
}

class PositionQueueTest : public ::testing::Test {
protected:
    std::shared_ptr<KeyValueStore> reopened() const { return KeyValueStore::open(path); }
    void storeText(const char* text) { runTask(store->setString(kQueueKey, QString::fromUtf8(text))); }
    PositionQueue loaded() {
        PositionQueue queue(store, kQueueKey);
        queue.load();
        return queue;
    }

    // The order of these members matters: `path` is built from `dir` and `store` from `path`.
    // Destruction runs the other way, so the fixture lets go of the store before the directory is
    // removed.
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/preferences.json");
    std::shared_ptr<KeyValueStore> store = KeyValueStore::open(path);
};

TEST(TrackPointJson, WritesTheTimeInUtcAndOnlyTheKnownExtrasNeverTheSpeed) {
    PositionFix full = queueFix(53.958, 5);
    // The same instant, now expressed as 11:00:05.250 at +01:00. The expected text says
    // 10:00:05.250Z, so the writer has to convert to UTC and not just print the local fields.
    full.at = full.at.toOffsetFromUtc(3600);
    full.accuracy = 4.5;
    full.heading = 90;
    full.speed = 12;
    EXPECT_EQ(trackPointJson(full), Json::parse(R"({"lat": 53.958, "lng": -1.0816,
        "at": "2027-01-02T10:00:05.250Z", "accuracy": 4.5, "heading": 90.0})"));
    EXPECT_EQ(trackPointJson(queueFix(53.959)),
              Json::parse(R"({"lat": 53.959, "lng": -1.0816, "at": "2027-01-02T10:00:00.250Z"})"));
}

TEST_F(PositionQueueTest, TheThousandAndFirstFixDropsTheOldest) {
    PositionQueue queue(store, kQueueKey);
    // Latitudes 0 to 999 fill the queue exactly to its cap. Adding 1000 then pushes out latitude
    // 0, leaving 1 at the front and 1000 at the back.
    for (int i = 0; i < 1000; ++i)
        queue.add(queueFix(i));
    ASSERT_EQ(queue.fixes().size(), 1000u);
    queue.add(queueFix(1000));
    ASSERT_EQ(queue.fixes().size(), 1000u);
    EXPECT_EQ(queue.fixes().front().lat, 1);
    EXPECT_EQ(queue.fixes().back().lat, 1000);
}

TEST_F(PositionQueueTest, LoadingReadsWhatCanBeReadOfTheStoredList) {
    struct Case {
        const char* name = "";
        const char* stored = "";
        std::vector<double> lats{};
    };
    // A bad item has one of two effects. Some are skipped and loading goes on: a text latitude in
    // the first point still gives {2}. Others end the loading but keep what was read before: a
    // text accuracy in the second of three points gives {1}, and the valid third is not reached. A
    // null accuracy counts as absent, so that point is kept.
    const std::vector<Case> cases{
        {"a number as the second item ends the loading",
         R"([{"lat": 1, "lng": 2, "at": "2027-01-02T10:00:00Z"}, 7,
             {"lat": 3, "lng": 2, "at": "2027-01-02T10:00:02Z"}])",
         {1}},
        {"a text latitude skips that point only",
         R"([{"lat": "1", "lng": 2, "at": "2027-01-02T10:00:00Z"},
             {"lat": 2, "lng": 2, "at": "2027-01-02T10:00:01Z"}])",
         {2}},
        {"a text accuracy ends the loading there",
         R"([{"lat": 1, "lng": 2, "at": "2027-01-02T10:00:00Z"},
             {"lat": 2, "lng": 2, "at": "2027-01-02T10:00:01Z", "accuracy": "5"},
             {"lat": 3, "lng": 2, "at": "2027-01-02T10:00:02Z"}])",
         {1}},
        {"a text heading ends the loading there",
         R"([{"lat": 1, "lng": 2, "at": "2027-01-02T10:00:00Z", "heading": true},
             {"lat": 2, "lng": 2, "at": "2027-01-02T10:00:01Z"}])",
         {}},
        {"a time that is no time, or none, skips the point",
         R"([{"lat": 1, "lng": 2, "at": "later"}, {"lat": 2, "lng": 2},
             {"lat": 3, "lng": 2, "at": "2027-01-02T10:00:02Z", "accuracy": null}])",
         {3}},
        {"a time that is no text is read as its text and skipped",
         R"([{"lat": 1, "lng": 2, "at": true}, {"lat": 2, "lng": 2, "at": "2027-01-02T10:00:01Z"}])",
         {2}},
        {"a missing longitude skips the point",
         R"([{"lat": 1, "at": "2027-01-02T10:00:00Z"}, {"lat": 2, "lng": 2, "at": "2027-01-02T10:00:01Z"}])",
         {2}},
        {"a first item that is no object loads nothing",
         R"([[1, 2], {"lat": 2, "lng": 2, "at": "2027-01-02T10:00:01Z"}])",
         {}},
        {"an object instead of a list loads nothing",
         R"({"lat": 1, "lng": 2, "at": "2027-01-02T10:00:00Z"})",
         {}},
        {"text that is no JSON loads nothing", R"([{"lat": 1,)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same key and loads into a new queue, so no case sees the points
        // of the one before.
        storeText(c.stored);
        EXPECT_EQ(queueLats(loaded()), c.lats);
    }
}

TEST_F(PositionQueueTest, ALoadedPointKeepsItsFieldsAndTheCapHolds) {
    storeText(R"([{"lat": 53.958, "lng": -1.0816, "at": "2027-01-02T10:00:05.250Z", "accuracy": 4.5,
                   "heading": 90, "speed": 3.5}])");
    const PositionQueue one = loaded();
    ASSERT_EQ(one.fixes().size(), 1u);
    PositionFix expected = queueFix(53.958, 5);
    expected.accuracy = 4.5;
    expected.heading = 90;
    // Speed is read from stored text even though saving leaves it out, so a loaded fix can carry a
    // value that the next save drops.
    expected.speed = 3.5;
    EXPECT_EQ(one.fixes()[0], expected);

    Json many = Json::array();
    // The list is written straight to the store because add() would already hold it to 1000. Of
    // the latitudes 0 to 1002 the three oldest go, so the front is 3.
    for (int i = 0; i < 1003; ++i)
        many.push_back(Json{{"lat", i}, {"lng", 0}, {"at", "2027-01-02T10:00:00Z"}});
    runTask(store->setString(kQueueKey, platform::dumpJsonQ(many)));
    const PositionQueue capped = loaded();
    ASSERT_EQ(capped.fixes().size(), 1000u);
    EXPECT_EQ(capped.fixes().front().lat, 3);
}

TEST_F(PositionQueueTest, TheQueueOutlivesARestartWithoutItsSpeeds) {
    storeText(R"([{"lat": 1, "lng": 2, "at": "2027-01-02T10:00:00Z", "speed": 3.5}])");
    PositionQueue queue = loaded();
    ASSERT_EQ(queue.fixes().size(), 1u);
    EXPECT_EQ(queue.fixes()[0].speed, 3.5);
    PositionFix second = queueFix(53.96, 9);
    second.accuracy = 6;
    queue.add(second);
    runTask(queue.save());

    const std::shared_ptr<KeyValueStore> restarted = reopened();
    const std::optional<Json> written =
        platform::parseJson(restarted->getString(kQueueKey).value_or(QString()));
    ASSERT_TRUE(written.has_value());
    // The first point was stored without a fraction and comes back as .000Z, which shows that
    // times are formatted anew on saving. Its speed of 3.5 is gone.
    EXPECT_EQ(*written, Json::parse(R"([{"lat": 1.0, "lng": 2.0, "at": "2027-01-02T10:00:00.000Z"},
        {"lat": 53.96, "lng": -1.0816, "at": "2027-01-02T10:00:09.250Z", "accuracy": 6.0}])"));
    PositionQueue again(restarted, kQueueKey);
    again.load();
    ASSERT_EQ(again.fixes().size(), 2u);
    EXPECT_EQ(again.fixes()[0].speed, std::nullopt);
    // This fix had no speed to lose, so it must match in full after the round trip.
    EXPECT_EQ(again.fixes()[1], second);
}

TEST_F(PositionQueueTest, SavingAnEmptyQueueRemovesTheKey) {
    PositionQueue queue(store, kQueueKey);
    queue.add(queueFix(1));
    runTask(queue.save());
    // The key has to be there first, or its absence at the end would prove nothing.
    ASSERT_TRUE(reopened()->containsKey(kQueueKey));

    queue.clear();
    // Clearing alone leaves the store as it was.
    EXPECT_TRUE(store->containsKey(kQueueKey));
    EXPECT_TRUE(queue.isEmpty());
    // Saving the empty queue is what removes the key; no empty list is left behind.
    runTask(queue.save());
    EXPECT_FALSE(reopened()->containsKey(kQueueKey));
    PositionQueue after(reopened(), kQueueKey);
    after.load();
    EXPECT_TRUE(after.isEmpty());
}

} // namespace
} // namespace brenvik
