// The steps at the door over the cloud stand-in (code hand-overs) and a scripted engine (doorstep ones): the
// arrival's position, the finishing proofs' "fix" and "note", "proof_used" counting as sent only on finishing
// proofs, photos kept before they go, and doorstep reports that answer pending, within their limit, when the
// engine does not take them.

#include "brenvik_app/src/claims/handover/door_handover.h"

#include "brenvik_app/src/claims/handover/evidence_outbox.h"
#include "brenvik_app/src/claims/handover/tests/door_test_support.h"
#include "brenvik_app/src/cloud/deliveries/tests/location_test_doubles.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"
#include "brenvik_app/src/cloud/deliveries/tracking/device_location_source.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_app/src/place/location_permission_ask.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using door_testing::doorFix;
using platform::testing::runTask;

const QString kDoorTenant = QStringLiteral("biz_cafe");
const QString kDoorProofPath = QStringLiteral("/api/t/biz_cafe/driver/proof");
constexpr qint64 kDoorApp = 7;

// Takes the fix by value, so the task keeps its own copy even after the hook's lambda has
// returned.
QCoro::Task<std::optional<Json>> doorPositionOf(std::optional<Json> fix) {
    co_return fix;
}

class DoorHandoverTest : public standin_client::StandinClientTest {
protected:
    DoorHandoverTest() {
        api = signedInApi(standin_client::driverId);
        cloud->control("DELETE", "/_standin/driver/proofs");
        cloud->clearRequests();
        // No duty position by default, so finishing proofs in these tests carry no "fix" unless a
        // test replaces this hook.
        dutyPosition = [] { return doorPositionOf(std::nullopt); };
        // Reads the member on every call, so a test can change onDuty between steps.
        locationOnDuty = [this] { return onDuty; };
    }

    // The order is Json because ids may be numbers, such as 41, or texts, such as "ord-9"; both
    // have to reach the request unchanged.
    CodeHandover code(Json order = Json(41)) {
        CodeHandover made;
        made.api = api.get();
        made.tenant = kDoorTenant;
        made.app = kDoorApp;
        made.order = std::move(order);
        return made;
    }
    std::vector<Json> proofBodies() {
        std::vector<Json> bodies;
        for (const Json& request : recorded("POST", kDoorProofPath))
            bodies.push_back(request["body"]);
        return bodies;
    }
    Json lastProof() {
        const std::vector<Json> bodies = proofBodies();
        // EXPECT does not stop the test, so the empty case is caught again below and gives a null
        // Json instead of calling back() on an empty vector.
        EXPECT_FALSE(bodies.empty());
        return bodies.empty() ? Json() : bodies.back();
    }
    // The code of the ApiException the task failed with; none when it did not fail.
    std::optional<QString> refusalOf(QCoro::Task<void> task) {
        // Only ApiException becomes a value. Any other exception passes through and fails the
        // test, so a result of none means that the task really finished.
        try {
            runTask(std::move(task));
        } catch (const ApiException& refused) {
            return refused.code();
        }
        return std::nullopt;
    }
    void sendPin(const CodeHandover& handover, const char* digits) {
        runTask(sendProof(handover, Json{{"kind", "pin"}, {"pin", digits}}, true));
    }

    door_testing::DoorHooksKept hooks;
    std::unique_ptr<ControlApi> api;
    bool onDuty = true;
};

