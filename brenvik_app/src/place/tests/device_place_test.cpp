/*
 * Tests the place a device remembers between launches: a path and named values kept in a key-value
 * store under the prefix "brenvik.left.", with the time of the last touch beside them. The fixture
 * opens a store over a JSON file in a temporary folder and moves time with a manual clock. Tests
 * fill the store, attach the place to it and then act on the place. Results are read from the live
 * store and from a second one opened on the same file, which shows what reached the disk.
 */
#include "brenvik_app/src/place/device_place.h"

#include "brenvik_app/src/key_value_store.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

class DevicePlaceTest : public ::testing::Test {
public:
    // Opened on first use and then shared, so what a test stores before attach() is what the place
    // finds there.
    std::shared_ptr<KeyValueStore> store() {
        if (!_store)
            _store = KeyValueStore::open(file());
        return _store;
    }
    QString file() const { return folder.filePath(QStringLiteral("preferences.json")); }
    // The file as the next launch reads it.
    std::shared_ptr<KeyValueStore> reopened() const { return KeyValueStore::open(file()); }

    // Back-dates the last touch: an age of 3'600'001 stores a time one millisecond more than an
    // hour before the clock's now. Call it before attach(), where the age is judged.
    void leave(qint64 ageMs) {
        platform::testing::runTask(store()->setInt(QStringLiteral("brenvik.left.at"), clock.nowMs() - ageMs));
    }
    void keep(const QString& key, const QString& value) {
        platform::testing::runTask(store()->setString(key, value));
    }
    // Writes three keys under the prefix and three outside it, but no touch time. Without leave()
    // the place therefore has no known age.
    void keepPlaceAndNeighbours() {
        keep(QStringLiteral("brenvik.left.path"), QStringLiteral("/orders"));
        keep(QStringLiteral("brenvik.left.pages"), QStringLiteral("[\"/\",\"/orders\"]"));
        keep(QStringLiteral("brenvik.left.scroll.menu"), QStringLiteral("420"));
        // Neighbours that only look alike, and a region-scoped key: never the place's.
        keep(QStringLiteral("brenvik.leftover"), QStringLiteral("kept"));
        keep(QStringLiteral("brenvik.mode"), QStringLiteral("local"));
        keep(QStringLiteral("brenvik.server.ir.brenvik.left.path"), QStringLiteral("/ir"));
    }
    // Empty when the place was never touched or has been forgotten.
    std::optional<qint64> touchedAt(const KeyValueStore& kept) const {
        return kept.getInt(QStringLiteral("brenvik.left.at"));
    }

    // Deleted with its contents when the fixture goes, so each test starts without a preferences
    // file.
    QTemporaryDir folder;
    // Declared before place, which is built from it and must be destroyed first.
    platform::ManualClock clock;
    DevicePlace place{clock};

private:
    std::shared_ptr<KeyValueStore> _store;
};

struct AgeCase {
    // Becomes the end of the test's name, so it must be unique and free of spaces and hyphens.
    const char* name;
    std::optional<qint64> ageMs; // none: never touched
    bool kept;
};

class DevicePlaceAge : public DevicePlaceTest, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(DevicePlaceAge, forgetsOnlyAPlaceLeftMoreThanAnHourAgo) {
    const AgeCase& c = GetParam();
    keepPlaceAndNeighbours();
    // In the neverTouched row no time is written, and a path without a time is forgotten as well.
    if (c.ageMs)
        leave(*c.ageMs);
    place.attach(store());

    // Forgetting has to reach the file too; otherwise the old place would come back at the next
    // launch.
    for (const auto& kept : {store(), reopened()}) {
        EXPECT_EQ(kept->getString(QStringLiteral("brenvik.left.path")).has_value(), c.kept);
        EXPECT_EQ(kept->getString(QStringLiteral("brenvik.left.pages")).has_value(), c.kept);
        EXPECT_EQ(kept->getString(QStringLiteral("brenvik.left.scroll.menu")).has_value(), c.kept);
        // The touch time goes together with the place, and attach() must not write one where there
        // was none.
        EXPECT_EQ(touchedAt(*kept).has_value(), c.kept && c.ageMs.has_value());
        EXPECT_EQ(kept->getString(QStringLiteral("brenvik.leftover")), QStringLiteral("kept"));
        EXPECT_EQ(kept->getString(QStringLiteral("brenvik.mode")), QStringLiteral("local"));
        EXPECT_EQ(kept->getString(QStringLiteral("brenvik.server.ir.brenvik.left.path")),
                  QStringLiteral("/ir"));
    }
    EXPECT_EQ(place.path(), c.kept ? QStringLiteral("/orders") : QStringLiteral("/"));
}

