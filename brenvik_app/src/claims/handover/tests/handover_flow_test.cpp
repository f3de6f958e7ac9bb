// The hand-over at the door over the real client and the cloud stand-in's proof routes; the doorstep kind
// over a scripted engine's "deliveries.handover", the sheet and the photo picker replaced by scripted ones.

#include "brenvik_app/src/claims/handover/handover_flow.h"

#include "brenvik_app/src/claims/handover/code_keypad.h"
#include "brenvik_app/src/claims/handover/door_handover.h"
#include "brenvik_app/src/claims/handover/tests/door_test_support.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/wakeup.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace brenvik {
namespace {

using platform::testing::runTask;

const QString kFlowTenant = QStringLiteral("biz_cafe");
const QString kFlowProofPath = QStringLiteral("/api/t/biz_cafe/driver/proof");
constexpr qint64 kFlowApp = 5;

// A real PNG made in memory, because the earlier doorstep photo is decoded for display and made-up
// bytes would give a null picture.
QByteArray flowPicture() {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The image can only be written into a buffer that is open for writing.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The state and the amount left are set independently, so a test can ask for "unpaid" with nothing
// left. The rest is derived from the 1250 due: 500 left gives 750 paid.
OrderPayment flowPayment(const QString& state, qint64 left,
                         const QString& label = QStringLiteral("NOT PAID")) {
    OrderPayment payment;
    payment.state = state;
    payment.label = label;
    payment.duePence = 1250;
    payment.leftPence = left;
    payment.paidPence = 1250 - left;
    return payment;
}

// The doorstep photos kept, or refused as the test says.
struct FlowDoorstepPhotos {
    std::vector<QByteArray> kept;
    bool fail = false;
};

// Both parameters are taken by value and so live in the coroutine's own frame, whatever happens to
// the caller's copies.
QCoro::Task<void> flowKeepDoorstepPhoto(std::shared_ptr<FlowDoorstepPhotos> photos, QByteArray photo) {
    // Thrown before anything is stored, so kept lists only photos that were really accepted.
    if (photos->fail)
        throw platform::UserError(QStringLiteral("Could not keep this photo on the device."));
    photos->kept.push_back(photo);
    co_return;
}

// The doorstep report as the business's engine gets it: "deliveries.handover" with the note.
QCoro::Task<void> flowReportToEngine(deliveries_testing::ScriptedDeliveriesApi* engine, QString note) {
    // The order is fixed at 41 whatever delivery the test opened; only the note varies.
    auto sending = engine->handover(Json(41), Json{{"note", note.toStdString()}});
    co_await std::move(sending);
}

// The door problem sheet as the test scripts it: keeps `photos` photos, then answers `finishes`.
struct FlowScriptedSheet {
    int opened = 0;
    int photos = 0;
    bool finishes = false;
    QString noteSeen;

    static QCoro::Task<bool> open(FlowScriptedSheet* sheet, harlune::ui::TextController* note,
                                  std::function<void()> onPhoto) {
        ++sheet->opened;
        // The text is copied at the moment of opening, which shows whether the flow handed over
        // its own note.
        sheet->noteSeen = note->text();
        // The photos are reported before the sheet answers, so the flow's count is complete when
        // openProblems ends.
        for (int kept = 0; kept < sheet->photos; ++kept)
            onPhoto();
        co_return sheet->finishes;
    }
};

class HandoverFlowTest : public standin_client::StandinClientTest {
protected:
    HandoverFlowTest() {
        api = signedInApi(standin_client::driverId);
        // Tests start with location off and have to switch it on with setLocation.
        hooks.location->refusal = QStringLiteral("Location is off.");
        locationOnDuty = [] { return true; };
        // Being on duty offers no position either, so a position in an arrival must have come from
        // hooks.location.
        dutyPosition = [] { return flowNoPosition(); };
        cloud->control("DELETE", "/_standin/driver/proofs");
        cloud->clearRequests();
    }
    // The flow holds a pointer to timers and doors that capture this fixture, so it has to go
    // while they are all still alive.
    ~HandoverFlowTest() override { flow.reset(); }

    static QCoro::Task<std::optional<Json>> flowNoPosition() { co_return std::nullopt; }

    // Location on with this fix, or off.
    void setLocation(std::optional<PositionFix> fix) {
        hooks.location->fix = fix;
        // Cleared first and set again only when there is no fix, so a fix and a refusal never
        // stand together.
        hooks.location->refusal.reset();
        if (!fix)
            hooks.location->refusal = QStringLiteral("Location is off.");
    }
    // The notes the engine got, oldest first.
    std::vector<QString> engineNotes() const {
        std::vector<QString> notes;
        // Calls are counted whether or not the engine answered them well; the engine down case
        // relies on its failed call being listed here.
        for (int nth = 0; nth < engine.count(QStringLiteral("deliveries.handover")); ++nth)
            notes.push_back(QString::fromStdString(
                engine.sent(QStringLiteral("deliveries.handover"), nth)["handover"]["note"]
                    .get<std::string>()));
        return notes;
    }

    CodeHandover codeHandover(Json order = Json(41)) const {
        CodeHandover code;
        // A borrowed pointer: the client stays with the fixture and has to outlive the flow.
        code.api = api.get();
        code.tenant = kFlowTenant;
        code.app = kFlowApp;
        code.order = std::move(order);
        return code;
    }
    DoorstepHandover doorstep(std::optional<QByteArray> photo = std::nullopt, bool imported = false) const {
        DoorstepHandover door;
        door.photo = std::move(photo);
        door.imported = imported;
        // Shares ownership of doorPhotos, so the callback stays valid on its own, and the fail
        // flag still takes effect when a test sets it after opening.
        door.savePhoto = [photos = doorPhotos](QByteArray bytes) {
            return flowKeepDoorstepPhoto(photos, std::move(bytes));
        };
        // This helper is const but reporting changes the engine. The cast is well defined because
        // the fixture itself is not a const object.
        auto* reached = const_cast<deliveries_testing::ScriptedDeliveriesApi*>(&engine);
        door.reportNote = [reached](QString note) { return flowReportToEngine(reached, std::move(note)); };
        // Both ways of reporting lead to the same engine call, so engineNotes() sees either.
        door.reportWithoutCode = door.reportNote;
        return door;
    }
    BillToCollect bill() const {
        BillToCollect made;
        made.api = api.get();
        made.tenant = kFlowTenant;
        return made;
    }

    HandoverFlowState& open(Handover handover, OrderPayment payment = flowPayment(QStringLiteral("paid"), 0),
                            std::optional<BillToCollect> withBill = std::nullopt,
                            QString wording = QStringLiteral("en"), Delivery delivery = {}) {
        // A delivery whose id is the empty string gets 41, the order that codeHandover() uses by
        // default; an id the test chose, such as "web-7", is left alone.
        if (delivery.id.is_string() && delivery.id.get<std::string>().empty())
            delivery.id = 41;
        HandoverFlow::Request request{std::move(handover), std::move(delivery), std::move(payment),
                                      std::move(withBill), false};
        HandoverFlowDoors doors;
        doors.problemSheet = [this](QPointer<QQuickItem>, std::shared_ptr<Handover>,
                                    harlune::ui::TextController* note, QString,
                                    std::function<void()> onPhoto) {
            return FlowScriptedSheet::open(&sheet, note, std::move(onPhoto));
        };
        doors.pickPhoto = [this](QPointer<QQuickItem>, QString) { return pickScripted(this); };
        // The new state is built before the old one is destroyed by the assignment. References,
        // spies and keypads taken from an earlier open() are dead after this, so each opening
        // needs fresh ones.
        flow = std::make_unique<HandoverFlowState>(std::move(request), std::move(wording), &timers,
                                                   std::move(doors));
        return *flow;
    }
    static QCoro::Task<std::optional<QByteArray>> pickScripted(HandoverFlowTest* test) {
        ++test->picks;
        // Copied when the picker opens. By default picked is empty, which stands for leaving the
        // picker without a photo.
        const std::optional<QByteArray> photo = test->picked;
        co_return photo;
    }

    // The proofs the stand-in accepted, oldest first.
    Json proofs() { return cloud->control("GET", "/_standin/driver/proofs")["proofs"]; }
    // The bodies of the proofs posted since the last look, accepted or not.
    std::vector<Json> postedProofs() {
        std::vector<Json> bodies;
        for (const Json& request : cloud->requests()) {
            // Only the proof route counts; a request without a body is listed as a null value, not
            // left out.
            if (request.value("path", std::string()) == kFlowProofPath.toStdString())
                bodies.push_back(request.value("body", Json()));
        }
        return bodies;
    }
    // The cloud's next proof answer is this refusal.
    void refuseNextProof(int status, const char* code, const char* message) {
        platform::testing::CloudStandin::Fault fault;
        fault.kind = platform::testing::CloudStandin::FaultKind::answer;
        fault.method = "POST";
        fault.path = kFlowProofPath;
        fault.status = status;
        // The code tells the app which case it has, while the message is the text it can show, as
        // the refused arrival does.
        fault.body =
            QByteArray::fromStdString(Json{{"error", Json{{"code", code}, {"message", message}}}}.dump());
        fault.count = 1;
        cloud->fault(fault);
    }
    void typeCode(const QString& digits) {
        // Each press is waited for, so once the fourth digit is typed the sending it starts has
        // ended too. The digits go through the keypad, so a disabled keypad is tested as well.
        for (const QChar digit : digits)
            runTask(flow->keypad()->pressDigit(QString(digit)));
    }
    // A failed ASSERT here leaves only this helper: the test is marked as failed but goes on with
    // its next line.
    void arriveNow() { ASSERT_TRUE(runTask(flow->arriveStep())) << flow->error().toStdString(); }
    void elapse(std::chrono::milliseconds by) {
        // The clock has to move first, because fireDue compares the timers with the new time.
        clock.advance(by);
        timers.fireDue();
    }

    door_testing::DoorHooksKept hooks;
    deliveries_testing::ScriptedDeliveriesApi engine;
    std::unique_ptr<ControlApi> api;
    std::shared_ptr<FlowDoorstepPhotos> doorPhotos = std::make_shared<FlowDoorstepPhotos>();
    FlowScriptedSheet sheet;
    std::optional<QByteArray> picked;
    int picks = 0;
    std::unique_ptr<HandoverFlowState> flow;
};

TEST_F(HandoverFlowTest, TheArrivalCarriesThePositionOnlyWhenLocationIsOn) {
    struct Case {
        const char* name;
        std::optional<PositionFix> fix;
    };
    const Case cases[] = {{"location on", door_testing::doorFix(8.0)}, {"location off", std::nullopt}};
    for (const Case& entry : cases) {
        setLocation(entry.fix);
        open(codeHandover());
        // The keypad stays closed until an arrival has been accepted.
        EXPECT_FALSE(flow->keypad()->enabled()) << entry.name;
        arriveNow();
        EXPECT_TRUE(flow->arrived()) << entry.name;
        EXPECT_TRUE(flow->keypad()->enabled()) << entry.name;
        const std::vector<Json> posted = postedProofs();
        ASSERT_EQ(posted.size(), 1u) << entry.name;
        EXPECT_EQ(posted[0]["kind"], "arrival") << entry.name;
        EXPECT_EQ(posted[0]["order"], 41) << entry.name;
        // The fields are absent without a fix, not sent as null or zero.
        EXPECT_EQ(posted[0].contains("lat"), entry.fix.has_value()) << entry.name;
        EXPECT_EQ(posted[0].contains("accuracy"), entry.fix.has_value()) << entry.name;
        // Lets the next case expect exactly one post again.
        cloud->clearRequests();
    }
}

TEST_F(HandoverFlowTest, AFailedArrivalKeepsTheKeypadDisabledAndSaysWhy) {
    open(codeHandover());
    refuseNextProof(403, "forbidden", "Drivers only.");
    EXPECT_FALSE(runTask(flow->arriveStep()));
    EXPECT_FALSE(flow->arrived());
    EXPECT_FALSE(flow->busy());
    EXPECT_FALSE(flow->keypad()->enabled());
    EXPECT_EQ(flow->error(), QStringLiteral("Drivers only."));
    // A code typed before the arrival goes nowhere.
    typeCode(QStringLiteral("1234"));
    // The one post is the refused arrival; the four digits added none.
    EXPECT_EQ(postedProofs().size(), 1u);
}

TEST_F(HandoverFlowTest, TheFourthDigitHandsOverAndDeliveredClosesAfterTwoSeconds) {
    open(codeHandover());
    arriveNow();
    flow->note()->setText(QStringLiteral("Left with Sam"));
    // Takes the arrival out of the count, so the single post below is the code.
    cloud->clearRequests();
    QSignalSpy closing(flow.get(), &HandoverFlowState::closeRequested);
    typeCode(QStringLiteral("4821"));
    const std::vector<Json> posted = postedProofs();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]["kind"], "pin");
    EXPECT_EQ(posted[0]["pin"], "4821");
    EXPECT_EQ(posted[0]["note"], "Left with Sam");
    EXPECT_TRUE(flow->done());
    EXPECT_EQ(flow->doneNote(), QString());
    EXPECT_FALSE(flow->keypad()->enabled());
    // One millisecond short of the two seconds must not close the page; the next one reaches 2000
    // and does.
    elapse(std::chrono::milliseconds(1999));
    EXPECT_EQ(closing.count(), 0);
    elapse(std::chrono::milliseconds(1));
    ASSERT_EQ(closing.count(), 1);
    // The signal's argument tells the page's opener that the order was delivered.
    EXPECT_TRUE(closing.at(0).at(0).toBool());
}