TEST_F(DoorHandoverTest, TheArrivalCarriesThePositionOnlyWhenItIsWhole) {
    struct Case {
        const char* name;
        bool onDuty;
        std::optional<PositionFix> fix;
        std::optional<QString> refusal;
        bool withPosition;
    };
    // A position is sent only when the driver is on duty, location is allowed and the fix has an
    // accuracy. In "no accuracy" the source is asked once and its fix is then dropped whole, so
    // "lat" and "lng" do not go out alone.
    const std::vector<Case> cases{
        {"on duty with an accuracy", true, doorFix(12.5), std::nullopt, true},
        {"no accuracy", true, doorFix(std::nullopt), std::nullopt, false},
        {"off duty", false, doorFix(12.5), std::nullopt, false},
        {"no position came", true, std::nullopt, std::nullopt, false},
        {"location not allowed", true, doorFix(12.5), QStringLiteral("Location is off."), false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Every case posts for the same order 41, so the proofs and recorded requests of the case
        // before are cleared first.
        cloud->control("DELETE", "/_standin/driver/proofs");
        cloud->clearRequests();
        onDuty = each.onDuty;
        hooks.location->fix = each.fix;
        hooks.location->refusal = each.refusal;
        hooks.location->currentAsked = 0;

        const Json arrival = runTask(postArrivalProof(*api, kDoorApp, Json(41), kDoorTenant));

        EXPECT_TRUE(arrival.contains("at")) << arrival.dump();
        // The comparison is of the whole body, so a "lat" sent as null would fail the cases
        // without a position just as a wrong value would.
        Json expected{{"app", kDoorApp}, {"order", 41}, {"kind", "arrival"}};
        if (each.withPosition) {
            expected["lat"] = 53.9591;
            expected["lng"] = -1.0815;
            expected["accuracy"] = 12.5;
        }
        EXPECT_EQ(lastProof(), expected);
        // Off duty, or without the permission, the position is not even asked for.
        EXPECT_EQ(hooks.location->currentAsked, each.onDuty && !each.refusal ? 1 : 0);
    }
}

TEST_F(DoorHandoverTest, AnyOtherLocationFailureFailsTheArrivalAndSendsNothing) {
    // Unlike the refusal "Location is off.", which only drops the position, this failure comes out
    // of arrive() before anything is posted, and the hand-over stays not arrived.
    hooks.location->breaks = true;
    CodeHandover handover = code();
    EXPECT_THROW(runTask(arrive(handover)), std::runtime_error);
    EXPECT_FALSE(handover.arrived);
    EXPECT_TRUE(proofBodies().empty());
}

TEST_F(DoorHandoverTest, ArrivingMarksTheHandoverArrivedOnlyWhenTheProofWasTaken) {
    CodeHandover handover = code();
    // Makes one proof fail, so the first arrive() is refused and the second, on the same
    // hand-over, goes through. A failed arrival can therefore simply be tried again.
    cloud->control("POST", "/_standin/driver/proofs/fail", Json{{"count", 1}});
    EXPECT_TRUE(refusalOf(arrive(handover)).has_value());
    EXPECT_FALSE(handover.arrived);

    runTask(arrive(handover));
    EXPECT_TRUE(handover.arrived);
    EXPECT_EQ(lastProof()["kind"], Json("arrival"));
}

TEST_F(DoorHandoverTest, APositionLaterThanTheSourcesLimitLeavesTheArrivalWithout) {
    // The device's own source, whose platform never answers within its limit.
    location_testing::LocationTestSources sources;
    auto access = std::make_shared<location_testing::LocationTestAccess>();
    // Permission is granted, so a missing position can't be put down to a refusal and has to come
    // from the 200 ms limit.
    access->current = LocationPermission::whileInUse;
    DeviceLocationSource::Options options;
    options.makeSource = sources.maker();
    options.access = access;
    options.ask = std::make_shared<LocationPermissionAsk>(access);
    options.service = std::make_shared<location_testing::LocationTestService>();
    options.currentLimit = 200ms;
    auto device = std::make_shared<DeviceLocationSource>(std::move(options));
    // Replaces the location source for this test; the lambda shares ownership of the device
    // source, so each call returns the same one.
    makeLocationSource = [device]() -> std::shared_ptr<LocationSource> { return device; };

    runTask(postArrivalProof(*api, kDoorApp, Json(41), kDoorTenant));

    EXPECT_EQ(lastProof(), (Json{{"app", kDoorApp}, {"order", 41}, {"kind", "arrival"}}));
}

TEST_F(DoorHandoverTest, AFinishingProofAlwaysHasTheNoteAndTheFixOnlyWhenKnown) {
    const Json fix{{"lat", 53.96}, {"lng", -1.08}, {"accuracy", 8.0}, {"at", "2027-01-02T10:00:00.000Z"}};
    struct Case {
        const char* name;
        std::optional<Json> position;
        QString note;
    };
    const std::vector<Case> cases{
        {"no position, no note", std::nullopt, QString()},
        {"a position and a note", fix, QStringLiteral("Left with the neighbour")},
    };
    // Raised before each send, so the cases use orders 61 and 62. A second finishing proof for one
    // order would be answered as already used and would not test a fresh body.
    qint64 order = 60;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::optional<Json> position = each.position;
        dutyPosition = [position] { return doorPositionOf(position); };
        runTask(sendProof(code(Json(++order)), Json{{"kind", "pin"}, {"pin", "1234"}}, true, each.note));
        Json expected{{"app", kDoorApp}, {"order", order}, {"kind", "pin"}, {"pin", "1234"}};
        if (each.position)
            expected["fix"] = *each.position;
        // The note is expected even when empty, as "", whereas a missing position leaves the "fix"
        // key out altogether.
        expected["note"] = each.note.toStdString();
        EXPECT_EQ(lastProof(), expected);
    }
}

