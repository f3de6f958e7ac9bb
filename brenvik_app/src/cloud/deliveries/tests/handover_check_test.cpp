// The hand-over check of a delivery finished without a driver: what the engine's hand-over state makes of
// the hand-over (doorstep with the recorded photo, or code), the bill to collect, the records reported back,
// and what "Done without a driver" completes (only a completed hand-over, never an unchecked one).

#include "brenvik_app/src/cloud/deliveries/handover/collect_handover.h"
#include "brenvik_app/src/cloud/deliveries/handover/finish_without_driver.h"

#include "brenvik_app/src/cloud/deliveries/tests/handover_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::deliveries_testing {
namespace {
namespace handover_check_cases {

// The English sentence expected whenever the check itself cannot be made, whatever the cause.
const QString kCheckFailed = QStringLiteral("Could not check this delivery. Try again.");

// Takes the position by value: a coroutine keeps such a parameter in its own frame, while a
// reference could outlive what it points at.
QCoro::Task<std::optional<Json>> positionAt(Json fix) {
    co_return fix;
}

class HandoverCheckTest : public HandoverTest {
protected:
    // Runs the check alone and returns its answer, without the completing step that finish() goes
    // on to. No owner is passed, so the card also stands for the engine's lifetime.
    bool collect(Delivery order) {
        return runTask(
            collectHandover(card, session->api(), kBoardApp, host.scripted, std::move(order), kTenant));
    }
    // Goes through the page host, which supplies the session, the board and the scripted engine,
    // and counts the runs.
    void finish(Delivery order) { runTask(finishWithoutDriver(host, card, std::move(order))); }
    // The bodies of the evidence uploads of that order.
    std::vector<Json> proofsOf(qint64 order) {
        std::vector<Json> bodies;
        for (const Json& request : sent("POST", QStringLiteral("/api/t/biz_bakery/driver/proof"))) {
            if (request["body"]["order"] == Json(order))
                bodies.push_back(request["body"]);
        }
        return bodies;
    }
    // The reference points into flows, so it is good only until the list is cleared or grows; the
    // tests that loop over cases fetch it anew in each round.
    const HandoverFlow::Request& onlyFlow() {
        EXPECT_EQ(flows.size(), 1u);
        return flows.front();
    }
};

TEST_F(HandoverCheckTest, ARecordedPhotoIsFetchedIntoTheDoorstepHandover) {
    ready();
    const QString photoPath = QStringLiteral("/api/t/biz_bakery/handover-photos/17.png");
    // The cloud names the photo by a full address with a version query, while the picture is
    // served at the bare path. The query must survive the fetch, which is checked at the end.
    recordPhoto(cloudAddress(photoPath + QStringLiteral("?v=2")), photoPath);
    // The state says that a photo is recorded but carries no picture, and this is what sends the
    // check to the cloud. It has no "imported" either, yet the hand-over comes out as imported.
    host.scripted.answer(QStringLiteral("deliveries.handover"),
                         Json{{"required", false},
                              {"photo_recorded", true},
                              {"payment_state", Json{{"state", "paid"},
                                                     {"label", "PAID"},
                                                     {"due_pence", 1250},
                                                     {"paid_pence", 1250},
                                                     {"left_pence", 0},
                                                     {"refunded_pence", 0}}}});

    EXPECT_TRUE(collect(delivery(17)));

    EXPECT_EQ(host.scripted.sent(QStringLiteral("deliveries.handover")), (Json{{"order", 17}}));
    const HandoverFlow::Request& flow = onlyFlow();
    const auto* door = std::get_if<DoorstepHandover>(&flow.handover);
    ASSERT_TRUE(door);
    ASSERT_TRUE(door->photo.has_value());
    EXPECT_EQ(*door->photo, photoBytes());
    EXPECT_TRUE(door->imported);
    EXPECT_EQ(flow.payment.state, QStringLiteral("paid"));
    EXPECT_FALSE(flow.flag);
    // The cloud is asked once, with the board's app and the order, and the photo is then fetched
    // once from the address it gave.
    const std::vector<Json> asked = sent("POST", QStringLiteral("/api/t/biz_bakery/delivery-evidence"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["body"], (Json{{"app", kBoardApp}, {"order", 17}}));
    const std::vector<Json> fetched = sent("GET", photoPath);
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0]["query"], (Json{{"v", "2"}}));
    EXPECT_TRUE(snackText().isEmpty());
}

TEST_F(HandoverCheckTest, APhotoInTheStateIsUsedWithoutAskingTheCloud) {
    ready();
    const QByteArray photo = photoBytes(0xFF112233);
    // The picture travels as base64 and must arrive decoded. "photo_recorded" is true here as
    // well, so it is the picture in the state that makes the cloud request needless.
    host.scripted.answer(QStringLiteral("deliveries.handover"),
                         Json{{"required", false},
                              {"photo", photo.toBase64().toStdString()},
                              {"photo_recorded", true},
                              {"imported", false}});
    EXPECT_TRUE(collect(delivery(18)));
    // The pointer outlives this statement because onlyFlow() returns a reference to the stored
    // request, not a copy.
    const auto* door = std::get_if<DoorstepHandover>(&onlyFlow().handover);
    ASSERT_TRUE(door);
    EXPECT_EQ(door->photo, std::optional<QByteArray>(photo));
    EXPECT_FALSE(door->imported);
    EXPECT_TRUE(sent("POST", QStringLiteral("/api/t/biz_bakery/delivery-evidence")).empty());
}

TEST_F(HandoverCheckTest, AnUnfetchableRecordedPhotoLeavesTheDoorstepWithoutOne) {
    ready();
    struct Case {
        const char* name;
        // The "/delivery-evidence" answer; none: the request fails.
        std::optional<Json> answer;
    };
    const QString photoPath = QStringLiteral("/api/t/biz_bakery/handover-photos/9.png");
    // "localhost" reaches the same stand-in, so a fetch that should not happen would show in its record.
    const QString otherHost = QStringLiteral("http://localhost:%1").arg(cloud->port()) + photoPath;
    // The first two addresses have the right path but the wrong host or scheme, the third answer
    // holds a number where text belongs, and the last case gets a 500. All four must end alike: a
    // doorstep hand-over without a photo.
    const std::vector<Case> cases{
        {"another host", Json{{"photo_url", otherHost.toStdString()}}},
        {"another scheme", Json{{"photo_url", ("ftp://127.0.0.1" + photoPath).toStdString()}}},
        {"no address", Json{{"photo_url", 12}}},
        {"the request fails", std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Both records are emptied for each case, since onlyFlow() expects exactly one request and
        // a GET left from an earlier case would spoil the check below.
        flows.clear();
        cloud->clearRequests();
        if (each.answer) {
            serveJson("POST", QStringLiteral("/api/t/biz_bakery/delivery-evidence"), 200, *each.answer);
        } else {
            serveJson("POST", QStringLiteral("/api/t/biz_bakery/delivery-evidence"), 500,
                      Json{{"error", Json{{"code", "broken"}, {"message", "Broken."}}}});
        }
        host.scripted.answer(QStringLiteral("deliveries.handover"),
                             Json{{"required", false}, {"photo_recorded", true}});
        EXPECT_TRUE(collect(delivery(9)));
        const auto* door = std::get_if<DoorstepHandover>(&onlyFlow().handover);
        ASSERT_TRUE(door);
        EXPECT_FALSE(door->photo.has_value());
        EXPECT_TRUE(sent("GET", photoPath).empty());
        // A photo that cannot be had is no failure of the check, so the user is told nothing.
        EXPECT_TRUE(snackText().isEmpty());
    }
}

// Only the JSON value false lifts the code. A missing value, true, or the text "false" all keep
// it, so an unclear state ends in the stricter hand-over.
TEST_F(HandoverCheckTest, AnythingButRequiredFalseIsACodeHandover) {
    ready();
    struct Case {
        const char* name;
        Json state;
        bool contactless;
    };
    // The last case tests both fields: "false" as text does not lift the code, and "true" as text
    // does not make the hand-over contactless.
    const std::vector<Case> cases{
        {"no required", Json::object(), false},
        {"required true", Json{{"required", true}, {"contactless", true}}, true},
        {"required as text", Json{{"required", "false"}, {"contactless", "true"}}, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        flows.clear();
        host.scripted.answer(QStringLiteral("deliveries.handover"), each.state);
        EXPECT_TRUE(collect(delivery(21)));
        const auto* code = std::get_if<CodeHandover>(&onlyFlow().handover);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->api, &session->api());
        EXPECT_EQ(code->tenant, kTenant);
        EXPECT_EQ(code->app, kBoardApp);
        EXPECT_EQ(code->order, Json(21));
        EXPECT_FALSE(code->arrived);
        EXPECT_EQ(code->contactless, each.contactless);
    }
    // A code hand-over has no use for a recorded photo, so none of the cases may have asked the
    // cloud for one.
    EXPECT_TRUE(sent("POST", QStringLiteral("/api/t/biz_bakery/delivery-evidence")).empty());
}

// A bill needs an order id that is a whole number, as a number or as text: 31 and "32" get one,
// "ext-9" and 3.5 do not. The hand-over itself opens in all four cases.
TEST_F(HandoverCheckTest, OnlyAWholeOrderNumberGetsABillToCollect) {
    ready();
    struct Case {
        const char* name;
        Json id;
        bool bill;
    };
    const std::vector<Case> cases{
        {"a number", Json(31), true},
        {"a number as text", Json("32"), true},
        {"a text id", Json("ext-9"), false},
        {"a real", Json(3.5), false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        flows.clear();
        EXPECT_TRUE(collect(delivery(each.id)));
        const HandoverFlow::Request& flow = onlyFlow();
        // Asserted rather than expected, because the lines below read through the bill when there
        // is one.
        ASSERT_EQ(flow.bill.has_value(), each.bill);
        if (!each.bill)
            continue;
        EXPECT_EQ(flow.bill->api, &session->api());
        EXPECT_EQ(flow.bill->tenant, kTenant);
        EXPECT_EQ(flow.bill->customerPhone, std::optional<QString>(QStringLiteral("+447700900123")));
        EXPECT_TRUE(flow.bill->open);
    }
}

TEST_F(HandoverCheckTest, TheDoorstepReportsCarryThePositionOnlyWhenThereIsOne) {
    ready();
    // One engine method serves both the state and the reports, so call 0 is this state request,
    // and calls 1 and 2 are the two reports.
    host.scripted.answer(QStringLiteral("deliveries.handover"), Json{{"required", false}});
    ASSERT_TRUE(collect(delivery(40)));
    const auto* door = std::get_if<DoorstepHandover>(&onlyFlow().handover);
    ASSERT_TRUE(door);

    // No position has been set yet, so the report must leave out "fix" altogether instead of
    // sending it as null.
    runTask(door->reportNote(QStringLiteral("Left with the neighbour")));
    const Json fix{{"lat", 53.96}, {"lng", -1.08}, {"accuracy", nullptr}, {"at", "2027-01-02T10:00:00Z"}};
    // Set between the two reports, which shows that the position is asked for when a report is
    // sent, not when the check ran. Its null accuracy must be passed on as it is.
    dutyPosition = [fix] { return positionAt(fix); };
    runTask(door->reportWithoutCode(QStringLiteral("No answer at the door")));

    // Compares the dumped text, so a difference in how the request is written fails as well as one
    // in its values.
    EXPECT_EQ(host.scripted.sent(QStringLiteral("deliveries.handover"), 1).dump(),
              (Json{{"order", 40}, {"handover", Json{{"note", "Left with the neighbour"}}}}).dump());
    EXPECT_EQ(host.scripted.sent(QStringLiteral("deliveries.handover"), 2).dump(),
              (Json{{"order", 40},
                    {"handover", Json{{"without_code", true},
                                      {"accept_responsibility", true},
                                      {"fix", fix},
                                      {"note", "No answer at the door"}}}})
                  .dump());
}

// The reports outlive the check and lead back to the engine's API, so they are tied to an owner:
// the object passed in or, without one, the context item. Once it is destroyed, they must throw
// instead of calling.
TEST_F(HandoverCheckTest, ADoorstepReportAfterTheEnginesOwnerWentReachesNothing) {
    ready();
    struct Case {
        const char* name;
        bool ownerGiven;
    };
    for (const Case& each : {Case{"an owner given", true}, Case{"the context as owner", false}}) {
        SCOPED_TRACE(each.name);
        flows.clear();
        host.scripted.calls.clear();
        auto owner = std::make_unique<QObject>();
        // In the first case this is the shared card, which stays alive throughout, so only the
        // loss of the owner can silence the reports.
        QPointer<QQuickItem> context = card;
        if (!each.ownerGiven) {
            // A context of its own, so that the shared card survives the case.
            context = new QQuickItem(card);
        }
        host.scripted.answer(QStringLiteral("deliveries.handover"), Json{{"required", false}});
        ASSERT_TRUE(runTask(collectHandover(context, session->api(), kBoardApp, host.scripted, delivery(42),
                                            kTenant, each.ownerGiven ? owner.get() : nullptr)));
        // Copied out of the recorded request, so the callbacks under test belong to this scope and
        // not to flows.
        const DoorstepHandover door = std::get<DoorstepHandover>(onlyFlow().handover);
        ASSERT_TRUE(door.engineAlive);
        EXPECT_TRUE(door.engineAlive());
        // Destroys just the object that acts as owner in this case.
        if (each.ownerGiven)
            owner.reset();
        else
            delete context.data();

        EXPECT_FALSE(door.engineAlive());
        EXPECT_THROW(runTask(door.reportNote(QStringLiteral("Left at the door"))), platform::UserError);
        EXPECT_THROW(runTask(door.reportWithoutCode(QString())), platform::UserError);
        // The single call is the state request from the check; neither report got through to the
        // engine.
        EXPECT_EQ(host.scripted.count(QStringLiteral("deliveries.handover")), 1);
    }
}

// The flow closes with true, false or nothing, and only true may complete the order. Closing with
// nothing must not be taken for consent.
TEST_F(HandoverCheckTest, OnlyACompletedHandoverCompletesTheDelivery) {
    ready();
    struct Case {
        const char* name;
        std::optional<bool> closedWith;
        int completes;
    };
    const std::vector<Case> cases{
        {"completed", true, 1},
        {"closed with nothing", std::nullopt, 0},
        {"not completed", false, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // The calls and the run counter start from zero in each case, so that the exact counts
        // below belong to that case alone.
        host.scripted.calls.clear();
        host.runs = 0;
        flowAnswer = each.closedWith;
        finish(delivery(50));
        // The state is asked for in all three cases; what differs is only whether a completion
        // follows.
        EXPECT_EQ(host.scripted.count(QStringLiteral("deliveries.handover")), 1);
        EXPECT_EQ(host.scripted.count(QStringLiteral("deliveries.complete")), each.completes);
        EXPECT_EQ(host.runs, each.completes);
        if (each.completes) {
            EXPECT_EQ(host.scripted.sent(QStringLiteral("deliveries.complete")), (Json{{"order", 50}}));
        }
        // Backing out of the flow is the user's choice and not an error, so no message appears.
        EXPECT_TRUE(snackText().isEmpty());
    }
}

TEST_F(HandoverCheckTest, APageGoneDuringTheCheckCompletesNothing) {
    ready();
    // Hidden before the check begins, and the flow still opens once: what a page that is gone
    // holds back is the completion.
    host.shown = false;
    finish(delivery(51));
    EXPECT_EQ(flows.size(), 1u);
    EXPECT_EQ(host.scripted.count(QStringLiteral("deliveries.complete")), 0);
}

TEST_F(HandoverCheckTest, AFailingHandoverStateSaysSoAndCompletesNothing) {
    ready();
    struct Case {
        const char* wording;
        QString sentence;
    };
    const std::vector<Case> cases{
        {"en", kCheckFailed},
        {"fa", QStringLiteral("بررسی این تحویل ممکن نشد. دوباره امتحان کنید.")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.wording);
        // The language is read from the card, so the same failure gives the English sentence first
        // and the Persian one next.
        card->setProperty("wording", QString::fromLatin1(each.wording));
        // Removes the sentence of the previous case, which could otherwise be read as this one's.
        dismissSnack();
        // The engine's own words must not reach the user; the snack shows the fixed sentence
        // instead.
        host.scripted.fail(QStringLiteral("deliveries.handover"), QStringLiteral("The engine is busy."));
        finish(delivery(60));
        EXPECT_TRUE(flows.empty());
        EXPECT_EQ(host.scripted.count(QStringLiteral("deliveries.complete")), 0);
        EXPECT_EQ(host.runs, 0);
        EXPECT_EQ(snackText(), each.sentence);
    }
}

TEST_F(HandoverCheckTest, WithoutSessionOrBoardTheDeliveryIsNotCompletedUnchecked) {
    ready();
    struct Case {
        const char* name;
        bool session;
        bool board;
    };
    // The case without a board has to come last: it drops the loaded board for the rest of the
    // test, while the session is set again in each round.
    for (const Case& each : {Case{"no session", false, true}, Case{"no board", true, false}}) {
        SCOPED_TRACE(each.name);
        host.signedIn = each.session ? session.get() : nullptr;
        if (!each.board)
            host.loadedBoard.reset();
        dismissSnack();
        finish(delivery(70));
        EXPECT_EQ(snackText(), kCheckFailed);
        EXPECT_TRUE(flows.empty());
        // The check gives up before it asks the engine anything, so an order cannot be completed
        // on a half-known state.
        EXPECT_TRUE(host.scripted.calls.empty());
        EXPECT_EQ(host.runs, 0);
    }
}

TEST_F(HandoverCheckTest, WithoutAWorkspaceTheDeliveryIsNotCompletedUnchecked) {
    ready(false);
    ASSERT_FALSE(session->workspace().has_value());
    // This test sets the wording on the page and not on the card, so the Persian sentence shows
    // that the page's wording is used.
    host.pageWording = QStringLiteral("fa");
    finish(delivery(71));
    EXPECT_EQ(snackText(), QStringLiteral("بررسی این تحویل ممکن نشد. دوباره امتحان کنید."));
    EXPECT_TRUE(flows.empty());
    EXPECT_TRUE(host.scripted.calls.empty());
    EXPECT_EQ(host.runs, 0);
}

TEST_F(HandoverCheckTest, AContextGoneBeforeTheFlowAnswersFalse) {
    ready();
    // Holds the engine's answer back, so that the card can be deleted while the check is waiting
    // for it.
    host.scripted.hold = true;
    auto checking = collectHandover(card, session->api(), kBoardApp, host.scripted, delivery(80), kTenant);
    // Starts as true, so the false expected below can only come from the check.
    bool answered = true;
    bool finished = false;
    // The coroutine reaches the locals through the lambda's captures, so the lambda needs a name
    // and must live until the coroutine has finished.
    auto watching = [&]() -> QCoro::Task<void> {
        answered = co_await std::move(checking);
        finished = true;
    };
    auto watcher = watching();
    // Waits until the call is really held; deleting the card sooner would test another moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.scripted.waiting == 1; }, 5'000));
    delete card;
    card = nullptr;
    host.scripted.release(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5'000));
    // With its context gone the check has nowhere to open a flow or show a message, so it answers
    // false quietly instead of throwing.
    EXPECT_FALSE(answered);
    EXPECT_TRUE(flows.empty());
    EXPECT_TRUE(snackText().isEmpty());
}

} // namespace handover_check_cases
} // namespace
} // namespace brenvik::deliveries_testing
