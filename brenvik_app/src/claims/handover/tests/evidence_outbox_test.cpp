#include "brenvik_app/src/claims/handover/evidence_outbox.h"

#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace brenvik {
namespace {

using platform::testing::runTask;

constexpr qint64 kOutboxTestApp = 7;

// Every message logged while it lives.
class OutboxLogCapture {
public:
    OutboxLogCapture() {
        // The list is static and outlives each capture, so lines from an earlier capture would
        // otherwise satisfy saw().
        lines().clear();
        _previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines().push_back(text); });
    }
    ~OutboxLogCapture() { qInstallMessageHandler(_previous); }
    // A copy would put the previous handler back a second time, when the copy is destroyed.
    OutboxLogCapture(const OutboxLogCapture&) = delete;
    OutboxLogCapture& operator=(const OutboxLogCapture&) = delete;

    // qInstallMessageHandler takes a plain function pointer, so the lambda can't capture this; the
    // lines have to sit somewhere it can reach without an object.
    static QStringList& lines() {
        static QStringList seen;
        return seen;
    }
    bool saw(const QString& part) const {
        return std::any_of(lines().begin(), lines().end(),
                           [&part](const QString& line) { return line.contains(part); });
    }

private:
    QtMessageHandler _previous = nullptr;
};

// The same number gives the same bytes, and so the same hash, which the duplicate test relies on;
// different numbers give different photos. The space after \xE0 also ends the hex escape.
QByteArray outboxPhoto(int number) {
    QByteArray photo("\xFF\xD8\xFF\xE0 test photo ");
    photo += QByteArray::number(number);
    return photo;
}

std::string outboxPhotoHash(const QByteArray& photo) {
    return QCryptographicHash::hash(photo, QCryptographicHash::Sha256).toHex().toStdString();
}

class EvidenceOutboxTest : public standin_client::StandinClientTest {
protected:
    EvidenceOutboxTest() {
        // Saved before the override below, because dataFolder is static and later tests in the
        // same process would otherwise keep using this test's folder.
        _previousFolder = EvidenceOutbox::dataFolder;
        const QString root = data.path();
        EvidenceOutbox::dataFolder = [root] { return root; };
        api = signedInApi(standin_client::driverId);
        // A copy of its own, so that anotherApi can sign a client in after api has been reset.
        tokens = api->tokenSource;
    }
    ~EvidenceOutboxTest() override { EvidenceOutbox::dataFolder = _previousFolder; }

    // A further client of the same sign-in, as after a restart (or at another base address).
    std::unique_ptr<ControlApi> anotherApi(const QUrl& base) {
        auto made = apiAt(base);
        made->tokenSource = tokens;
        return made;
    }

    // The count replaces what is left of an earlier one: failNext(0) after failNext(1000) makes
    // uploads succeed again.
    void failNext(int count) {
        cloud->control("POST", "/_standin/driver/proofs/fail", Json{{"count", count}});
    }

    // The evidence photos the stand-in accepted, oldest first, as their hashes.
    std::vector<std::string> sentPhotos() {
        std::vector<std::string> hashes;
        const Json answer = cloud->control("GET", "/_standin/driver/proofs");
        for (const Json& proof : answer["proofs"]) {
            // Proofs of other kinds are passed over, and a missing photo_sha256 gives an empty
            // string that matches no photo's hash.
            if (proof.value("kind", std::string()) == "evidence")
                hashes.push_back(proof.value("photo_sha256", std::string()));
        }
        return hashes;
    }

    std::shared_ptr<EvidenceOutbox> bound(ControlApi& client, const QString& account) {
        // The binding comes first, since forAccount answers for the account bound at that moment.
        // The flush then waits for loading and sends whatever the folder already held, unless
        // uploads are set to fail.
        EvidenceOutbox::bindAccount(client, account);
        std::shared_ptr<EvidenceOutbox> outbox = EvidenceOutbox::forAccount(client);
        runTask(outbox->flush());
        return outbox;
    }