TEST_F(DoorHandoverTest, AProofThatIsNotFinishingCarriesNeitherFixNorNote) {
    // A position is available here, so its absence from the body shows that the finish flag, left
    // at its default, decides whether it is added.
    dutyPosition = [] { return doorPositionOf(Json{{"lat", 1.0}, {"lng", 2.0}, {"at", "x"}}); };
    runTask(sendProof(code(), Json{{"kind", "contact"}, {"method", "doorbell"}, {"result", "No answer"}}));
    EXPECT_EQ(lastProof(), (Json{{"app", kDoorApp},
                                 {"order", 41},
                                 {"kind", "contact"},
                                 {"method", "doorbell"},
                                 {"result", "No answer"}}));
}

TEST_F(DoorHandoverTest, ADutyPositionLaterThanItsLimitLeavesTheFixOut) {
    // The source has a fix but hangs before giving it, so the position is lost to the 200 ms limit
    // and not for want of data. The proof itself still goes, with its note.
    hooks.location->fix = doorFix(5.0);
    hooks.location->hang = true;
    dutyPosition = [] { return dutyPositionWithin(200ms); };
    QElapsedTimer took;
    took.start();
    runTask(sendProof(code(), Json{{"kind", "photo"}}, true, QStringLiteral("On the step")));
    // Far above the 200 ms limit, to allow for a slow machine while still catching a send that
    // waits on the hanging source.
    EXPECT_LT(took.elapsed(), 5'000);
    EXPECT_EQ(lastProof(),
              (Json{{"app", kDoorApp}, {"order", 41}, {"kind", "photo"}, {"note", "On the step"}}));
}

TEST_F(DoorHandoverTest, ProofUsedCountsAsSentOnlyForAFinishingProof) {
    const CodeHandover handover = code();
    // Finishes the order, so the test cloud answers the proofs that follow with "proof_used".
    sendPin(handover, "4821");
    struct Case {
        const char* name;
        Json fields;
        bool finish;
        std::optional<QString> refusal;
    };
    // For a finishing proof "proof_used" means that an earlier one got through, so sending the
    // code 4821 again ends without an error. An arrival or a contact attempt has finish false and
    // passes the same answer on as a refusal.
    const std::vector<Case> cases{
        {"the code again", Json{{"kind", "pin"}, {"pin", "4821"}}, true, std::nullopt},
        {"a contactless finish", Json{{"kind", "photo"}}, true, std::nullopt},
        {"the arrival", Json{{"kind", "arrival"}}, false, QStringLiteral("proof_used")},
        {"a contact attempt", Json{{"kind", "contact"}, {"method", "call"}, {"result", ""}}, false,
         QStringLiteral("proof_used")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(refusalOf(sendProof(handover, each.fields, each.finish)), each.refusal);
    }
    // arrive() changes the hand-over it is given, so it needs a copy of the const one.
    CodeHandover arriving = handover;
    EXPECT_EQ(refusalOf(arrive(arriving)), std::optional<QString>(QStringLiteral("proof_used")));
    EXPECT_FALSE(arriving.arrived);
}

TEST_F(DoorHandoverTest, AWrongCodeOrMoneyStillToTakeIsPassedOn) {
    // Order 41 gets the code 4821, and order 42 is marked as still to be paid. The two refusals
    // below thus have different causes: 1111 is wrong for 41, while 42 is stopped by the payment.
    cloud->control("POST", "/_standin/driver/codes",
                   Json{{"business", "biz_cafe"}, {"app", kDoorApp}, {"order", 41}, {"code", "4821"}});
    cloud->control("POST", "/_standin/driver/unpaid",
                   Json{{"business", "biz_cafe"}, {"app", kDoorApp}, {"order", 42}});
    const auto pin = [](const char* digits) { return Json{{"kind", "pin"}, {"pin", digits}}; };
    EXPECT_EQ(refusalOf(sendProof(code(Json(41)), pin("1111"), true)),
              std::optional<QString>(QStringLiteral("incorrect_pin")));
    EXPECT_EQ(refusalOf(sendProof(code(Json(42)), pin("1234"), true)),
              std::optional<QString>(QStringLiteral("delivery_payment_required")));
    // Neither finished the order: the right code still goes through.
    EXPECT_EQ(refusalOf(sendProof(code(Json(41)), pin("4821"), true)), std::nullopt);
}

TEST_F(DoorHandoverTest, WithoutCodeOfACodeHandoverIsAFinishingProof) {
    const Handover handover = code(Json("ord-9"));
    // The "handover_note" in the card's fields and the typed note are separate keys for a code
    // hand-over, and both are sent; neither replaces the other as it does for a doorstep one.
    const DoorstepReport report = runTask(withoutCode(
        handover,
        Json{{"kind", "without_code"}, {"accept_responsibility", true}, {"handover_note", "Neighbour"}},
        QStringLiteral("typed note")));
    EXPECT_EQ(report, DoorstepReport::reached);
    EXPECT_EQ(lastProof(), (Json{{"app", kDoorApp},
                                 {"order", "ord-9"},
                                 {"kind", "without_code"},
                                 {"accept_responsibility", true},
                                 {"handover_note", "Neighbour"},
                                 {"note", "typed note"}}));
    // The cloud's refusal reaches the card.
    try {
        // With the kind alone the request is refused as "invalid_request". The exception has to
        // come out of withoutCode(); for a code hand-over it does not turn into a pending report.
        runTask(withoutCode(code(Json("ord-10")), Json{{"kind", "without_code"}}, QString()));
        ADD_FAILURE() << "a refused hand-over without the code passed";
    } catch (const ApiException& refused) {
        EXPECT_EQ(refused.code(), QStringLiteral("invalid_request"));
    }
}

TEST_F(DoorHandoverTest, ACodeHandoversPhotoWaitsInTheOutboxAndGoesAsEvidence) {
    QTemporaryDir data;
    const std::function<QString()> previous = EvidenceOutbox::dataFolder;
    const QString root = data.path();
    // The folder hook is static and shared, so it is pointed at the temporary directory before the
    // outbox is bound or fetched, and put back at the end of the test.
    EvidenceOutbox::dataFolder = [root] { return root; };
    EvidenceOutbox::bindAccount(*api, standin_client::driverId);
    const std::shared_ptr<EvidenceOutbox> outbox = EvidenceOutbox::forAccount(*api);
    runTask(outbox->flush());

    // The space after \xD8 ends the hex escape; a "d" directly after it would be read as one more
    // hex digit. Saving only puts the photo in the outbox, and the flush below is waited for
    // before the request is checked.
    runTask(savePhoto(code(Json(43)), QByteArray("\xFF\xD8 door photo")));
    runTask(outbox->flush());

    EXPECT_EQ(lastProof(), (Json{{"app", kDoorApp},
                                 {"order", 43},
                                 {"kind", "evidence"},
                                 {"photo", QByteArray("\xFF\xD8 door photo").toBase64().toStdString()}}));
    // The account is forgotten while the folder hook still points at the temporary directory, and
    // only then is the earlier hook restored.
    EvidenceOutbox::forget(*api);
    EvidenceOutbox::dataFolder = previous;
}

TEST_F(DoorHandoverTest, ADoorstepPhotoGoesToItsCallbackAndItsFailureIsPassedOn) {
    std::vector<QByteArray> kept;
    DoorstepHandover door;
    // This lambda is a coroutine, and it reaches kept through the closure object, so that closure
    // has to live until the task ends. The co_return also makes the throw above surface when the
    // task is awaited, not at the call.
    door.savePhoto = [&kept](QByteArray photo) -> QCoro::Task<void> {
        if (photo.isEmpty())
            throw EvidenceStoreError();
        kept.push_back(photo);
        co_return;
    };
    runTask(savePhoto(door, QByteArray("photo")));
    EXPECT_EQ(kept, std::vector<QByteArray>{QByteArray("photo")});
    EXPECT_THROW(runTask(savePhoto(door, QByteArray())), EvidenceStoreError);
    // A hand-over without a photo callback fails with the same EvidenceStoreError as a callback
    // that can't store, so callers have one error to handle.
    EXPECT_THROW(runTask(savePhoto(DoorstepHandover{}, QByteArray("photo"))), EvidenceStoreError);
}

// A free function, so the pointer, order and record are copied into the coroutine frame and don't
// depend on the callback that started it. It also drops the engine's answer, leaving only success
// or an exception.
QCoro::Task<void> doorstepReportTo(deliveries_testing::ScriptedDeliveriesApi* api, Json order, Json record) {
    auto sending = api->handover(std::move(order), std::move(record));
    co_await std::move(sending);
}

// Doorstep hand-overs: reports to a scripted engine, as the hand-over check wires them.
class DoorstepHandoverTest : public ::testing::Test {
protected:
    DoorstepHandover door(Json order = Json(40)) {
        DoorstepHandover made;
        deliveries_testing::ScriptedDeliveriesApi* api = &engine;
        // Captures the engine pointer and the order by value, so the callback stays valid after
        // door() returns and when it is kept for a retry. The engine has to outlive every report
        // started through it.
        made.reportNote = [api, order](QString note) {
            return doorstepReportTo(api, order, Json{{"note", note.toStdString()}});
        };
        made.reportWithoutCode = [api, order](QString note) {
            return doorstepReportTo(
                api, order,
                Json{{"without_code", true}, {"accept_responsibility", true}, {"note", note.toStdString()}});
        };
        return made;
    }
    Json sentNote(int nth = 0) {
        return engine.sent(QStringLiteral("deliveries.handover"), nth)["handover"]["note"];
    }

    door_testing::DoorHooksKept hooks;
    deliveries_testing::ScriptedDeliveriesApi engine;
};

TEST_F(DoorstepHandoverTest, FinishingReportsTheNoteAndAnswersReached) {
    EXPECT_EQ(runTask(finishDoorstep(door(), QStringLiteral("Behind the gate"))), DoorstepReport::reached);
    EXPECT_EQ(engine.sent(QStringLiteral("deliveries.handover")),
              (Json{{"order", 40}, {"handover", Json{{"note", "Behind the gate"}}}}));
    EXPECT_EQ(hooks.retries.waiting(), 0);
}

TEST_F(DoorstepHandoverTest, TheWithoutCodeNoteIsTheCardsTrimmedNoteElseTheScreens) {
    struct Case {
        const char* name;
        Json fields;
        QString note;
        std::string sent;
    };
    // Only the card's note is trimmed: "  With the neighbour at 12 " goes out as "With the
    // neighbour at 12", while the screen's "  as typed " keeps its spaces. With neither, an empty
    // note is still sent.
    const std::vector<Case> cases{
        {"the card's note", Json{{"without_code", true}, {"handover_note", "  With the neighbour at 12 "}},
         QStringLiteral("screen note"), "With the neighbour at 12"},
        {"no card note", Json{{"without_code", true}}, QStringLiteral("  as typed "), "  as typed "},
        {"no fields", Json::object(), QString(), ""},
    };
    // The engine keeps the reports of all the cases, so each case reads its own by position: 0, 1,
    // then 2.
    int nth = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(runTask(withoutCode(door(), each.fields, each.note)), DoorstepReport::reached);
        EXPECT_EQ(sentNote(nth), Json(each.sent));
        // True even for the empty fields of the last case, because reportWithoutCode sets it and
        // does not take it from the card.
        EXPECT_EQ(engine.sent(QStringLiteral("deliveries.handover"), nth)["handover"]["without_code"],
                  Json(true));
        ++nth;
    }
}

TEST_F(DoorstepHandoverTest, AReportTheEngineDidNotTakeAnswersPendingAndIsKept) {
    struct Case {
        const char* name;
        bool holds;
        bool fails;
    };
    // Two ways for a report to miss: no answer within the 300 ms limit, and an error. Both end as
    // pending and neither throws.
    const std::vector<Case> cases{
        {"the engine does not answer", true, false},
        {"the engine refuses", false, true},
    };
    int kept = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Off again in the second round, so that report fails instead of waiting; the first
        // round's call is still held at that point.
        engine.hold = each.holds;
        if (each.fails)
            engine.fail(QStringLiteral("deliveries.handover"), QStringLiteral("The engine is offline."));
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(runTask(finishDoorstep(door(), QStringLiteral("note"), 300ms)), DoorstepReport::pending);
        EXPECT_LT(took.elapsed(), 2'000);
        // Grows from 1 to 2: a report that was not taken is added to the waiting ones and does not
        // replace the one before.
        EXPECT_EQ(hooks.retries.waiting(), ++kept);
    }
    // The call held in the first round still uses the engine through a plain pointer, so it is let
    // go and waited for before the fixture is destroyed.
    engine.release(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.waiting == 0; }, 5'000));
}

TEST_F(DoorstepHandoverTest, AReportThatCannotStartAnswersPending) {
    DoorstepHandover broken;
    // A plain function, not a coroutine, as it has no co_ keyword: it throws while the report is
    // being started, before there is a task to wait for. That too has to end as pending, with the
    // report kept.
    broken.reportNote = [](QString) -> QCoro::Task<void> { throw std::runtime_error("no engine link"); };
    EXPECT_EQ(runTask(finishDoorstep(broken, QStringLiteral("note"))), DoorstepReport::pending);
    EXPECT_EQ(hooks.retries.waiting(), 1);
    // With no reportNote callback set, finishing also answers pending and does not throw.
    EXPECT_EQ(runTask(finishDoorstep(DoorstepHandover{}, QStringLiteral("note"))), DoorstepReport::pending);
}

TEST_F(DoorstepHandoverTest, WithTheEngineUnreachableFinishingEndsPendingWithinTenSeconds) {
    engine.hold = true;
    QElapsedTimer took;
    took.start();
    // Asks for 20 s, yet the answer has to come after about 10 s: a longer limit from the caller
    // is cut down.
    EXPECT_EQ(runTask(finishDoorstep(door(), QStringLiteral("note")), 20s), DoorstepReport::pending);
    // Qt's coarse timers may fire up to 5% early.
    EXPECT_GE(took.elapsed(), 9'400);
    EXPECT_LE(took.elapsed(), 11'000);
    // One call only: nothing was sent to the engine a second time during the wait.
    EXPECT_EQ(engine.count(QStringLiteral("deliveries.handover")), 1);
    engine.release(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.waiting == 0; }, 5'000));
}

} // namespace
} // namespace brenvik
