/*
 * Checks that installEvidenceOutbox ties a session to the outbox of its client: restoring the
 * session binds the account, a workspace reset gives it up, and keepEvidencePhoto and
 * flushEvidence reach that same outbox. These two hooks and the data folder are shared by the
 * whole process, so the fixture saves them on construction and puts them back at the end.
 */
#include "brenvik_app/src/claims/handover/evidence_outbox.h"

#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using platform::testing::runTask;

class EvidenceOutboxWiring : public session_testing::SessionTest {
protected:
    EvidenceOutboxWiring()
        : _previousFolder(EvidenceOutbox::dataFolder)
        , _keep(keepEvidencePhoto)
        , _flush(flushEvidence) {
        const QString root = data.path();
        EvidenceOutbox::dataFolder = [root] { return root; };
    }
    ~EvidenceOutboxWiring() override {
        EvidenceOutbox::dataFolder = _previousFolder;
        keepEvidencePhoto = _keep;
        flushEvidence = _flush;
    }

    std::shared_ptr<EvidenceOutbox> installed() {
        storeSignIn(standin_client::driverId);
        makeSession();
        // Installed before restore(), so that the outbox is bound when the person is loaded.
        installEvidenceOutbox(*session);
        restore();
        std::shared_ptr<EvidenceOutbox> outbox = EvidenceOutbox::forAccount(session->api());
        // Waits for loading and any run to end, so tests start with an idle outbox.
        runTask(outbox->flush());
        return outbox;
    }
    void failUploads(int count) {
        cloud->control("POST", "/_standin/driver/proofs/fail", Json{{"count", count}});
    }

    QTemporaryDir data;

private:
    std::function<QString()> _previousFolder;
    KeepEvidencePhoto _keep;
    FlushEvidence _flush;
};

TEST_F(EvidenceOutboxWiring, LoadingThePersonBindsTheOutboxAndAResetForgetsIt) {
    const std::shared_ptr<EvidenceOutbox> bound = installed();
    EXPECT_EQ(bound->account(), std::optional<QString>(standin_client::driverId));

    session->resetWorkspace();
    const std::shared_ptr<EvidenceOutbox> after = EvidenceOutbox::forAccount(session->api());
    // bound is still held, so a different pointer really means a new outbox.
    EXPECT_NE(after, bound);
    EXPECT_FALSE(after->account().has_value());
}

TEST_F(EvidenceOutboxWiring, AKeptPhotoGoesToTheClientsOutboxAndIsSent) {
    const std::shared_ptr<EvidenceOutbox> outbox = installed();
    failUploads(1000);
    runTask(keepEvidencePhoto(session->api(), QStringLiteral("biz_cafe"), 7, Json(41), QByteArray("photo")));
    // Ends the run the kept photo started, while uploads still fail, so the item can be inspected.
    runTask(outbox->flush());
    ASSERT_EQ(outbox->items().size(), 1u);
    EXPECT_EQ(outbox->items()[0].tenant, QStringLiteral("biz_cafe"));
    EXPECT_EQ(outbox->items()[0].app, 7);
    EXPECT_EQ(outbox->items()[0].order, Json(41));
    failUploads(0);
    runTask(outbox->flush());
    EXPECT_TRUE(outbox->items().empty());
}

TEST_F(EvidenceOutboxWiring, AFlushStartsAnUploadRunWithoutWaiting) {
    const std::shared_ptr<EvidenceOutbox> outbox = installed();
    failUploads(1000);
    runTask(outbox->add(QStringLiteral("biz_cafe"), 7, Json(41), QByteArray("photo bytes")));
    runTask(outbox->flush());
    failUploads(0);
    ASSERT_EQ(outbox->items().size(), 1u);

    // A plain call with no task to wait for; the run it started is seen at once.
    flushEvidence(session->api());
    EXPECT_TRUE(outbox->running());
    // Joins that run and waits for its end.
    runTask(outbox->flush());
    EXPECT_TRUE(outbox->items().empty());
}

} // namespace
} // namespace brenvik
