/*
 * Checks one claim's conversation: loading it, answering with text and a photo, and fetching its
 * photos. Loads and sends are coroutines run to their end by runTask, so a test queues the peer's
 * answers in the order the requests will come and then reads the thread's lines, its error and
 * what the peer saw. Where a test begins with loadWith, request 0 is that load and later checks
 * start at index 1. Refused pictures and the download time limit are checked without the fixture.
 */
#include "brenvik_app/src/claims/claim_thread.h"

#include "brenvik_app/src/cloud/api.h"

#include "platform/async/timeout_error.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

QCoro::Task<std::optional<QString>> claimThreadToken() {
    co_return QStringLiteral("thread-access");
}

// A real encoded picture, so that pickPhoto meets true PNG or JPEG bytes and not a hand-made
// beginning.
QByteArray claimThreadPicture(const char* format) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

Json claimThreadClaim(Json extra = Json::object()) {
    Json claim{{"text", "The <i>soup</i> never came"}, {"amount_pence", 899}, {"response_until", "later"}};
    for (auto field = extra.begin(); field != extra.end(); ++field)
        claim[field.key()] = field.value();
    return Json{{"claim", claim}};
}

// Already percent-encoded (the id is "c 1") and compared with the raw request target, so the
// thread must use it as it stands and not encode it again.
const QString claimThreadPath = QStringLiteral("/api/t/biz/claims/c%201");

class ClaimThreadTest : public testing::Test {
protected:
    void SetUp() override {
        api = std::make_unique<ControlApi>(QUrl(peer.url()));
        api->tokenSource = claimThreadToken;
        thread = std::make_unique<ClaimThread>(*api, claimThreadPath);
    }

    void loadWith(const Json& answer) {
        peer.then(HttpPeer::json(answer));
        runTask(thread->load());
    }

    HttpPeer peer;
    std::unique_ptr<ControlApi> api;
    std::unique_ptr<ClaimThread> thread;
};

TEST_F(ClaimThreadTest, ABareClaimShowsNoOutcomeRefundEventsOrPhotos) {
    loadWith(claimThreadClaim(Json{{"outcome", ""}}));
    ASSERT_TRUE(thread->loaded());
    EXPECT_EQ(peer.seen()[0].target, claimThreadPath.toUtf8());
    EXPECT_EQ(thread->claimText(), QStringLiteral("The <i>soup</i> never came"));
    // 899 pence become £8.99, and "later" is no time, so it is shown as sent.
    EXPECT_EQ(thread->amountLine(), QStringLiteral("Amount: £8.99. Respond by later (seven days)."));
    EXPECT_TRUE(thread->outcomeLine().isEmpty());
    EXPECT_TRUE(thread->refundLine().isEmpty());
    EXPECT_TRUE(thread->events().isEmpty());
    EXPECT_TRUE(thread->photoIds().isEmpty());
}

TEST_F(ClaimThreadTest, AFullClaimShowsItsLinesEventsAndPhotos) {
    loadWith(claimThreadClaim(
        Json{{"outcome", "Refund approved"},
             {"refund", Json{{"status", "succeeded"}}},
             {"events",
              Json::array({Json{{"text", "Opened by customer"}, {"kind", "opened"}, {"created_at", "x"}},
                           Json{{"text", "Looked at"}, {"kind", "escalation"}, {"created_at", "y"}}, 5})},
             {"photos", Json::array({Json{{"id", "p1"}}, Json{{"id", "p/2"}}})}}));
    EXPECT_EQ(thread->outcomeLine(), QStringLiteral("Outcome: Refund approved"));
    EXPECT_EQ(thread->refundLine(), QStringLiteral("Card refund: succeeded"));
    const QVariantList events = thread->events();
    // Three entries were sent; the bare 5 is no object and is dropped without spoiling the rest.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].toMap().value("title").toString(), QStringLiteral("Opened by customer"));
    EXPECT_EQ(events[0].toMap().value("subtitle").toString(), QStringLiteral("Claim opened · x"));
    EXPECT_EQ(events[1].toMap().value("subtitle").toString(), QStringLiteral("escalation · y"));
    EXPECT_EQ(thread->photoIds(), (QStringList{QStringLiteral("p1"), QStringLiteral("p/2")}));
}