TEST_F(HandoverFlowTest, AWrongCodeSaysSoAndEmptiesTheKeypadForAnotherTry) {
    open(codeHandover());
    arriveNow();
    refuseNextProof(422, "incorrect_pin", "Incorrect PIN.");
    typeCode(QStringLiteral("1111"));
    // For this code the app uses its own sentence and not the server's "Incorrect PIN.", unlike
    // the refused arrival, where the server's message is shown as it came.
    EXPECT_EQ(flow->error(), QStringLiteral("That code didn’t match. Ask the customer to read it again."));
    // Emptied and still enabled, so the next four digits form a new code and aren't added to the
    // wrong one.
    EXPECT_EQ(flow->keypad()->code(), QString());
    EXPECT_TRUE(flow->keypad()->enabled());
    EXPECT_FALSE(flow->done());
    // The next try clears the line and goes through.
    typeCode(QStringLiteral("2222"));
    EXPECT_EQ(flow->error(), QString());
    EXPECT_TRUE(flow->done());
}

TEST_F(HandoverFlowTest, AnOrderHandedOverAlreadyCountsAsDelivered) {
    CodeHandover code = codeHandover();
    // Finishes the order by another route first, so the code typed below meets an order that is
    // already handed over.
    runTask(sendProof(code, Json{{"kind", "photo"}}, true));
    // Arrived before, on another visit of the page: the stand-in takes no arrival for a finished order.
    code.arrived = true;
    open(code);
    typeCode(QStringLiteral("4821"));
    EXPECT_EQ(flow->error(), QString());
    // A refusal because the order is already finished counts as success, so the driver isn't left
    // with an error for a delivery that was made.
    EXPECT_TRUE(flow->done());
    // The stand-in refused the second finish: only the contactless one was kept.
    EXPECT_EQ(proofs().size(), 1u);
}