// The limit is inclusive: 3'600'000 ms is exactly sixty minutes and is kept, one millisecond more
// is not.
INSTANTIATE_TEST_SUITE_P(Ages, DevicePlaceAge,
                         ::testing::Values(AgeCase{"justNow", 0, true},
                                           AgeCase{"exactlyAnHour", 3'600'000, true},
                                           AgeCase{"aMillisecondMore", 3'600'001, false},
                                           AgeCase{"aDayAgo", 86'400'000, false},
                                           AgeCase{"neverTouched", std::nullopt, false}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST_F(DevicePlaceTest, theSamePathWritesNothingAndDoesNotTouch) {
    keep(QStringLiteral("brenvik.left.path"), QStringLiteral("/orders"));
    leave(1000);
    place.attach(store());
    const std::optional<qint64> before = touchedAt(*store());
    // Moving the clock makes an unwanted touch visible, since it would store a time five minutes
    // later.
    clock.advance(5min);

    place.setPath(QStringLiteral("/orders"));
    EXPECT_EQ(touchedAt(*store()), before);
    EXPECT_EQ(touchedAt(*reopened()), before);

    // A different path is stored and touches the place, so its age counts from now again.
    place.setPath(QStringLiteral("/menu"));
    EXPECT_EQ(place.path(), QStringLiteral("/menu"));
    EXPECT_EQ(reopened()->getString(QStringLiteral("brenvik.left.path")), QStringLiteral("/menu"));
    EXPECT_EQ(touchedAt(*reopened()), clock.nowMs());
}

TEST_F(DevicePlaceTest, theRootPathIsTheAbsentPath) {
    place.attach(store());
    // An empty store already answers "/", so this is no change: neither a path nor a touch is
    // written.
    place.setPath(QStringLiteral("/"));
    EXPECT_FALSE(store()->containsKey(QStringLiteral("brenvik.left.path")));
    EXPECT_FALSE(touchedAt(*store()));
}

TEST_F(DevicePlaceTest, valuesAreStoredUnderThePlacePrefixAndTouch) {
    place.attach(store());
    clock.advance(1s);
    // The caller passes the short name; the place adds the prefix on the way to the store and
    // again when reading.
    place.write(QStringLiteral("pages"), QStringLiteral("[\"/\"]"));
    EXPECT_EQ(place.read(QStringLiteral("pages")), QStringLiteral("[\"/\"]"));
    EXPECT_EQ(reopened()->getString(QStringLiteral("brenvik.left.pages")), QStringLiteral("[\"/\"]"));
    EXPECT_EQ(touchedAt(*reopened()), clock.nowMs());

    clock.advance(1s);
    // Writing no value removes the key instead of storing an empty text, and it still counts as a
    // touch. The clock moved first so that this touch differs from the one before.
    place.write(QStringLiteral("pages"), std::nullopt);
    EXPECT_FALSE(place.read(QStringLiteral("pages")));
    EXPECT_FALSE(reopened()->containsKey(QStringLiteral("brenvik.left.pages")));
    EXPECT_EQ(touchedAt(*reopened()), clock.nowMs());
}

TEST_F(DevicePlaceTest, clearRemovesThePlaceOnly) {
    keepPlaceAndNeighbours();
    // A fresh touch lets the place survive attach(), so that it is clear() that removes it.
    leave(0);
    place.attach(store());
    place.clear();
    const auto kept = reopened();
    for (const QString& key : kept->keys())
        EXPECT_FALSE(key.startsWith(QStringLiteral("brenvik.left."))) << key.toStdString();
    // The three neighbours remain. The region-scoped key contains "brenvik.left.path" but does not
    // start with the prefix.
    EXPECT_EQ(kept->keys().size(), 3);
}

struct StateCase {
    const char* name;
    Qt::ApplicationState state;
    bool touches;
};

class DevicePlaceLifecycle : public DevicePlaceTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(DevicePlaceLifecycle, touchesWhenTheApplicationIsHidden) {
    place.attach(store());
    // Nothing has touched the place so far, so a state that must not touch it leaves the time
    // absent.
    clock.advance(10min);
    // Emitted by hand: the place hears the signal while the application's real state stays as it
    // is.
    emit qGuiApp->applicationStateChanged(GetParam().state);
    EXPECT_EQ(touchedAt(*reopened()),
              GetParam().touches ? std::optional<qint64>(clock.nowMs()) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(States, DevicePlaceLifecycle,
                         ::testing::Values(StateCase{"hidden", Qt::ApplicationHidden, true},
                                           StateCase{"suspended", Qt::ApplicationSuspended, true},
                                           StateCase{"inactive", Qt::ApplicationInactive, false},
                                           StateCase{"active", Qt::ApplicationActive, false}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST_F(DevicePlaceTest, aFailedWriteIsLoggedAndTheValueStaysInView) {
    // Neither the test nor attach() has written anything yet, so the file does not exist and its
    // name is free for the folder made below.
    place.attach(store());
    // A folder where the file should be: the store cannot replace it.
    ASSERT_TRUE(QDir().mkpath(file()));
    platform::testing::CategoryMessages warnings("brenvik.app.place", QtWarningMsg);
    place.setPath(QStringLiteral("/menu"));
    EXPECT_EQ(place.path(), QStringLiteral("/menu"));
    // The path and the touch: each failure is told once, none escapes.
    ASSERT_EQ(warnings.lines.size(), 2);
    EXPECT_TRUE(warnings.lines[0].contains(QStringLiteral("Your settings could not be saved.")))
        << warnings.lines[0].toStdString();
}

} // namespace
} // namespace brenvik
