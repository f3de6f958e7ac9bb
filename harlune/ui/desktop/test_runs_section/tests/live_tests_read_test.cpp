/*
 * Checks how lane files become records and how records become the words on screen. The LiveFiles
 * tests copy fixture folders into a temporary folder, set each file's change time relative to a
 * fixed present and read them with readLiveTests(). The card and banner tests need no files: they
 * parse a record from a literal and compare the texts built from it.
 */
#include "harlune/ui/desktop/test_runs_section/live_tests.h"

#include "harlune/ui/desktop/test_runs_section/tests/test_runs_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using namespace testing;

// A fixed present, passed to readLiveTests() and used for the file times, so that ages are exact
// and do not depend on when the test runs.
constexpr qint64 kNow = 1'800'000'000'000;

class LiveFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Copies a fixture folder, every file changed `ago` ms before kNow.
    QString lanes(const QString& fixture, qint64 ago = 1000) {
        const QString to = dir.filePath(fixture);
        EXPECT_TRUE(copyFixture(fixture, to));
        // Copying leaves change times that have nothing to do with kNow, so each file is stamped
        // anew.
        for (const QString& file : QDir(to).entryList(QDir::Files))
            EXPECT_TRUE(touch(to + u'/' + file, kNow - ago));
        return to;
    }
    static QStringList ids(const Json& records) {
        QStringList out;
        // A record without an id yields an empty string, so the list keeps one entry per record.
        for (const Json& record : records)
            out << QString::fromStdString(record.value("id", ""));
        return out;
    }
    QTemporaryDir dir;
};

TEST_F(LiveFiles, LaneFilesInPathOrderBrokenAndStrangeOnesLeftOut) {
    // The copied files are one second old, so age is no reason for any of them to be missing from
    // the result.
    const QString folder = lanes(QStringLiteral("lanes"));
    // "live-3.json" is half-written; "alive.json" and "live-x.json" are no lane files; a link and a folder of
    // the right name are not read either.
    ASSERT_TRUE(
        QFile::link(folder + QStringLiteral("/live-1.json"), folder + QStringLiteral("/live-4.json")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/live-5.json")));
    // Valid JSON of the wrong kind: an array where a record object is expected. It is stamped with
    // kNow so that only its content can be what excludes it.
    ASSERT_TRUE(writeText(folder + QStringLiteral("/live-0.json"), "[\"not an object\"]"));
    ASSERT_TRUE(touch(folder + QStringLiteral("/live-0.json"), kNow));
    const Json records = readLiveTests(folder, kNow);
    // barber-3 comes once although live-4.json links to the same file, and the order is that of
    // the paths.
    EXPECT_EQ(ids(records), (QStringList{u"barber-3"_qs, u"pizza-4"_qs}));
}

TEST_F(LiveFiles, AFileUnchangedForMoreThanFourMinutesIsIgnored) {
    struct Case {
        qint64 ago;
        bool shown;
    };
    // The limit itself still counts: 240,000 ms is shown and 241,000 is not. A negative age is a
    // file stamped a minute after kNow, which must count as fresh.
    const Case cases[] = {{239'000, true}, {240'000, true}, {241'000, false}, {-60'000, true}};
    for (const Case& c : cases) {
        const QString folder = lanes(QStringLiteral("one-lane"), c.ago);
        EXPECT_EQ(readLiveTests(folder, kNow).size(), c.shown ? 1u : 0u) << c.ago;
    }
}

TEST_F(LiveFiles, NoFolderNoRecords) {
    EXPECT_TRUE(readLiveTests(dir.filePath(QStringLiteral("missing")), kNow).empty());
    // The result must be an empty array and not a null value, which would pass the empty() check
    // as well.
    EXPECT_TRUE(readLiveTests(QString(), kNow).is_array());
    EXPECT_TRUE(readLiveTests(QString(), kNow).empty());
}

Json record(const char* json) {
    return Json::parse(json);
}

TEST(LiveTestCard, TitleProgressMetaAndGoal) {
    struct Case {
        const char* record;
        const char* title;
        const char* pill;
        const char* meta;
        const char* goal;
    };
    // The first record has every part: "journey_" is dropped from the intent, underscores become
    // spaces, and the line and call numbers appear because there are two of each. In the second
    // there is one line and one call, so both parts vanish, and an empty goal gives no sentence.
    // The third lacks most fields and must read as zeros and empty texts.
    const Case cases[] = {
        {R"({"id":"b-1","app":"barber","intent":"journey_book_a_haircut","setup":"your assistant",
             "style":"in_a_hurry","goal":"Book a cut.","done":3,"total":12,"passed":2,"line":1,"lines":2,
             "call":1,"calls":2})",
         "Line 1 · Testing now: barber · book a haircut", "3 of 12 done · 2 passed",
         "b-1 · agents: your assistant · caller: in a hurry · call 1 of 2",
         "The caller wants to: Book a cut."},
        {R"({"id":"c-1","app":"cafe","intent":"order","setup":"your assistant","goal":"","done":0,"total":4,
             "passed":0,"line":1,"lines":1,"call":1,"calls":1})",
         "Testing now: cafe · order", "0 of 4 done · 0 passed",
         "c-1 · agents: your assistant · caller: ", ""},
        {R"({"id":"c-2","app":"cafe","intent":"order"})", "Testing now: cafe · order",
         "0 of 0 done · 0 passed", "c-2 · agents:  · caller: ", ""},
    };
    for (const Case& c : cases) {
        const QVariantMap card = liveTestCard(record(c.record));
        EXPECT_EQ(card.value(u"title"_qs).toString().toStdString(), c.title);
        EXPECT_EQ(card.value(u"pill"_qs).toString().toStdString(), c.pill);
        EXPECT_EQ(card.value(u"meta"_qs).toString().toStdString(), c.meta);
        EXPECT_EQ(card.value(u"goal"_qs).toString().toStdString(), c.goal);
    }
}