TEST_F(HandoverFlowTest, PaymentRequiredOpensThePaymentStepOnlyWithABill) {
    struct Case {
        const char* name;
        bool withBill;
    };
    for (const Case entry : {Case{"with a bill", true}, Case{"without a bill", false}}) {
        // Nothing left to pay means that the flow doesn't start in the payment step even with a
        // bill, so a change to it below can only come from the 402 answer.
        open(codeHandover(), flowPayment(QStringLiteral("unpaid"), 0),
             entry.withBill ? std::optional<BillToCollect>(bill()) : std::nullopt);
        ASSERT_FALSE(flow->collecting()) << entry.name;
        arriveNow();
        refuseNextProof(402, "delivery_payment_required", "Take the payment before handing over.");
        typeCode(QStringLiteral("4821"));
        // Without a bill there is no step to open, so the message is all the driver gets.
        EXPECT_EQ(flow->collecting(), entry.withBill) << entry.name;
        EXPECT_EQ(flow->error(), QStringLiteral("Take the payment before handing over.")) << entry.name;
        EXPECT_FALSE(flow->done()) << entry.name;
    }
}

TEST_F(HandoverFlowTest, ThePaymentDecidesTheBadgeAndWhereTheFlowStarts) {
    struct Case {
        const char* name;
        QString state;
        qint64 left;
        bool withBill;
        bool settled;
        bool collecting;
        bool takePayment;
    };
    const Case cases[] = {
        {"paid", QStringLiteral("paid"), 0, true, true, false, false},
        {"paid on the platform", QStringLiteral("platform_paid"), 0, true, true, false, false},
        {"money left with a bill", QStringLiteral("unpaid"), 1250, true, false, true, false},
        {"nothing left with a bill", QStringLiteral("unpaid"), 0, true, false, false, true},
        {"money left without a bill", QStringLiteral("unpaid"), 1250, false, false, false, false},
        {"part paid", QStringLiteral("part_paid"), 500, true, false, true, false},
    };
    for (const Case& entry : cases) {
        // The badge follows the state and the starting step follows the amount. "unpaid" with 1250
        // left and a bill starts by collecting; "unpaid" with 0 left and a bill starts at the
        // hand-over with the take payment button; without a bill neither is offered.
        open(codeHandover(), flowPayment(entry.state, entry.left),
             entry.withBill ? std::optional<BillToCollect>(bill()) : std::nullopt);
        EXPECT_EQ(flow->settled(), entry.settled) << entry.name;
        EXPECT_EQ(flow->collecting(), entry.collecting) << entry.name;
        EXPECT_EQ(flow->showTakePayment(), entry.takePayment) << entry.name;
        // The payment step exists whenever there is a bill, even for a paid order that doesn't
        // show it.
        EXPECT_EQ(flow->collectStepObject() != nullptr, entry.withBill) << entry.name;
    }
}