TEST_F(ClaimThreadTest, AFailedLoadKeepsTheShownClaimAndSaysWhy) {
    loadWith(claimThreadClaim());
    peer.otherwise(
        HttpPeer::json(Json{{"error", Json{{"code", "gone"}, {"message", "Claim closed."}}}}, 404));
    runTask(thread->load());
    EXPECT_EQ(thread->error(), QStringLiteral("Claim closed."));
    // loaded() tells that a claim is there to show, not that the last load succeeded.
    EXPECT_TRUE(thread->loaded());
}

TEST_F(ClaimThreadTest, OnlySpacesAreRefusedBeforeAnyRequest) {
    loadWith(claimThreadClaim());
    thread->setDraft(QStringLiteral("   \n "));
    runTask(thread->sendEvidence());
    EXPECT_EQ(thread->error(), QStringLiteral("Explain what happened."));
    EXPECT_EQ(peer.seen().size(), 1u);
}

TEST_F(ClaimThreadTest, EvidenceWithAPhotoSendsStandardBase64ThenReloads) {
    loadWith(claimThreadClaim());
    // Bytes whose base64 needs "+", "/" and "=" filling: a URL-safe or unpadded encoding would differ.
    QByteArray png = claimThreadPicture("PNG");
    // The extra bytes come after the end of the picture, so its beginning still passes as PNG, and
    // they must reach the cloud unchanged.
    png.append(QByteArray::fromHex("fbff"));
    thread->pickPhoto(png);
    ASSERT_TRUE(thread->hasPhoto()) << thread->error().toStdString();
    thread->setDraft(QStringLiteral("  We handed it to the driver.  "));
    // Answers are used in order: the first meets the POST, the second the reload that follows it
    // and brings the new event.
    peer.then(HttpPeer::json(Json{{"ok", true}}));
    peer.then(HttpPeer::json(claimThreadClaim(
        Json{{"events", Json::array({Json{{"text", "Sent"}, {"kind", "business_challenge"}}})}})));
    QSignalSpy changes(thread.get(), &ClaimThread::changed);
    runTask(thread->sendEvidence());
    ASSERT_EQ(peer.seen().size(), 3u);
    const HttpPeer::Seen& posted = peer.seen()[1];
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.target, (claimThreadPath + QStringLiteral("/evidence")).toUtf8());
    EXPECT_EQ(posted.keys(), (std::vector<std::string>{"text", "photo"}));
    EXPECT_EQ(posted.json()["text"], "We handed it to the driver.");
    const std::string sentPhoto = posted.json()["photo"].get<std::string>();
    EXPECT_EQ(sentPhoto, png.toBase64().toStdString());
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(sentPhoto)), png);
    EXPECT_EQ(peer.seen()[2].method, "GET");
    // Draft and photo are cleared once the send has succeeded; the failing case below keeps both
    // so the person can try again.
    EXPECT_TRUE(thread->draft().isEmpty());
    EXPECT_FALSE(thread->hasPhoto());
    EXPECT_FALSE(thread->busy());
    EXPECT_EQ(thread->events().size(), 1);
}

TEST_F(ClaimThreadTest, EvidenceWithoutAPhotoHasOnlyText) {
    // The text is trimmed, and without a photo the key is left out altogether, not sent as null.
    EXPECT_EQ(ClaimThread::evidenceBody(QStringLiteral(" a "), std::nullopt), (Json{{"text", "a"}}));
}

TEST_F(ClaimThreadTest, AFailedSendKeepsTheDraftAndThePhoto) {
    loadWith(claimThreadClaim());
    thread->pickPhoto(claimThreadPicture("JPEG"));
    thread->setDraft(QStringLiteral("It was delivered"));
    peer.otherwise(
        HttpPeer::json(Json{{"error", Json{{"code", "late"}, {"message", "Too late to respond."}}}}, 409));
    runTask(thread->sendEvidence());
    EXPECT_EQ(thread->error(), QStringLiteral("Too late to respond."));
    EXPECT_EQ(thread->draft(), QStringLiteral("It was delivered"));
    EXPECT_TRUE(thread->hasPhoto());
    EXPECT_FALSE(thread->busy());
}

struct ClaimThreadRefusedPhoto {
    const char* name = "";
    QByteArray bytes{};
};

