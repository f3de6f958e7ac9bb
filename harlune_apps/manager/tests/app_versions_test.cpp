/*
 * Checks the list of saved versions kept for an app, working on a real database file in a
 * temporary folder. Tests either save through the class or put raw text into the settings table,
 * then read back both the parsed list and the stored text. The list of one app is a JSON array
 * under a single settings key, newest entry first. The fixture builds the folder, database and
 * clock anew for each test, and time moves only when a test advances the clock.
 */
#include "harlune_apps/manager/app_versions.h"

#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"
#include "platform/testing/category_messages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using harlune::AppSpec;
using harlune::AppVersion;
using harlune::AppVersions;
using harlune::Db;
using harlune::DbQuery;
using platform::testing::CategoryMessages;

namespace {

// Members go in reverse order of declaration, so the version list is destroyed before the database
// it works on, and the database before its clock and its folder. Keep that order when adding
// members.
class AppVersionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends the set-up, and the test body is then not run, so no test
        // works with a folder that could not be made.
        ASSERT_TRUE(dir.isValid());
        db = Db::openFile(dir.filePath(QStringLiteral("harlune.db")));
        db->setClock(clock);
        versions = std::make_unique<AppVersions>(*db);
    }

    // Sets only the name in the spec, so tests tell entries apart by name and time.
    static AppVersion version(const std::string& name, qint64 at,
                              const QString& note = QStringLiteral("Before")) {
        AppSpec spec;
        spec.name = name;
        return AppVersion{spec, at, note};
    }
    // Keeps the order in which the list is returned, so one comparison checks content, order and
    // length together.
    std::vector<std::string> names(qint64 app) {
        std::vector<std::string> found;
        for (const AppVersion& each : versions->versions(app))
            found.push_back(each.spec.name);
        return found;
    }
    // The prefix becomes part of a LIKE pattern, so an underscore or percent sign in it would
    // match as a wildcard.
    QStringList settingsLike(const QString& prefix) {
        QStringList keys;
        for (const auto& row :
             db->select(QStringLiteral("SELECT key FROM settings WHERE key LIKE ? ORDER BY key"),
                        {prefix + QLatin1Char('%')}))
            keys.append(row.text(QStringLiteral("key")));
        return keys;
    }

    QTemporaryDir dir;
    // Stands still until advanced, which lets tests predict keys that contain the current time.
    platform::ManualClock clock{1'750'000'000'000};
    std::unique_ptr<Db> db;
    std::unique_ptr<AppVersions> versions;
};

TEST_F(AppVersionsTest, SixteenSavesKeepTheFifteenNewestFirst) {
    // The number serves as both name and time: v1 is saved at 1 and v16 at 16. The sixteenth save
    // pushes out v1, leaving v16 down to v2.
    for (int i = 1; i <= 16; ++i)
        versions->saveVersion(3, version("v" + std::to_string(i), i));
    std::vector<std::string> expected;
    for (int i = 16; i >= 2; --i)
        expected.push_back("v" + std::to_string(i));
    EXPECT_EQ(names(3), expected);
    EXPECT_TRUE(versions->versions(4).empty());
    // Reads the raw setting to show that the limit of fifteen holds for what is stored, not just
    // for what is returned.
    const std::optional<Json> stored = platform::parseJson(*db->getSetting(QStringLiteral("app.3.versions")));
    ASSERT_TRUE(stored && stored->is_array());
    EXPECT_EQ(stored->size(), 15u);
    EXPECT_EQ((*stored)[0]["at"], 16);
    EXPECT_EQ((*stored)[0]["note"], "Before");
    EXPECT_EQ((*stored)[0]["spec"]["name"], "v16");
}