TEST_F(HandoverFlowTest, TakePaymentThenPaidComesBackToTheHandOver) {
    open(codeHandover(), flowPayment(QStringLiteral("unpaid"), 0), bill());
    flow->takePayment();
    EXPECT_TRUE(flow->collecting());
    EXPECT_FALSE(flow->showTakePayment());
    // Moving between the steps sends no proof.
    EXPECT_TRUE(postedProofs().empty());
    flow->paid(QStringLiteral("PAID · cash"));
    EXPECT_FALSE(flow->collecting());
    EXPECT_TRUE(flow->settled());
    // The text passed to paid() replaces the "NOT PAID" label the flow was opened with.
    EXPECT_EQ(flow->paymentText(), QStringLiteral("PAID · cash"));
    EXPECT_FALSE(flow->showTakePayment());
}

TEST_F(HandoverFlowTest, ASecondPressWhileAStepRunsSendsNothing) {
    open(codeHandover());
    // The task runs up to its first wait as soon as it is called, so the step is already busy
    // before anything waits for it.
    auto first = flow->arriveStep();
    ASSERT_TRUE(flow->busy());
    // While a step runs, another one answers false at once and doesn't queue up behind it.
    EXPECT_FALSE(runTask(flow->arriveStep()));
    EXPECT_FALSE(runTask(flow->code(QStringLiteral("1234"))));
    flow->takePayment();
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_EQ(postedProofs().size(), 1u);

    open(doorstep());
    // Holds the engine's answer back until release(1), so the second press surely falls inside the
    // first one's run.
    engine.hold = true;
    auto finishing = flow->finishStep();
    ASSERT_TRUE(flow->busy());
    EXPECT_FALSE(runTask(flow->finishStep()));
    engine.release(1);
    EXPECT_TRUE(runTask(std::move(finishing)));
    EXPECT_EQ(engineNotes().size(), 1u);
}

