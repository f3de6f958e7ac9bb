#include "brenvik_app/src/claims/handover/evidence_outbox.h"

#include "brenvik_app/src/cloud/deliveries/deliveries_page_state.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik::claims {
namespace {

using platform::testing::runTask;

class EvidenceOutboxWiring : public session_testing::SessionTest {
protected:
    EvidenceOutboxWiring() {
        _previousFolder = EvidenceOutbox::dataFolder;
        const QString root = data.path();
        EvidenceOutbox::dataFolder = [root] { return root; };
    }
    ~EvidenceOutboxWiring() override { EvidenceOutbox::dataFolder = _previousFolder; }

    QTemporaryDir data;

private:
    std::function<QString()> _previousFolder;
};

TEST_F(EvidenceOutboxWiring, LoadingThePersonBindsTheOutboxAndAResetForgetsIt) {
    storeSignIn(standin_client::driverId);
    makeSession();
    installEvidenceOutbox(*session);
    restore();

    const std::shared_ptr<EvidenceOutbox> bound = EvidenceOutbox::forAccount(session->api());
    EXPECT_EQ(bound->account(), std::optional<QString>(standin_client::driverId));

    session->resetWorkspace();
    const std::shared_ptr<EvidenceOutbox> after = EvidenceOutbox::forAccount(session->api());
    EXPECT_NE(after, bound);
    EXPECT_FALSE(after->account().has_value());
}

TEST_F(EvidenceOutboxWiring, ABoardLoadStartsAnUploadRun) {
    storeSignIn(standin_client::driverId);
    makeSession();
    installEvidenceOutbox(*session);
    restore();
    const std::shared_ptr<EvidenceOutbox> outbox = EvidenceOutbox::forAccount(session->api());
    runTask(outbox->flush());
    cloud->control("POST", "/_standin/driver/proofs/fail", Json{{"count", 1000}});
    runTask(outbox->add(QStringLiteral("biz_cafe"), 7, Json(41), QByteArray("photo bytes")));
    runTask(outbox->flush());
    cloud->control("POST", "/_standin/driver/proofs/fail", Json{{"count", 0}});
    ASSERT_EQ(outbox->items().size(), 1u);

    ASSERT_TRUE(DeliveriesPageState::evidenceOutboxFlush);
    DeliveriesPageState::evidenceOutboxFlush(session->api());
    EXPECT_TRUE(outbox->running());
    runTask(outbox->flush());
    EXPECT_TRUE(outbox->items().empty());
}

} // namespace
} // namespace brenvik::claims