    // Adds while every upload fails, then lets the runs end: the photo waits in the queue.
    void addUnsent(EvidenceOutbox& outbox, const QByteArray& photo, Json order = Json(41)) {
        // Far more failures than the two calls below can use up, so neither of them gets the photo
        // through.
        failNext(1000);
        runTask(outbox.add(QStringLiteral("biz_cafe"), kOutboxTestApp, std::move(order), photo));
        // The add returns while its upload run may still be waiting for an answer. Without this
        // flush that run could still be going when failures are lifted on the next line, and the
        // photo might be sent after all.
        runTask(outbox.flush());
        failNext(0);
    }

    // Declared before api so that it is destroyed after it: members go in reverse order, and the
    // folder is removed only once the client is gone.
    QTemporaryDir data;
    std::unique_ptr<ControlApi> api;
    std::function<QCoro::Task<std::optional<QString>>()> tokens;

private:
    std::function<QString()> _previousFolder;
};

TEST_F(EvidenceOutboxTest, SendsTheQueueOldestFirstAsEvidenceProofs) {
    auto outbox = bound(*api, standin_client::driverId);
    addUnsent(*outbox, outboxPhoto(1), Json(41));
    // A text order id between two numeric ones: the body check below expects it to go out as the
    // JSON string it was given as.
    addUnsent(*outbox, outboxPhoto(2), Json("ord-42"));
    addUnsent(*outbox, outboxPhoto(3), Json(43));
    ASSERT_EQ(outbox->items().size(), 3u);
    // The failed attempts made by addUnsent were recorded too; without this the count of three
    // posts below would not hold.
    cloud->clearRequests();

    runTask(outbox->flush());

    EXPECT_TRUE(outbox->items().empty());
    EXPECT_EQ(sentPhotos(),
              (std::vector<std::string>{outboxPhotoHash(outboxPhoto(1)), outboxPhotoHash(outboxPhoto(2)),
                                        outboxPhotoHash(outboxPhoto(3))}));
    const std::vector<Json> posts = recorded("POST", QStringLiteral("/api/t/biz_cafe/driver/proof"));
    ASSERT_EQ(posts.size(), 3u);
    // The whole body is compared, so an additional or missing field fails the test as well as a
    // wrong value.
    EXPECT_EQ(posts[1]["body"], (Json{{"app", kOutboxTestApp},
                                      {"order", "ord-42"},
                                      {"kind", "evidence"},
                                      {"photo", outboxPhoto(2).toBase64().toStdString()}}));
    // The app travels in the body only, so the query has to stay empty.
    EXPECT_TRUE(posts[1]["query"].empty()) << posts[1].dump();
}

TEST_F(EvidenceOutboxTest, OnePhotoPerOrderAndContent) {
    auto outbox = bound(*api, standin_client::driverId);
    addUnsent(*outbox, outboxPhoto(1), Json(41));
    // The same bytes for order 41 again leave one item. The same bytes for order 42 below make a
    // second one, so the order is part of what makes a photo a duplicate.
    addUnsent(*outbox, outboxPhoto(1), Json(41));
    EXPECT_EQ(outbox->items().size(), 1u);
    addUnsent(*outbox, outboxPhoto(1), Json(42));
    EXPECT_EQ(outbox->items().size(), 2u);
}

TEST_F(EvidenceOutboxTest, AFlushDuringARunSharesIt) {
    auto outbox = bound(*api, standin_client::driverId);
    cloud->clearRequests();
    // The add starts a run that is still waiting for its answer when the flushes come.
    runTask(outbox->add(QStringLiteral("biz_cafe"), kOutboxTestApp, Json(41), outboxPhoto(1)));
    ASSERT_TRUE(outbox->running());
    // QCoro tasks start when called, so both flushes are under way before either is waited for.
    // Three callers, the add and two flushes, must together cause a single post.
    auto first = outbox->flush();
    auto second = outbox->flush();
    runTask(std::move(first));
    runTask(std::move(second));

    EXPECT_EQ(recorded("POST", QStringLiteral("/api/t/biz_cafe/driver/proof")).size(), 1u);
    EXPECT_EQ(sentPhotos().size(), 1u);
}