TEST_F(HandoverFlowTest, ThePhotoCountCountsSheetPhotosByThePluralRule) {
    struct Case {
        const char* name;
        int photos;
        QString wording;
        QString line;
    };
    const Case cases[] = {
        {"none", 0, QStringLiteral("en"), QString()},
        {"one", 1, QStringLiteral("en"), QStringLiteral("1 photo kept")},
        {"three", 3, QStringLiteral("en"), QStringLiteral("3 photos kept")},
        {"three in Persian digits", 3, QStringLiteral("faDigits"), QStringLiteral("۳ عکس نگه داشته شد")},
        {"one in Persian", 1, QStringLiteral("fa"), QStringLiteral("1 عکس نگه داشته شد")},
    };
    for (const Case& entry : cases) {
        sheet.photos = entry.photos;
        // Each case opens a new state, so the count starts at zero and doesn't add up over the
        // cases.
        open(codeHandover(), flowPayment(QStringLiteral("paid"), 0), std::nullopt, entry.wording);
        flow->note()->setText(QStringLiteral("No answer"));
        runTask(flow->openProblems());
        EXPECT_EQ(flow->photosKept(), entry.photos) << entry.name;
        // No photo gives an empty line, not "0 photos kept". "faDigits" writes three as ۳, while
        // "fa" keeps the western 1.
        EXPECT_EQ(flow->photosKeptText(), entry.line) << entry.name;
        EXPECT_EQ(sheet.noteSeen, QStringLiteral("No answer")) << entry.name;
        // The sheet answered false, so photos alone don't finish the hand-over.
        EXPECT_FALSE(flow->done()) << entry.name;
    }
}

