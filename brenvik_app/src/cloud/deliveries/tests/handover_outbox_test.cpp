// The hand-over photo hooks as the hand-over check uses them: a doorstep photo goes to the keeping hook with
// the order it belongs to and its failure reaches the caller, opening a hand-over lets waiting photos go, and
// a build without an outbox refuses to keep a photo rather than lose it unsaid.

#include "brenvik_app/src/cloud/deliveries/handover/collect_handover.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"

#include "brenvik_app/src/cloud/deliveries/tests/handover_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::deliveries_testing {
namespace {
namespace photo_hook_cases {

// One call of the keeping hook. The api is a borrowed pointer, held only to compare its address
// with the session's.
struct KeptPhoto {
    ControlApi* api = nullptr;
    QString tenant;
    qint64 app = 0;
    Json order;
    QByteArray photo;
};

// A free coroutine that takes its data by value, so the order and photo live in its own frame and
// do not depend on the lambda that started it. The list behind `kept` must outlive the task.
QCoro::Task<void> keptPhotoInto(std::vector<KeptPhoto>* kept, ControlApi* api, QString tenant, qint64 app,
                                Json order, QByteArray photo, bool refuse) {
    // Thrown before anything is recorded, so a refused photo leaves the list empty.
    if (refuse)
        throw EvidenceStoreError();
    kept->push_back(KeptPhoto{api, std::move(tenant), app, std::move(order), std::move(photo)});
    co_return;
}

class HandoverPhotoHooks : public HandoverTest {
protected:
    HandoverPhotoHooks() {
        // The hooks are globals; the base fixture saved the earlier ones before this body runs and
        // puts them back afterwards. `refuse` is read at each call, so a test can switch it on
        // after the hand-over is open.
        keepEvidencePhoto = [this](ControlApi& api, QString tenant, qint64 app, Json order,
                                   QByteArray photo) {
            return keptPhotoInto(&kept, &api, std::move(tenant), app, std::move(order), std::move(photo),
                                 refuse);
        };
        flushEvidence = [this](ControlApi& api) { flushed.push_back(&api); };
    }
    // Runs the whole check with an answer that requires nothing, then takes the doorstep variant
    // from the recorded flow; std::get throws if another kind was opened. Call it once per test,
    // because it expects exactly one flow.
    DoorstepHandover openDoorstep(Json order) {
        host.scripted.answer(QStringLiteral("deliveries.handover"), Json{{"required", false}});
        EXPECT_TRUE(runTask(
            collectHandover(card, session->api(), kBoardApp, host.scripted, delivery(order), kTenant)));
        EXPECT_EQ(flows.size(), 1u);
        return std::get<DoorstepHandover>(flows.back().handover);
    }

    std::vector<KeptPhoto> kept;
    std::vector<ControlApi*> flushed;
    bool refuse = false;
};

TEST_F(HandoverPhotoHooks, ADoorstepPhotoIsKeptForItsOrder) {
    ready();
    const DoorstepHandover door = openDoorstep(Json("ext-41"));
    // A colour other than the default, so the comparison below is with this test's own picture.
    const QByteArray photo = photoBytes(0xFF010203);
    runTask(door.savePhoto(photo));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].api, &session->api());
    EXPECT_EQ(kept[0].tenant, kTenant);
    EXPECT_EQ(kept[0].app, kBoardApp);
    EXPECT_EQ(kept[0].order, Json("ext-41"));
    EXPECT_EQ(kept[0].photo, photo);
}

TEST_F(HandoverPhotoHooks, APhotoThatCannotBeKeptFailsTheSave) {
    ready();
    const DoorstepHandover door = openDoorstep(Json(42));
    // Set only after the hand-over has opened, so the save is the one step that fails.
    refuse = true;
    try {
        runTask(door.savePhoto(photoBytes()));
        ADD_FAILURE() << "the save did not fail";
    } catch (const EvidenceStoreError& refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("Could not keep this photo on the device."));
    }
    EXPECT_TRUE(kept.empty());
}

TEST_F(HandoverPhotoHooks, OpeningAHandoverLetsTheWaitingPhotosGo) {
    ready();
    openDoorstep(Json(43));
    // No photo is saved here: opening alone causes the flush, exactly once and with the session's
    // own api.
    EXPECT_EQ(flushed, std::vector<ControlApi*>{&session->api()});
}

// A plain test without the fixture, so the keeping hook still holds its default when it is called
// here.
TEST(HandoverPhotoDefaults, WithoutAnOutboxAPhotoIsRefusedNotLost) {
    ControlApi api(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    try {
        platform::testing::runTask(
            keepEvidencePhoto(api, QStringLiteral("biz_bakery"), 3, Json(7), QByteArray("photo")));
        ADD_FAILURE() << "the default kept a photo";
    } catch (const EvidenceStoreError& refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("Could not keep this photo on the device."));
    }
}

} // namespace photo_hook_cases
} // namespace
} // namespace brenvik::deliveries_testing