// One age at which a waiting photo is flushed, and whether it should still be sent then.
struct OutboxExpiryCase {
    const char* name = "";
    qint64 ageMs = 0;
    bool sent = false;
};

class EvidenceOutboxExpiry : public EvidenceOutboxTest,
                             public ::testing::WithParamInterface<OutboxExpiryCase> {};

TEST_P(EvidenceOutboxExpiry, DropsPhotosOlderThanSevenDaysAndLogsIt) {
    auto outbox = bound(*api, standin_client::driverId);
    addUnsent(*outbox, outboxPhoto(1));
    // The photo was queued at the old time, so moving the clock gives it exactly this age when the
    // flush looks at it.
    clock.advance(std::chrono::milliseconds(GetParam().ageMs));
    // Installed after the queue is filled, so only what the flush logs can count.
    OutboxLogCapture log;

    runTask(outbox->flush());

    EXPECT_TRUE(outbox->items().empty());
    // Uploads succeed again by now, so a photo that doesn't arrive was dropped for its age and not
    // for a failed upload. Either way the queue ends up empty.
    EXPECT_EQ(sentPhotos().size(), GetParam().sent ? 1u : 0u);
    EXPECT_EQ(log.saw(QStringLiteral("dropped unsent")), !GetParam().sent);
}