TEST_F(HandoverFlowTest, TheSheetFinishingTheHandOverShowsDelivered) {
    open(codeHandover());
    sheet.finishes = true;
    QSignalSpy closing(flow.get(), &HandoverFlowState::closeRequested);
    runTask(flow->openProblems());
    EXPECT_TRUE(flow->done());
    // A finish through the sheet closes after the same tick as one through the code.
    elapse(HandoverFlowState::tick);
    EXPECT_EQ(closing.count(), 1);
}

TEST_F(HandoverFlowTest, TheEarlierDoorstepPhotoShowsUntilTheFirstNewOne) {
    open(doorstep(flowPicture()));
    EXPECT_TRUE(flow->showEarlierPhoto());
    EXPECT_FALSE(flow->earlierPhoto().isNull());
    EXPECT_EQ(flow->photoButtonText(), QStringLiteral("Photo kept · add another"));
    // These bytes are no complete picture, yet they have to be kept unchanged: a new photo is
    // stored as it came.
    picked = QByteArray("\xFF\xD8\xFF new photo");
    runTask(flow->doorstepPhoto());
    EXPECT_EQ(flow->photosKept(), 1);
    // A new photo takes the earlier one's place on the page, but the button text stays the same
    // because it already spoke of a kept photo.
    EXPECT_FALSE(flow->showEarlierPhoto());
    ASSERT_EQ(doorPhotos->kept.size(), 1u);
    EXPECT_EQ(doorPhotos->kept[0], *picked);
    EXPECT_EQ(flow->photoButtonText(), QStringLiteral("Photo kept · add another"));
}

TEST_F(HandoverFlowTest, TheDoorstepPhotoButtonAndAnUnreadableEarlierPhoto) {
    open(doorstep());
    EXPECT_FALSE(flow->showEarlierPhoto());
    EXPECT_EQ(flow->photoButtonText(), QStringLiteral("Add a doorstep photo (optional)"));
    open(doorstep(QByteArray("not a picture")));
    // Whether the earlier photo is shown depends on there being one, not on its being readable;
    // the picture is null here, so whatever draws it has to cope with that.
    EXPECT_TRUE(flow->showEarlierPhoto());
    EXPECT_TRUE(flow->earlierPhoto().isNull());
}

