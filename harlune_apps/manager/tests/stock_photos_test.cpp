/*
 * Runs StockPhotos against a loopback HTTP peer, with a hand-moved clock, a database file and a
 * files folder under one temporary directory. A test queues answers on the peer, calls fetch or
 * prepare, which run the coroutine to its end, and then compares the returned JSON with the files
 * on disk and the requests the peer saw. The cache belongs to the fixture and goes into each call,
 * so what one call stores decides whether the next one asks the peer at all.
 */
#include "harlune_apps/manager/stock_photos.h"

#include "harlune_apps/table_chat/table_menu.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using harlune::Db;
using harlune::StockPhotoCache;
using harlune::StockPhotos;
using platform::ClockTimers;
using platform::http::HttpClient;
using platform::http::Request;
using platform::http::Response;
using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace {

// The bytes are no real picture: the tests need a length, since an answer under 2000 bytes is
// refused, and a fill letter that tells which answer ended up in which file.
QByteArray pictureBytes(qsizetype size, char fill = 'p') {
    return QByteArray(size, fill);
}

// A picture service on loopback, named in the host setting, and an app's files folder that does not exist
// yet.
class StockPhotosTest : public ::testing::Test {
protected:
    // The clock is handed to the database and the timers before StockPhotos is built on both.
    // filesDir is only a path here; the folder has to come from the code under test.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = Db::openFile(dir.filePath(QStringLiteral("harlune.db")));
        db->setClock(clock);
        timers = std::make_unique<ClockTimers>(clock);
        db->setSetting(StockPhotos::hostKey(), peer.url());
        photos = std::make_unique<StockPhotos>(*db, http, *timers);
        filesDir = dir.filePath(QStringLiteral("apps/7/files"));
    }

    // The result is a "/files/..." path for a stored picture, null for a failed one, and the value
    // itself when it is no reference. With big set, the request asks for width 2000 instead of 900
    // and the file name ends in "h".
    Json fetch(const Json& value, bool big = false) {
        return runTask(photos->stockPhoto(filesDir, cache, value, big));
    }
    Json prepare(const Json& page, const QString& templateName = {}, const QString& appName = {}) {
        return runTask(photos->pageWithPhotos(page, filesDir, cache, templateName, appName));
    }
    // Hidden and system entries are listed too, so that a leftover temporary file would show up. A
    // folder that was never made gives an empty list.
    QStringList files() const {
        return QDir(filesDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // A file that cannot be opened reads as empty, which fails a comparison with the expected
    // bytes.
    QByteArray contentOf(const QString& name) const {
        QFile file(QDir(filesDir).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::string targetOf(std::size_t request) const { return peer.seen().at(request).target.toStdString(); }

    // Declared first and so destroyed last: the database is closed before its folder is removed.
    QTemporaryDir dir;
    platform::ManualClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<ClockTimers> timers;
    HttpPeer peer;
    HttpClient http;
    // Built on db, http and timers, and declared after them so that it is destroyed before them.
    std::unique_ptr<StockPhotos> photos;
    QString filesDir;
    // Keyed by the whole reference, without the size. A failure has an entry as well, one that
    // tests false.
    StockPhotoCache cache;
};

TEST_F(StockPhotosTest, BothSizesOfOnePictureAreTwoFilesNamedByTheIdsLowerCaseLettersAndDigits) {
    peer.then(HttpPeer::raw(pictureBytes(2400, 'L'), 200, "image/jpeg"));
    peer.then(HttpPeer::raw(pictureBytes(3100, 's'), 200, "image/jpeg"));

    // The hyphen and the capital C drop out of the file name, while the request below keeps the id
    // as written.
    EXPECT_EQ(fetch("unsplash:1414235077428-338989a2e8C0", true), "/files/1414235077428338989a2e80h.jpg");
    // Without this the second call would be answered with the large file from the cache, and the
    // peer would see one request instead of two.
    cache.clear();
    EXPECT_EQ(fetch("unsplash:1414235077428-338989a2e8C0"), "/files/1414235077428338989a2e80.jpg");

    ASSERT_EQ(peer.seen().size(), 2u);
    EXPECT_EQ(peer.seen()[0].method, "GET");
    EXPECT_EQ(targetOf(0), "/photo-1414235077428-338989a2e8C0?w=2000&q=78&fm=jpg&fit=crop");
    EXPECT_EQ(targetOf(1), "/photo-1414235077428-338989a2e8C0?w=900&q=78&fm=jpg&fit=crop");
    // Only the two pictures: nothing of the temporary files is left beside them.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("1414235077428338989a2e80.jpg"),
                                    QStringLiteral("1414235077428338989a2e80h.jpg")}));
    EXPECT_EQ(contentOf(QStringLiteral("1414235077428338989a2e80h.jpg")), pictureBytes(2400, 'L'));
    EXPECT_EQ(contentOf(QStringLiteral("1414235077428338989a2e80.jpg")), pictureBytes(3100, 's'));
}

TEST_F(StockPhotosTest, OnlyAWholePictureIsStoredAndAFailureIsNotFetchedAgainInTheSameRun) {
    struct Case {
        const char* name;
        HttpPeer::Script answer;
        bool stored;
    };
    // 2000 bytes is the smallest length accepted. The error page and the cut-off body are longer
    // than that, so their status and their missing end must be what refuses them, not their size.
    const std::vector<Case> cases = {
        {"2000 bytes", HttpPeer::raw(pictureBytes(2000), 200, "image/jpeg"), true},
        {"1999 bytes", HttpPeer::raw(pictureBytes(1999), 200, "image/jpeg"), false},
        {"an error page", HttpPeer::raw(pictureBytes(5000), 404, "text/html"), false},
        {"an empty answer", HttpPeer::raw({}, 204), false},
        {"a dropped connection", HttpPeer::hangUp(), false},
        {"a cut-off body", HttpPeer::breakOff(pictureBytes(2500)), false},
    };
    int app = 10;
    for (const Case& c : cases) {
        // A folder for each case, from apps/11 on, keeps the file stored by the first case out of
        // the later listings.
        filesDir = dir.filePath(QStringLiteral("apps/%1/files").arg(++app));
        cache.clear();
        peer.then(c.answer);
        const std::size_t before = peer.seen().size();
        const Json first = fetch("unsplash:abc-1");
        // Qt's client may try a dropped connection once more itself; the second call asks nobody.
        const std::size_t asked = peer.seen().size();
        EXPECT_GT(asked, before) << c.name;
        // Asks for the other size on purpose: the cache does not tell sizes apart, so a stored
        // picture stays "abc1.jpg" without the "h", and a failure stays null.
        const Json again = fetch("unsplash:abc-1", true);
        EXPECT_EQ(peer.seen().size(), asked) << c.name;
        if (c.stored) {
            EXPECT_EQ(first, "/files/abc1.jpg") << c.name;
            EXPECT_EQ(again, "/files/abc1.jpg") << c.name;
            EXPECT_EQ(files(), QStringList{QStringLiteral("abc1.jpg")}) << c.name;
        } else {
            EXPECT_TRUE(first.is_null()) << c.name;
            EXPECT_TRUE(again.is_null()) << c.name;
            EXPECT_TRUE(files().isEmpty()) << c.name;
            // The failure has to be present as an entry; a missing key would mean "not tried yet"
            // and lead to another request.
            ASSERT_EQ(cache.count(QStringLiteral("unsplash:abc-1")), 1u) << c.name;
            EXPECT_FALSE(cache.at(QStringLiteral("unsplash:abc-1"))) << c.name;
        }
    }
}

TEST_F(StockPhotosTest, ASlowServiceIsGivenUpAfterTwentySecondsOnTheClock) {
    peer.then(peer.hold());
    // Started directly and not through fetch, which would wait for an end that comes only once the
    // clock is moved below.
    QCoro::Task<Json> task = photos->stockPhoto(filesDir, cache, Json("unsplash:slow"), true);
    // The request must be under way before the clock moves, so that the time counted is time spent
    // waiting for the answer.
    ASSERT_TRUE(peer.waitForRequests(1));

    clock.advance(19'999ms);
    timers->fireDue();
    // Gives a task that was ended too early the chance to finish, so that the check below would
    // notice it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(task.isReady()) << "still within its time";

    // 19,999 ms and 1 ms make the full 20,000 ms.
    clock.advance(1ms);
    timers->fireDue();
    EXPECT_TRUE(runTask(std::move(task), 5s).is_null());
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(timers->activeCount(), 0);
}

TEST_F(StockPhotosTest, AnAnswerInTimeLeavesNoTimerBehind) {
    // The answer comes while the clock stands still, so the timer cannot have fired: it has to be
    // cancelled for the count to reach 0.
    peer.then(HttpPeer::raw(pictureBytes(2000)));
    EXPECT_EQ(fetch("unsplash:quick"), "/files/quick.jpg");
    EXPECT_EQ(timers->activeCount(), 0);
}

TEST_F(StockPhotosTest, ValuesThatAreNotReferencesComeBackAsTheyAre) {
    // The prefix must stand at the very start in lower case, so "Unsplash:abc" and " unsplash:abc"
    // are plain text. Objects and arrays are not searched for references inside them.
    for (const Json& value : {Json(42), Json(), Json(true), Json("https://img.test/a.jpg"),
                              Json("/files/own.jpg"), Json("Unsplash:abc"), Json(" unsplash:abc"), Json(""),
                              Json{{"image", "unsplash:x"}}, Json::array({"unsplash:x"})}) {
        EXPECT_EQ(fetch(value, true), value) << value.dump();
    }
    // A null input and a failed fetch both give null; no request and an empty cache show that the
    // value was passed through.
    EXPECT_TRUE(peer.seen().empty());
    EXPECT_TRUE(cache.empty());
}

TEST_F(StockPhotosTest, TheCacheGivesAReferenceTheSizeItWasFirstFetchedIn) {
    peer.otherwise(HttpPeer::raw(pictureBytes(2500)));
    EXPECT_EQ(fetch("unsplash:big-first", true), "/files/bigfirsth.jpg");
    EXPECT_EQ(fetch("unsplash:big-first", false), "/files/bigfirsth.jpg");
    EXPECT_EQ(fetch("unsplash:small-first", false), "/files/smallfirst.jpg");
    EXPECT_EQ(fetch("unsplash:small-first", true), "/files/smallfirst.jpg");
    // Four calls but two references, so two requests.
    EXPECT_EQ(peer.seen().size(), 2u);
}

TEST_F(StockPhotosTest, AnOlderFileIsReplacedWhole) {
    ASSERT_TRUE(QDir().mkpath(filesDir));
    QFile old(QDir(filesDir).filePath(QStringLiteral("abch.jpg")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new picture on purpose: writing 2100 bytes over the start of these 9000
    // would leave 6900 old ones at the end.
    old.write(pictureBytes(9000, 'o'));
    old.close();
    peer.then(HttpPeer::raw(pictureBytes(2100, 'n')));
    EXPECT_EQ(fetch("unsplash:abc", true), "/files/abch.jpg");
    EXPECT_EQ(contentOf(QStringLiteral("abch.jpg")), pictureBytes(2100, 'n'));
    EXPECT_EQ(files(), QStringList{QStringLiteral("abch.jpg")});
}

TEST_F(StockPhotosTest, AFolderThatCannotBeMadeStoresNothing) {
    // A plain file stands where the parent folder would have to be, so the path below it cannot be
    // created. The answer itself is acceptable, which leaves storing as the only thing that can
    // fail.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    filesDir = dir.filePath(QStringLiteral("blocked/files"));
    peer.then(HttpPeer::raw(pictureBytes(3000)));
    EXPECT_TRUE(fetch("unsplash:abc").is_null());
    EXPECT_FALSE(cache.at(QStringLiteral("unsplash:abc")));
}

TEST_F(StockPhotosTest, TheIdIsSentEncodedAndAnIdWithoutLettersOrDigitsIsNotFetched) {
    peer.then(HttpPeer::raw(pictureBytes(2000)));
    // The file name keeps a, b, c, d, 1 and e. In the request the space and the signs are
    // percent-encoded, so that "/", "?" and "#" stay part of the id and do not split the address.
    EXPECT_EQ(fetch("unsplash:a b/c?d=1#e"), "/files/abcd1e.jpg");
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(targetOf(0), "/photo-a%20b%2Fc%3Fd%3D1%23e?w=900&q=78&fm=jpg&fit=crop");

    // Capitals, hyphen and underscore are all dropped, which would leave an empty file name; the
    // reference fails before a request is made.
    EXPECT_TRUE(fetch("unsplash:ABC-_").is_null());
    EXPECT_EQ(peer.seen().size(), 1u);
}

TEST_F(StockPhotosTest, TheHostIsASettingWithTheServicesOwnAsDefault) {
    db->setSetting(StockPhotos::hostKey(), std::nullopt);
    EXPECT_EQ(photos->host(), QString::fromLatin1(harlune::kStockPhotoHost));
    // A setting of nothing but spaces counts as not set.
    db->setSetting(StockPhotos::hostKey(), QStringLiteral("   "));
    EXPECT_EQ(photos->host(), QString::fromLatin1(harlune::kStockPhotoHost));

    // The spaces around the address and its last slash are removed; a slash that stayed would be
    // doubled before "photo-x1". The host is read anew, since photos was built before this change.
    db->setSetting(StockPhotos::hostKey(), QStringLiteral(" %1/ ").arg(peer.url()));
    EXPECT_EQ(photos->host(), peer.url());
    peer.then(HttpPeer::raw(pictureBytes(2000)));
    EXPECT_EQ(fetch("unsplash:x1"), "/files/x1.jpg");
    EXPECT_EQ(targetOf(0), "/photo-x1?w=900&q=78&fm=jpg&fit=crop");
}

// Answers every picture except those whose id starts with "bad" with a body naming the request.
HttpPeer::Script pictureService() {
    return [](Request request) -> QCoro::Task<Response> {
        if (request.target().startsWith("/photo-bad"))
            co_return Response(404, "missing", "text/plain");
        // The target comes first so that a stored file shows which request filled it; the 2000
        // dots lift the body over the smallest accepted length.
        QByteArray body = request.target();
        body.append(QByteArray(2000, '.'));
        co_return Response(200, body, "image/jpeg");
    };
}

TEST_F(StockPhotosTest, APagesPicturesAreFetchedAndAPictureThatFailedLeavesNoKey) {
    peer.otherwise(pictureService());
    // An "image" is fetched large and the entries of an "images" list small. Of the gallery's five
    // entries three stay: bad-3 fails, null is dropped, and good-1 comes from the cache in the
    // hero's large size. The entry that is not an object goes, null values lose their key, and
    // "images" holding a plain string is left alone.
    const Json page = Json::parse(R"({"id":"home","title":"Home","blocks":[
        {"type":"hero","image":"unsplash:good-1","title":"Hi"},
        "not a block",
        {"type":"gallery","images":["unsplash:good-2","unsplash:bad-3","/files/own.jpg",null,"unsplash:good-1"]},
        {"type":"text","image":"unsplash:bad-4","text":"x","note":null},
        {"type":"text","image":null},
        {"type":"text","images":"unsplash:good-5"}]})");
    // A copy to compare with later: the caller's page must not be changed.
    const Json before = page;

    EXPECT_EQ(prepare(page), Json::parse(R"({"id":"home","title":"Home","blocks":[
        {"type":"hero","image":"/files/good1h.jpg","title":"Hi"},
        {"type":"gallery","images":["/files/good2.jpg","/files/own.jpg","/files/good1h.jpg"]},
        {"type":"text","text":"x"},
        {"type":"text"},
        {"type":"text","images":"unsplash:good-5"}]})"));
    EXPECT_EQ(page, before);
    // The requests follow the order of the page. good-1 appears once although it is used twice,
    // and good-5 not at all.
    std::vector<std::string> targets;
    for (std::size_t i = 0; i < peer.seen().size(); ++i)
        targets.push_back(targetOf(i));
    EXPECT_EQ(targets, (std::vector<std::string>{"/photo-good-1?w=2000&q=78&fm=jpg&fit=crop",
                                                 "/photo-good-2?w=900&q=78&fm=jpg&fit=crop",
                                                 "/photo-bad-3?w=900&q=78&fm=jpg&fit=crop",
                                                 "/photo-bad-4?w=2000&q=78&fm=jpg&fit=crop"}));
    EXPECT_EQ(contentOf(QStringLiteral("good1h.jpg")).left(14), "/photo-good-1?");
}

TEST_F(StockPhotosTest, APageWithoutABlockListGetsAnEmptyOne) {
    // A missing list and one of the wrong type end the same way, so whoever reads the page can
    // rely on an array.
    EXPECT_EQ(prepare(Json{{"id", "a"}}), (Json{{"id", "a"}, {"blocks", Json::array()}}));
    EXPECT_EQ(prepare(Json{{"id", "a"}, {"blocks", "x"}}), (Json{{"id", "a"}, {"blocks", Json::array()}}));
}

TEST_F(StockPhotosTest, TheSampleNameBecomesTheAppsNameInTextValuesOnly) {
    const Json page = Json::parse(R"({"id":"about","title":"About Sample Bistro","blocks":[
        {"type":"text","title":"Welcome to Sample Bistro","text":"Sample Bistro since 1990. Sample Bistro!",
         "items":["Sample Bistro menu",{"Sample Bistro":"Sample Bistro"}],"count":3}]})");
    // Builds the expected page by hand from the original. Each occurrence within a text changes,
    // also inside lists and nested objects, while the object key "Sample Bistro" and the number
    // stay.
    const auto renamed = [&](const std::string& name) {
        Json expected = page;
        expected["title"] = "About " + name;
        expected["blocks"][0]["title"] = "Welcome to " + name;
        expected["blocks"][0]["text"] = name + " since 1990. " + name + "!";
        expected["blocks"][0]["items"] = Json::array({name + " menu", Json{{"Sample Bistro", name}}});
        return expected;
    };
    struct Case {
        const char* name;
        QString appName;
        Json expected;
    };
    // The third name holds a backslash, a line break, a quote and a brace, which would break the
    // page if they were pasted unescaped into JSON text. Blank or missing names leave the sample
    // name standing.
    const std::vector<Case> cases = {
        {"a plain name", QStringLiteral("Rose Cafe"), renamed("Rose Cafe")},
        {"double quotes become single ones", QStringLiteral("Joe's \"Best\" Bar"),
         renamed("Joe's 'Best' Bar")},
        {"backslashes and line breaks stay text", QStringLiteral("Back\\slash\nCaf\u00e9 }\","),
         renamed("Back\\slash\nCaf\xc3\xa9 }',")},
        {"the sample name itself", QStringLiteral("Sample Bistro"), page},
        {"a blank name", QStringLiteral("  \t"), page},
        {"no name", QString(), page},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prepare(page, QStringLiteral("Sample Bistro"), c.appName), c.expected) << c.name;
    }
    // With no sample name given there is nothing to look for, so a valid app name changes nothing.
    EXPECT_EQ(prepare(page, QString(), QStringLiteral("Rose Cafe")), page) << "a template without a name";
}

} // namespace