TEST_F(AppVersionsTest, StoredEntriesReadAsTheirWholeParts) {
    struct Case {
        const char* name;
        const char* entry;
        std::optional<qint64> at; // none: skipped
        QString note;
    };
    // The spec decides whether an entry is kept: it must be there and be an object. The other two
    // parts fall back instead: 12.9 is cut to 12, a time given as text counts as 0, and a missing
    // note is empty.
    const Case cases[] = {
        {"whole", R"({"spec":{"name":"A"},"at":17,"note":"Before the update"})", 17, "Before the update"},
        {"real at", R"({"spec":{"name":"A"},"at":12.9,"note":"n"})", 12, "n"},
        {"no at, no note", R"({"spec":{"name":"A"}})", 0, ""},
        {"text at", R"({"spec":{"name":"A"},"at":"5"})", 0, ""},
        {"no spec", R"({"at":3,"note":"x"})", std::nullopt, ""},
        {"spec not an object", R"({"spec":"A","at":3})", std::nullopt, ""},
        {"not an object", R"(["spec"])", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good entry follows the one under test, so a skipped entry must not end the reading of
        // the rest.
        db->setSetting(QStringLiteral("app.8.versions"),
                       QStringLiteral("[") + QString::fromUtf8(c.entry) +
                           QStringLiteral(R"(,{"spec":{"name":"last"},"at":1}])"));
        const std::vector<AppVersion> read = versions->versions(8);
        ASSERT_EQ(read.size(), c.at ? 2u : 1u);
        EXPECT_EQ(read.back().spec.name, "last");
        if (c.at) {
            EXPECT_EQ(read[0].at, *c.at);
            EXPECT_EQ(read[0].note, c.note);
            EXPECT_EQ(read[0].spec.name, "A");
        }
    }
}

TEST_F(AppVersionsTest, AValueThatIsNoListIsSetAsideAndReadsAsEmpty) {
    struct Case {
        const char* name;
        QString value;
    };
    // The first value is cut-off JSON, the second is valid JSON but not an array. Both take the
    // same path.
    const Case cases[] = {{"not JSON", QStringLiteral("[{\"spec\":")},
                          {"an object", QStringLiteral("{\"spec\":{}}")}};
    qint64 app = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++app;
        // Gives each case its own time in the key: app 21 gets the suffix 1750000001000 and app 22
        // gets 1750000002000.
        clock.advance(std::chrono::milliseconds(1000));
        const QString key = AppVersions::keyOf(app);
        db->setSetting(key, c.value);
        // Must exist before the first read, since that read writes the warning. A new one per case
        // starts the count at zero.
        CategoryMessages log("harlune.apps.manager", QtWarningMsg);

        // This read does the moving: the value goes to the dated key and the original key is
        // removed.
        EXPECT_TRUE(versions->versions(app).empty());
        const QString aside = key + QStringLiteral(".bad.") + QString::number(clock.nowMs());
        EXPECT_EQ(db->getSetting(aside), c.value);
        EXPECT_EQ(db->getSetting(key), std::nullopt);
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines[0].contains(aside));
        // The warning tells where the value went without showing what it held.
        EXPECT_FALSE(log.lines[0].contains(c.value));

        // Undo and saves go on over the empty list; the value set aside stays.
        EXPECT_EQ(versions->newest(app), std::nullopt);
        versions->saveVersion(app, version("fresh", 1));
        EXPECT_EQ(names(app), std::vector<std::string>{"fresh"});
        EXPECT_EQ(db->getSetting(aside), c.value);
        // Still one line, because later reads no longer find the bad value under the original key.
        EXPECT_EQ(log.lines.size(), 1);
    }
}

TEST_F(AppVersionsTest, ASecondBadValueInTheSameMillisecondGetsItsOwnKey) {
    const QString key = AppVersions::keyOf(30);
    CategoryMessages log("harlune.apps.manager", QtWarningMsg);
    db->setSetting(key, QStringLiteral("one"));
    // Called for its effect of setting the bad value aside. The clock does not move between the
    // two reads, so both want the same dated key and the second gets .1 added.
    versions->versions(30);
    db->setSetting(key, QStringLiteral("two"));
    versions->versions(30);
    const QString base = key + QStringLiteral(".bad.") + QString::number(clock.nowMs());
    EXPECT_EQ(settingsLike(key + QStringLiteral(".bad.")), (QStringList{base, base + QStringLiteral(".1")}));
    EXPECT_EQ(db->getSetting(base), QStringLiteral("one"));
    EXPECT_EQ(db->getSetting(base + QStringLiteral(".1")), QStringLiteral("two"));
    EXPECT_EQ(log.lines.size(), 2);
}

TEST_F(AppVersionsTest, UndoTakesTheNewestAndDropsOnlyThatEntry) {
    versions->saveVersion(5, version("first", 1));
    const std::optional<AppVersion> newest = versions->newest(5);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->spec.name, "first");
    EXPECT_TRUE(versions->drop(5, *newest));
    // Dropping the last entry leaves an empty array in place, whereas forgetting an app removes
    // the key.
    EXPECT_EQ(db->getSetting(AppVersions::keyOf(5)), QStringLiteral("[]"));
    EXPECT_EQ(versions->newest(5), std::nullopt);
    EXPECT_FALSE(versions->drop(5, *newest));

    // A version saved while an undo was under way stays; the restored one goes from where it now stands.
    versions->saveVersion(5, version("a", 1));
    // After the next save the list is b, a, so the entry to drop is in second place and has to be
    // found by comparing, not taken from the front.
    const AppVersion restoring = *versions->newest(5);
    versions->saveVersion(5, version("b", 2));
    EXPECT_TRUE(versions->drop(5, restoring));
    EXPECT_EQ(names(5), std::vector<std::string>{"b"});
    EXPECT_FALSE(versions->drop(5, version("a", 99)));
}

TEST_F(AppVersionsTest, ForgetRemovesTheListOnly) {
    versions->saveVersion(6, version("x", 1));
    versions->saveVersion(7, version("y", 1));
    versions->forget(6);
    EXPECT_EQ(db->getSetting(AppVersions::keyOf(6)), std::nullopt);
    EXPECT_EQ(names(7), std::vector<std::string>{"y"});
}

// The expected order is not alphabetical, so it also shows that the JSON type keeps keys as
// inserted. The curly quotes in the note check that text outside ASCII survives the round trip.
TEST(AppVersionJson, WritesItsThreeKeysInOrderAndReadsBack) {
    AppSpec spec;
    spec.name = "Shop";
    const AppVersion original{spec, 1'700'000'000'123, QStringLiteral("Before the update “Shop”")};
    const Json written = original.toJson();
    std::vector<std::string> keys;
    for (auto entry = written.begin(); entry != written.end(); ++entry)
        keys.push_back(entry.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"spec", "at", "note"}));
    EXPECT_EQ(AppVersion::fromJson(written), original);
    // JSON that is not an object gives no version instead of an exception.
    EXPECT_EQ(AppVersion::fromJson(Json("text")), std::nullopt);
}

} // namespace