class ClaimThreadPhotoCheck : public testing::TestWithParam<ClaimThreadRefusedPhoto> {};

TEST_P(ClaimThreadPhotoCheck, ARefusedPictureSaysWhyAndKeepsTheEarlierOne) {
    HttpPeer peer;
    ControlApi api(QUrl(peer.url()));
    ClaimThread thread(api, claimThreadPath);
    const QByteArray kept = claimThreadPicture("PNG");
    thread.pickPhoto(kept);
    ASSERT_TRUE(thread.hasPhoto());
    // The second pick is refused as a whole: the error is set, the first photo stays, and no
    // request is made, as picking is local.
    thread.pickPhoto(GetParam().bytes);
    EXPECT_FALSE(thread.error().isEmpty());
    EXPECT_EQ(thread.photo(), kept);
    EXPECT_TRUE(peer.seen().empty());
}

// The GIF is 26 bytes long, so its kind and not its size is the cause. The next case has the JPEG
// start bytes and 2 + 2,999,999 = 3,000,001 bytes in all, one above a limit of 3,000,000. The
// fifty megabytes begin like a PNG, so there too the size decides.
INSTANTIATE_TEST_SUITE_P(
    Refused, ClaimThreadPhotoCheck,
    testing::Values(ClaimThreadRefusedPhoto{"gif", QByteArray("GIF89a") + QByteArray(20, 'x')},
                    ClaimThreadRefusedPhoto{"one_byte_over",
                                            QByteArray::fromHex("ffd8") + QByteArray(2'999'999, 'j')},
                    ClaimThreadRefusedPhoto{"fifty_megabytes",
                                            QByteArray::fromHex("89504e47") + QByteArray(50'000'000, 'p')},
                    ClaimThreadRefusedPhoto{"empty", QByteArray()}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(ClaimThreadTest, APhotoIsFetchedByItsEncodedIdWithTheToken) {
    loadWith(claimThreadClaim());
    const QByteArray jpeg = claimThreadPicture("JPEG");
    peer.then(HttpPeer::raw(jpeg, 200, "image/jpeg"));
    QSignalSpy ready(thread.get(), &ClaimThread::photoReady);
    runTask(thread->fetchPhoto(QStringLiteral("p/2")));
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready[0][0].toByteArray(), jpeg);
    // photoIds() hands out the raw id; the encoding happens on fetching, so the slash in "p/2"
    // stays inside one segment.
    EXPECT_EQ(peer.seen()[1].target, (claimThreadPath + QStringLiteral("/photos/p%2F2")).toUtf8());
    EXPECT_EQ(peer.seen()[1].header("authorization"), "Bearer thread-access");
}

TEST_F(ClaimThreadTest, AFailedPhotoShowsTheFallbackSentenceWithTheStatus) {
    loadWith(claimThreadClaim());
    peer.then(HttpPeer::raw("<html>oops</html>", 500, "text/html"));
    peer.otherwise(HttpPeer::raw("<html>oops</html>", 500, "text/html"));
    QSignalSpy ready(thread.get(), &ClaimThread::photoReady);
    runTask(thread->fetchPhoto(QStringLiteral("p1")));
    EXPECT_EQ(ready.count(), 0);
    // An HTML body carries no cloud message, so the sentence is the general one with the status,
    // unlike "Claim closed." above.
    EXPECT_EQ(thread->error(), QStringLiteral("Couldn’t get it (500). Please try again."));
}

TEST(ClaimThreadBytes, ADownloadStopsAtItsTimeLimit) {
    HttpPeer peer;
    peer.otherwise(HttpPeer::slow(std::chrono::milliseconds(1500), HttpPeer::raw("late", 200)));
    ControlApi::Options options;
    // The limit of 200 ms runs out long before the peer's 1500 ms, and the 8 seconds given to
    // runTask leave room, so what ends the wait is the client's own limit, reported as
    // ApiException.
    options.bytesTimeout = std::chrono::milliseconds(200);
    ControlApi api(QUrl(peer.url()), options);
    EXPECT_THROW(
        runTask(api.getBytes(QStringLiteral("/api/t/biz/claims/c/photos/p")), std::chrono::seconds(8)),
        ApiException);
}

} // namespace
} // namespace brenvik