TEST_F(HandoverFlowTest, NothingPickedKeepsNothingAndAFailedKeepStillLetsTheDriverFinish) {
    open(doorstep());
    // picked is still empty, so the picker opens once and nothing is kept, without an error.
    runTask(flow->doorstepPhoto());
    EXPECT_EQ(picks, 1);
    EXPECT_FALSE(flow->savingPhoto());
    EXPECT_EQ(flow->error(), QString());

    doorPhotos->fail = true;
    picked = flowPicture();
    runTask(flow->doorstepPhoto());
    EXPECT_EQ(flow->photosKept(), 0);
    EXPECT_FALSE(flow->savingPhoto());
    // The flow shows its own sentence and not the one thrown by the keeper, since the driver needs
    // to know that finishing is still possible.
    EXPECT_EQ(flow->error(), QStringLiteral("The photo couldn’t be kept. You can still finish without it."));
    EXPECT_TRUE(runTask(flow->finishStep()));
    EXPECT_TRUE(flow->done());
}

TEST_F(HandoverFlowTest, ADoorstepFinishIsDeliveredAndSaysWhenNotConfirmedYet) {
    struct Case {
        const char* name;
        bool engineDown;
        QString note;
    };
    const Case cases[] = {
        {"engine reached", false, QString()},
        {"engine down", true,
         QStringLiteral("Not confirmed yet: it will be sent again when the connection is back.")},
    };
    for (const Case& entry : cases) {
        // The engine is shared by both cases, so the first case's note would otherwise be listed
        // in the second.
        engine.calls.clear();
        if (entry.engineDown)
            engine.fail(QStringLiteral("deliveries.handover"),
                        QStringLiteral("The business's engine is not connected."));
        open(doorstep());
        flow->note()->setText(QStringLiteral("By the blue door"));
        EXPECT_TRUE(runTask(flow->finishStep())) << entry.name;
        // An unreachable engine doesn't hold the driver at the door: the step succeeds, error()
        // stays empty and only the note under Delivered tells the difference.
        EXPECT_TRUE(flow->done()) << entry.name;
        EXPECT_EQ(flow->error(), QString()) << entry.name;
        EXPECT_EQ(flow->doneNote(), entry.note) << entry.name;
        EXPECT_EQ(engineNotes(), std::vector<QString>{QStringLiteral("By the blue door")}) << entry.name;
    }
}

TEST_F(HandoverFlowTest, AStepEndingAfterThePageWentChangesNothing) {
    open(codeHandover());
    arriveNow();
    // The code is already on its way when the page is hidden, which is the order of events under
    // test.
    auto sending = flow->code(QStringLiteral("4821"));
    flow->hide();
    // The proof went through, but the page that has gone shows nothing of it.
    EXPECT_TRUE(runTask(std::move(sending)));
    EXPECT_FALSE(flow->done());
    // Nothing on the state is touched after hide(), not even the busy flag, and no closing timer
    // is started.
    EXPECT_TRUE(flow->busy());
    EXPECT_EQ(timers.activeCount(), 0);

    // Shown Delivered, then gone before the tick: the page is not asked to close.
    open(codeHandover());
    sheet.finishes = true;
    QSignalSpy closing(flow.get(), &HandoverFlowState::closeRequested);
    runTask(flow->openProblems());
    ASSERT_TRUE(flow->done());
    flow->hide();
    // The closing timer was already set when the page went, so hide() has to keep it from asking
    // for a close.
    elapse(HandoverFlowState::tick);
    EXPECT_EQ(closing.count(), 0);
}

