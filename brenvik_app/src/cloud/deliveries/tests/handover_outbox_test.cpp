// The evidence outbox over the cloud stand-in: a photo leaves once sent, a failed one waits for the next
// run, the same photo is queued once, a week-old photo is dropped unsent, and a flush during a run shares it.

#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"

#include "brenvik_app/src/cloud/deliveries/tests/handover_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace brenvik::deliveries_testing {
namespace {
namespace outbox_cases {

const QString kProof = QStringLiteral("/api/t/biz_bakery/driver/proof");

class EvidenceOutboxTest : public HandoverTest {
protected:
    EvidenceOutbox& outbox() { return EvidenceOutbox::forAccount(session->api()); }
    // Requests of the upload for that order, their bodies.
    std::vector<Json> uploadsOf(qint64 order) {
        std::vector<Json> bodies;
        for (const Json& request : sent("POST", kProof)) {
            if (request["body"]["order"] == Json(order))
                bodies.push_back(request["body"]);
        }
        return bodies;
    }
    bool waiting(qint64 order) {
        const auto& entries = outbox().entries();
        return std::any_of(entries.begin(), entries.end(), [order](const EvidenceOutbox::Entry& entry) {
            return entry.order == Json(order);
        });
    }
    void refuseUploads(int count) {
        platform::testing::CloudStandin::Fault fault;
        fault.kind = platform::testing::CloudStandin::FaultKind::answer;
        fault.method = "POST";
        fault.path = kProof;
        fault.status = 503;
        fault.body =
            QByteArray::fromStdString(Json{{"error", Json{{"code", "busy"}, {"message", "Busy."}}}}.dump());
        fault.count = count;
        cloud->fault(fault);
    }
    void acceptUploads() {
        platform::testing::CloudStandin::Fault fault;
        fault.kind = platform::testing::CloudStandin::FaultKind::answer;
        fault.method = "POST";
        fault.path = kProof;
        fault.body = "{}";
        cloud->fault(fault);
    }
};

TEST_F(EvidenceOutboxTest, APhotoLeavesOnceSent) {
    ready();
    acceptUploads();
    const QByteArray photo = photoBytes(0xFF101010);
    outbox().add(kTenant, 3, Json(90), photo);
    outbox().add(kTenant, 3, Json(90), photo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waiting(90); }, 10'000));
    runTask(outbox().flush());
    const std::vector<Json> bodies = uploadsOf(90);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(
        bodies[0],
        (Json{{"app", 3}, {"order", 90}, {"kind", "evidence"}, {"photo", photo.toBase64().toStdString()}}));
}

TEST_F(EvidenceOutboxTest, AFailedPhotoWaitsForTheNextRun) {
    ready();
    refuseUploads(1);
    outbox().add(kTenant, 3, Json(91), photoBytes(0xFF202020));
    ASSERT_TRUE(QTest::qWaitFor([&] { return uploadsOf(91).size() == 1 && !outbox().running(); }, 10'000));
    EXPECT_TRUE(waiting(91));
    acceptUploads();
    runTask(outbox().flush());
    EXPECT_FALSE(waiting(91));
    EXPECT_EQ(uploadsOf(91).size(), 2u);
}

TEST_F(EvidenceOutboxTest, AWeekOldPhotoIsDroppedUnsent) {
    ready();
    refuseUploads(1);
    outbox().add(kTenant, 3, Json(92), photoBytes(0xFF303030));
    ASSERT_TRUE(QTest::qWaitFor([&] { return uploadsOf(92).size() == 1 && !outbox().running(); }, 10'000));
    ASSERT_TRUE(waiting(92));
    clock.advance(std::chrono::milliseconds(EvidenceOutbox::kKeepMs + 1));
    acceptUploads();
    runTask(outbox().flush());
    EXPECT_FALSE(waiting(92));
    EXPECT_EQ(uploadsOf(92).size(), 1u);
}

TEST_F(EvidenceOutboxTest, AFlushDuringARunSharesIt) {
    ready();
    refuseUploads(1);
    // add() starts a run that is still waiting for the cloud when the flush comes.
    outbox().add(kTenant, 3, Json(93), photoBytes(0xFF404040));
    runTask(outbox().flush());
    // The second flush ended with the first run: one upload, which failed, so the photo still waits.
    EXPECT_EQ(uploadsOf(93).size(), 1u);
    EXPECT_TRUE(waiting(93));
}

} // namespace outbox_cases
} // namespace
} // namespace brenvik::deliveries_testing

namespace brenvik::deliveries_testing {
namespace {

TEST(EvidenceOutboxLifetime, AClientMadeAfterAnotherWentStartsWithItsOwnOutboxAndTheOldOneSendsNothing) {
    auto first = std::make_unique<ControlApi>(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    EvidenceOutbox* old = &EvidenceOutbox::forAccount(*first);
    first.reset();
    // The freed client's address may well be taken by the next one: its outbox is still its own.
    auto second = std::make_unique<ControlApi>(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    EXPECT_NE(&EvidenceOutbox::forAccount(*second), old);
    old->add(QStringLiteral("biz_bakery"), 3, Json(7), QByteArray("photo"));
    EXPECT_TRUE(old->entries().empty());
    platform::testing::runTask(old->flush());
    EXPECT_FALSE(old->running());
}

} // namespace
} // namespace brenvik::deliveries_testing