TEST(LiveTestCard, TurnsKeepTheirOwnTimingAndToolsMarkErrors) {
    const QVariantMap card = liveTestCard(record(
        R"({"turns":["AI: Hello","AI:","CALLER: Hi","AI: Bye"],
            "times":[{"at":"10:00:00"},{"ms":1},{"at":"10:00:09"}],
            "tools":["calendar.find → 3 slots","booking.save ERROR taken"]})"));
    const QVariantList turns = card.value(u"turns"_qs).toList();
    // Times belong to turns by position in the record, before silent turns are dropped. "AI:" is
    // second and takes {"ms":1} away with it, so "CALLER: Hi" keeps the third entry, 10:00:09, and
    // "AI: Bye" in fourth place has none.
    ASSERT_EQ(turns.size(), 3) << "the silent placeholder turn is left out";
    EXPECT_EQ(turns[0].toMap().value(u"turn"_qs).toString(), u"AI: Hello");
    EXPECT_EQ(turns[1].toMap().value(u"turn"_qs).toString(), u"CALLER: Hi");
    EXPECT_EQ(turns[1].toMap().value(u"timing"_qs).toMap().value(u"at"_qs).toString(), u"10:00:09");
    EXPECT_FALSE(turns[2].toMap().value(u"timing"_qs).isValid()) << "the times list is too short for it";
    const QVariantList tools = card.value(u"tools"_qs).toList();
    ASSERT_EQ(tools.size(), 2);
    // The error mark is read from the tool's line of text: the one with ERROR in it is marked.
    EXPECT_FALSE(tools[0].toMap().value(u"error"_qs).toBool());
    EXPECT_TRUE(tools[1].toMap().value(u"error"_qs).toBool());
}

TEST(LiveBanner, HeadlineAndNow) {
    struct Case {
        const char* record;
        const char* headline;
        const char* now;
    };
    // The banner quotes the last turn after the dash and leaves the dash out when there are no
    // turns. The last record has neither "lines" nor "turns" and must read like a single line that
    // has not spoken yet.
    const Case cases[] = {
        {R"({"app":"barber","intent":"journey_book_a_haircut","done":3,"total":12,"passed":2,"lines":2,
             "turns":["AI: Hello","CALLER: A cut on Saturday?"]})",
         "Test calls running (2 at the same time): 3 of 12 done, 2 passed",
         "Now: barber · book a haircut — CALLER: A cut on Saturday?"},
        {R"({"app":"cafe","intent":"order","done":0,"total":4,"passed":0,"lines":1,"turns":[]})",
         "Test calls running: 0 of 4 done, 0 passed", "Now: cafe · order"},
        {R"({"app":"cafe","intent":"order","done":1,"total":4,"passed":1})",
         "Test calls running: 1 of 4 done, 1 passed", "Now: cafe · order"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(liveBannerHeadline(record(c.record)).toStdString(), c.headline);
        EXPECT_EQ(liveBannerNow(record(c.record)).toStdString(), c.now);
    }
}

} // namespace
} // namespace harlune::desk