TEST_F(HandoverFlowTest, TheDoorHeaderAndTitleComeFromTheDelivery) {
    struct Case {
        const char* name;
        Json id;
        std::optional<qint64> number;
        QString customer, address, postcode, notes, addressNotes;
        QString title, door, doorNotes;
    };
    const Case cases[] = {
        {"number and name", Json(41), 12, QStringLiteral("Ann"), QStringLiteral(" 1 High St "),
         QStringLiteral(" N1 9GU"), QStringLiteral("Ring twice"), QStringLiteral(" Side gate "),
         QStringLiteral("Hand over · #12 · Ann"), QStringLiteral("1 High St, N1 9GU"),
         QStringLiteral("Side gate\nRing twice")},
        {"id only, no address", Json("web-7"), std::nullopt, QString(), QStringLiteral("  "), QString(),
         QString(), QString(), QStringLiteral("Hand over · Order web-7"), QStringLiteral("No address"),
         QString()},
        {"postcode only", Json(3), std::nullopt, QStringLiteral("Bo"), QString(), QStringLiteral("E2 8AA"),
         QStringLiteral(" x "), QString(), QStringLiteral("Hand over · Bo"), QStringLiteral("E2 8AA"),
         QStringLiteral("x")},
    };
    for (const Case& entry : cases) {
        // Built anew for each case, so a field that is empty in one case can't carry over from the
        // one before.
        Delivery delivery;
        delivery.id = entry.id;
        delivery.orderNo = entry.number;
        delivery.name = entry.customer;
        delivery.address = entry.address;
        delivery.postcode = entry.postcode;
        delivery.notes = entry.notes;
        delivery.addressNotes = entry.addressNotes;
        open(codeHandover(), flowPayment(QStringLiteral("paid"), 0), std::nullopt, QStringLiteral("en"),
             delivery);
        // The title uses the number and the name where there are any: 12 and Ann give "#12 · Ann",
        // and Bo without a number gives just "Bo". The id appears only when both are missing, as
        // in "Order web-7".
        EXPECT_EQ(flow->title(), entry.title) << entry.name;
        // Each part is trimmed and blank ones are left out with their comma: " 1 High St " and "
        // N1 9GU" become "1 High St, N1 9GU", and with both blank the line says "No address".
        EXPECT_EQ(flow->doorLine(), entry.door) << entry.name;
        // The address notes come before the order's own notes, each trimmed and on its own line.
        EXPECT_EQ(flow->doorNotes(), entry.doorNotes) << entry.name;
    }
}

TEST_F(HandoverFlowTest, PersianWordingsGiveThePersianTwins) {
    open(doorstep(), flowPayment(QStringLiteral("paid"), 0), std::nullopt, QStringLiteral("faDigits"));
    EXPECT_EQ(flow->doorLine(), QStringLiteral("بدون نشانی"));
    EXPECT_EQ(flow->photoButtonText(), QStringLiteral("افزودن عکس دم در (اختیاری)"));
    EXPECT_EQ(flow->words().value(QStringLiteral("delivered")).toString(), QStringLiteral("تحویل شد"));
    // The delivery has neither number nor name, so the title falls back to the id, with 41 written
    // in Persian digits.
    EXPECT_TRUE(flow->title().startsWith(QStringLiteral("تحویل ، سفارش ۴۱"))) << flow->title().toStdString();
    open(codeHandover(), flowPayment(QStringLiteral("paid"), 0), std::nullopt, QStringLiteral("fa"));
    arriveNow();
    refuseNextProof(422, "incorrect_pin", "Incorrect PIN.");
    // The app's own sentence for a wrong code has a Persian twin, while the server's message stays
    // English and isn't shown.
    typeCode(QStringLiteral("1111"));
    EXPECT_EQ(flow->error(), QStringLiteral("کد درست نبود. از مشتری بخواهید دوباره آن را بخواند."));
}

TEST_F(HandoverFlowTest, TheDoorstepTextSaysWhetherTheOrderWasImported) {
    open(doorstep(std::nullopt, true));
    // Only the opening words are compared, since they are what tells the imported and the ordinary
    // text apart.
    EXPECT_TRUE(flow->doorstepText().startsWith(QStringLiteral("From another seller, or your own")));
    open(doorstep(std::nullopt, false));
    EXPECT_TRUE(flow->doorstepText().startsWith(QStringLiteral("This order has no handover code.")));
    EXPECT_EQ(flow->kind(), QStringLiteral("doorstep"));
}

} // namespace
} // namespace brenvik