// The limit itself is still inside: a photo aged kKeepMs is sent, and one aged kKeepMs + 1 is
// dropped with a log line.
INSTANTIATE_TEST_SUITE_P(
    Ages, EvidenceOutboxExpiry,
    ::testing::Values(OutboxExpiryCase{"exactly_seven_days", EvidenceOutbox::kKeepMs, true},
                      OutboxExpiryCase{"a_millisecond_more", EvidenceOutbox::kKeepMs + 1, false}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(EvidenceOutboxTest, ARestartFindsTheQueueAndSendsItOnce) {
    auto outbox = bound(*api, standin_client::driverId);
    addUnsent(*outbox, outboxPhoto(1));
    // After these three steps the test holds nothing of the first run, so the photo found below
    // can only have come from the folder.
    outbox.reset();
    EvidenceOutbox::forget(*api);
    api.reset();

    auto restarted = anotherApi(cloud->url());
    // The flush inside bound already sends the stored photo, which is why the queue is empty
    // without another call.
    auto again = bound(*restarted, standin_client::driverId);

    EXPECT_TRUE(again->items().empty());
    EXPECT_EQ(sentPhotos(), std::vector<std::string>{outboxPhotoHash(outboxPhoto(1))});
}

TEST_F(EvidenceOutboxTest, AccountsAndServersNeverShareAQueue) {
    auto first = bound(*api, standin_client::driverId);
    addUnsent(*first, outboxPhoto(1));
    // Every upload fails from here, so what each outbox holds stays visible.
    failNext(1000);

    auto other = bound(*api, standin_client::ownerId);
    EXPECT_TRUE(other->items().empty());
    QUrl otherBase = cloud->url();
    // Only the host name changes. The server behind it is the same, but a queue belongs to the
    // base address as written, so this client has to start with an empty one.
    otherBase.setHost(QStringLiteral("localhost"));
    auto elsewhere = anotherApi(otherBase);
    EXPECT_TRUE(bound(*elsewhere, standin_client::driverId)->items().empty());

    auto back = bound(*api, standin_client::driverId);
    // first is still held here, so the two pointers can't be equal by a reused address. Binding
    // back gives a new outbox, which finds the photo again in the account's folder.
    EXPECT_NE(back, first);
    // Stops the test before items()[0] is read from an empty queue.
    ASSERT_EQ(back->items().size(), 1u);
    EXPECT_TRUE(back->items()[0].id.endsWith(QString::fromStdString(outboxPhotoHash(outboxPhoto(1)))));
}

TEST_F(EvidenceOutboxTest, PhotosTakenBeforeTheAccountIsKnownJoinItAtBinding) {
    // With no account bound yet, photos go to a queue without an account, which the later binding
    // has to take over.
    auto signedOut = EvidenceOutbox::forAccount(*api);
    ASSERT_FALSE(signedOut->account());
    addUnsent(*signedOut, outboxPhoto(1));
    // Gone with the application: the photo is on disk all the same.
    signedOut.reset();
    EvidenceOutbox::forget(*api);
    api.reset();
    auto restarted = anotherApi(cloud->url());
    auto early = EvidenceOutbox::forAccount(*restarted);
    addUnsent(*early, outboxPhoto(2));

    // The binding has to take over both the photo left by the previous client and the one added
    // just now, with the older one sent first.
    auto outbox = bound(*restarted, standin_client::driverId);
    // The handle taken before the binding is flushed too, and the list below must still show each
    // photo once.
    runTask(early->flush());

    EXPECT_TRUE(outbox->items().empty());
    EXPECT_EQ(sentPhotos(),
              (std::vector<std::string>{outboxPhotoHash(outboxPhoto(1)), outboxPhotoHash(outboxPhoto(2))}));
}

TEST_F(EvidenceOutboxTest, AnUnreadableIndexIsMovedAsideAndAddingStillWorks) {
    const QString folder =
        EvidenceOutbox::folderOf(api->baseUri().toString(QUrl::FullyEncoded), standin_client::driverId);
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile broken(folder + QStringLiteral("/index.sqlite"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // An SQLite file starts with a fixed header text, so a run of the same letter can't be opened
    // as a database.
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    // Has to be in place before bound(), because the index is opened and moved aside during
    // loading.
    OutboxLogCapture log;

    auto outbox = bound(*api, standin_client::driverId);
    addUnsent(*outbox, outboxPhoto(1));

    EXPECT_EQ(outbox->items().size(), 1u);
    EXPECT_TRUE(log.saw(QStringLiteral("moved aside")));
    // The old file is kept under another name and not deleted, and a single failure to read leaves
    // a single copy.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("index.sqlite.unreadable-*")}).size(), 1);
    runTask(outbox->flush());
    EXPECT_EQ(sentPhotos().size(), 1u);
}

TEST_F(EvidenceOutboxTest, AFolderThatCannotBeMadeRefusesThePhotoWithTheSentence) {
    // A plain file where the outbox's folders go: nothing can be kept under it.
    QFile blocker(data.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = blocker.fileName();
    // Replaces the folder the fixture set; its destructor still restores the one from before the
    // test.
    EvidenceOutbox::dataFolder = [blocked] { return blocked; };
    OutboxLogCapture log;

    // Binding and flushing must get through without throwing even though loading fails. The
    // failure reaches the caller only when a photo is added.
    auto outbox = bound(*api, standin_client::driverId);
    try {
        runTask(outbox->add(QStringLiteral("biz_cafe"), kOutboxTestApp, Json(41), outboxPhoto(1)));
        ADD_FAILURE() << "the photo was taken without a place to keep it";
    } catch (const EvidenceStoreError& refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("Could not keep this photo on the device."));
    }
    EXPECT_TRUE(outbox->items().empty());
    EXPECT_TRUE(log.saw(QStringLiteral("could not be loaded")));
}

TEST_F(EvidenceOutboxTest, AServerThatFailsTwiceThenRecoversGetsEachPhotoOnce) {
    auto outbox = bound(*api, standin_client::driverId);
    failNext(2);
    runTask(outbox->add(QStringLiteral("biz_cafe"), kOutboxTestApp, Json(41), outboxPhoto(1)));
    runTask(outbox->add(QStringLiteral("biz_cafe"), kOutboxTestApp, Json(42), outboxPhoto(2)));
    // The limit of four runs makes a queue that never empties fail the test instead of hanging it.
    for (int run = 0; run < 4 && !outbox->items().empty(); ++run)
        runTask(outbox->flush());

    EXPECT_TRUE(outbox->items().empty());
    std::vector<std::string> sent = sentPhotos();
    // Which photo gets in first depends on which attempts were refused, so only the set of photos
    // is compared.
    std::sort(sent.begin(), sent.end());
    std::vector<std::string> expected{outboxPhotoHash(outboxPhoto(1)), outboxPhotoHash(outboxPhoto(2))};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent, expected);
    // Both planned failures were really used: two refused and two accepted, so neither photo was
    // accepted twice.
    EXPECT_EQ(cloud->control("GET", "/_standin/driver/proofs")["refused"], Json(2));
}

TEST_F(EvidenceOutboxTest, APhotoThatCannotBeStoredFailsTheAddWithTheSentence) {
    auto outbox = bound(*api, standin_client::driverId);
    const QString photos =
        EvidenceOutbox::folderOf(api->baseUri().toString(QUrl::FullyEncoded), standin_client::driverId) +
        QStringLiteral("/photos");
    // A file where the photos' folder should be: no photo can be written.
    ASSERT_TRUE(QDir(photos).removeRecursively());
    QFile blocker(photos);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    cloud->clearRequests();

    try {
        runTask(outbox->add(QStringLiteral("biz_cafe"), kOutboxTestApp, Json(41), outboxPhoto(1)));
        ADD_FAILURE() << "the add did not fail";
    } catch (const EvidenceStoreError& refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("Could not keep this photo on the device."));
    }
    EXPECT_TRUE(outbox->items().empty());
    // An add that could not store its photo must not leave an upload run behind, and the queue
    // must not list a photo that has no file.
    EXPECT_FALSE(outbox->running());
    EXPECT_TRUE(recorded("POST", QStringLiteral("/api/t/biz_cafe/driver/proof")).empty());
}

TEST_F(EvidenceOutboxTest, AGoneClientsOutboxSendsNothingAndItsSuccessorHasItsOwn) {
    auto outbox = bound(*api, standin_client::driverId);
    addUnsent(*outbox, outboxPhoto(1));
    cloud->clearRequests();
    api.reset();
    // A later client may well take the freed client's address.
    auto next = anotherApi(cloud->url());
    EXPECT_NE(EvidenceOutbox::forAccount(*next), outbox);

    // The flush has to end by itself although the client is gone, and the photo stays queued for a
    // later client.
    runTask(outbox->flush());

    EXPECT_EQ(outbox->items().size(), 1u);
    EXPECT_TRUE(recorded("POST", QStringLiteral("/api/t/biz_cafe/driver/proof")).empty());
}

TEST_F(EvidenceOutboxTest, TwoHundredStoredPhotosLoadUnderAHundredMilliseconds) {
    // No account, because the client below is never bound and forAccount then reads this folder.
    const QString folder =
        EvidenceOutbox::folderOf(api->baseUri().toString(QUrl::FullyEncoded), std::nullopt);
    {
        // The inner block closes the index before the outbox opens the same folder.
        std::unique_ptr<claims::EvidenceIndex> index = claims::EvidenceIndex::open(folder);
        // 200 photos of 200,000 bytes make 40,000,000 bytes on disk.
        const QByteArray photo(200'000, 'p');
        for (int number = 0; number < 200; ++number) {
            claims::EvidenceItem item;
            item.id = QStringLiteral("biz_cafe/7/%1/hash").arg(number);
            item.tenant = QStringLiteral("biz_cafe");
            item.app = kOutboxTestApp;
            item.order = number;
            item.at = clock.nowMs();
            index->insert(item, photo);
        }
    }
    auto outbox = EvidenceOutbox::forAccount(*api);
    QElapsedTimer timer;
    timer.start();
    runTask(outbox->loaded());
    const double tookMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("evidence outbox: 200 stored photos loaded in %.2f ms\n", tookMs);

    EXPECT_EQ(outbox->items().size(), 200u);
    // The loop doesn't advance the clock, so the rows have equal times; order 199 in the last
    // place shows that the order of insertion is kept.
    EXPECT_EQ(outbox->items()[199].order, Json(199));
    EXPECT_LT(tookMs, 100.0);
}

} // namespace
} // namespace brenvik
