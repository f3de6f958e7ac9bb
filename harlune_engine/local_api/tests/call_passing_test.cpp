/*
 * Drives the passing of a phone call to a team member through a real host server. A test stores a
 * hand-over with setPendingConnect, asks "/api/connect" over curl as the voice agent would, and
 * compares the JSON answer and what the fakes recorded. The fixture's lambdas answer for the
 * device ring, the media room and the dial; they take their outcome from fixture fields, so a test
 * sets those before it connects. Connecting uses the hand-over up, so a test that wants another
 * answer for the same room stores a new one. The note for the member is written after the answer
 * and has to be awaited through the event loop.
 */
#include "harlune_core/testing/host_server_fixture.h"
#include "harlune_engine/engine/call_passing.h"
#include "harlune_engine/engine/tests/call_end_fixture.h"
#include "harlune_engine/local_api/engine_routes.h"
#include "harlune_engine/local_api/ring_routes.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QUrl>

#include <utility>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

// The caller's number is taken from the room name: the note test expects "+447700900123" in the
// phone column without having passed it anywhere else.
const QString kPassRoom = QStringLiteral("pstn-in-2-_+447700900123_Pq");

// The voice agent's "/api/connect" on the real host server, with the member's device, the media room and
// the phone dial answered by the test, and the note written by a stub model.
class CallPassingTest : public HostServerFixture {
protected:
    // The base fixture goes first because db and clock come from it. The lambdas capture this and
    // read the fields when they are called, so a test can still change phoneRunning, deviceAnswer,
    // joinsOnCheck or dialFails after set-up.
    void SetUp() override {
        HostServerFixture::SetUp();
        world = std::make_unique<CallWorld>(*db, clock);
        CallPassingDeps deps;
        deps.scenarioRunning = [] { return false; };
        deps.log = world->recordLog();
        deps.phoneRunning = [this] { return phoneRunning; };
        // Device 7 alone counts as connected. A member whose access holds {"device", 7} can be
        // rung in the app; one without a device goes straight on to the phone number.
        deps.deviceConnected = [](qint64 device) { return device == 7; };
        deps.ringDevices = [this](DeviceRing ring) -> QCoro::Task<DeviceAnswer> {
            rings.push_back(ring);
            // A copy: every ring gets the scripted answer.
            co_return std::as_const(deviceAnswer);
        };
        deps.mediaUrl = []() -> std::optional<QString> { return QStringLiteral("ws://127.0.0.1:7880"); };
        deps.mediaToken = [this](QString identity, QString, QString) -> QCoro::Task<QString> {
            identities << identity;
            co_return QStringLiteral("media-token");
        };
        // Says yes from check number joinsOnCheck on: with 3, the first two checks fail and the
        // third succeeds, and 0 means the member never joins. The identity must also be one that a
        // media token was asked for, so a check under a different identity fails.
        deps.inRoom = [this](QString, QString identity) -> QCoro::Task<bool> {
            ++roomChecks;
            co_return joinsOnCheck > 0 && roomChecks >= joinsOnCheck&& identities.contains(identity);
        };
        // Keeps one "config|name|number|room" string per dial. It is recorded before the scripted
        // failure, so a dial that fails is listed too.
        deps.dial = [this](Json config, QString name, QString number, QString room) -> QCoro::Task<void> {
            dialled << QString::fromStdString(config.dump()) + "|" + name + "|" + number + "|" + room;
            // The text of this error has to reach the log line "Jo didn’t answer a passed call:
            // Busy.", while the HTTP answer carries just the member's name.
            if (dialFails)
                throw platform::UserError(QStringLiteral("Busy."));
            co_return;
        };
        deps.chatText = [this](QList<ChatMessage> messages) {
            return world->ai->chatText(std::move(messages));
        };
        passing = std::make_unique<CallPassing>(*db, *world->live, clock, std::move(deps));
        // The test in which the member never joins goes through the full number of join checks, so
        // the pause between them is cut to a millisecond.
        passing->setJoinCheckInterval(1ms);
        RingRouteServices services;
        services.passing = passing.get();
        addRingRoutes(routes, services);
        callServer =
            makeServer(platform::testing::freePort(), [this](platform::http::Request request, QString path) {
                return routes.handle(std::move(request), std::move(path));
            });
        callServer->start();
        ASSERT_TRUE(callServer->isListening());
        // port belongs to the base fixture. Requests built with url() have to reach the server
        // started here, which has the ring routes.
        port = callServer->port();
        // The default reply comes in two pieces, and the note must hold them joined: "Maria wants
        // a table; booked Friday 7pm."
        world->model.otherwise(CallWorld::completion({"Maria wants a table; ", "booked Friday 7pm."}));
    }

    // Takes things down in the reverse order of building: the server before the CallPassing that
    // its routes call, and that before the world whose live calls and model it uses. The base
    // fixture's part goes last.
    void TearDown() override {
        callServer.reset();
        passing.reset();
        world.reset();
        HostServerFixture::TearDown();
    }

    // Gives back the new row's id, which is what a Handover names. The access JSON is stored as
    // text, and its "device" and "number" entries decide how the member can be reached.
    qint64 addMember(const QString& name, const Json& access) {
        return db->insert(QStringLiteral("agents"),
                          DbRow{{QStringLiteral("name"), name},
                                {QStringLiteral("role"), QStringLiteral("Manager")},
                                {QStringLiteral("greeting"), QString()},
                                {QStringLiteral("instructions"), QString()},
                                {QStringLiteral("handles"), QStringLiteral("none")},
                                {QStringLiteral("access"), QString::fromStdString(access.dump())}});
    }

    // Row ids follow the order of the calls, so the second line added has id 2; the dial test
    // counts on that.
    void addLine(const QString& provider, const Json& config) {
        db->insert(QStringLiteral("lines"),
                   DbRow{{QStringLiteral("provider"), provider},
                         {QStringLiteral("label"), QStringLiteral("Shop")},
                         {QStringLiteral("config"), QString::fromStdString(config.dump())},
                         {QStringLiteral("status"), QStringLiteral("ok")}});
    }

    // Expects status 200 for refusals too, because those are told by "ok": false in the body. The
    // room is percent-encoded since a bare "+" in a query may be read as a space. A body that is
    // not JSON gives a discarded value instead of an exception, so the comparison in the test
    // fails with a message.
    Json connect(const QString& room) {
        const CurlAnswer answer =
            curl({QStringLiteral("-H"), "Authorization: Bearer " + callServer->engineToken(),
                  url("/api/connect?room=" + QUrl::toPercentEncoding(room))});
        EXPECT_EQ(answer.status, 200);
        return Json::parse(answer.body.toStdString(), nullptr, false);
    }

    // Waits, turning the event loop, for the note of the passed call.
    std::optional<DbRow> awaitNote() {
        // Looks at the requests table for up to 20 seconds and gives back its first row. Without a
        // row it stays nullopt, so the caller must check before reading it.
        std::optional<DbRow> note;
        (void)QTest::qWaitFor(
            [&] {
                const QList<DbRow> rows = db->query(QStringLiteral("requests"));
                note = rows.isEmpty() ? std::nullopt : std::optional<DbRow>(rows.first());
                return note.has_value();
            },
            20'000);
        return note;
    }

    EngineRoutes routes;
    std::unique_ptr<CallWorld> world;
    std::unique_ptr<CallPassing> passing;
    std::unique_ptr<HostServer> callServer;
    bool phoneRunning = true;
    // With "me" in front the member has accepted and the joining is checked next; with "decline"
    // there the call goes on to the member's phone number.
    DeviceAnswer deviceAnswer{QStringLiteral("me"), QStringLiteral("Jo's phone")};
    std::vector<DeviceRing> rings;
    QStringList identities;
    int roomChecks = 0;
    int joinsOnCheck = 3;
    QStringList dialled;
    bool dialFails = false;
};

TEST_F(CallPassingTest, WithoutAHandOverThereIsNothingToConnect) {
    EXPECT_EQ(connect(kPassRoom), (Json{{"ok", false}}));
}

TEST_F(CallPassingTest, ATestCallRingsNobody) {
    // Jo has a connected device and could be rung, so it is the room that has to stop the ring.
    const qint64 jo = addMember(QStringLiteral("Jo"), Json{{"device", 7}});
    const QString testRoom = QStringLiteral("pstn-in-0-_+447700900123_T");
    passing->setPendingConnect(testRoom,
                               Handover{jo, QStringLiteral("Wants a table."), QStringLiteral("Duz")});
    EXPECT_EQ(connect(testRoom), (Json{{"ok", false}, {"why", "test call"}}));
    EXPECT_TRUE(rings.empty());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return world->logged.contains("Did not ring anyone: this is a test call"); }));
}

TEST_F(CallPassingTest, TheMembersAppRingsAndTheMemberJoins) {
    const qint64 jo = addMember(QStringLiteral("Jo"), Json{{"device", 7}, {"number", "07700 900456"}});
    // The brief has "jo" in lower case and still turns into "who asked for you". The rest, "Wants
    // a table", is kept and gets its full stop.
    passing->setPendingConnect(kPassRoom,
                               Handover{jo, QStringLiteral("The caller asked for jo by name. Wants a table"),
                                        QStringLiteral("Duz")});
    EXPECT_EQ(connect(kPassRoom),
              (Json{{"ok", true},
                    {"say", "Hi Jo, this is Duz. I have a caller who asked for you. Wants a "
                            "table. I’ll connect you now."},
                    {"via", "app"}}));
    EXPECT_TRUE(passing->pendingConnects().empty());
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].callId, "pass-" + kPassRoom);
    EXPECT_EQ(rings[0].from, "Call passed by Duz");
    EXPECT_EQ(rings[0].line, "Brenvik");
    EXPECT_EQ(rings[0].onlyDevice, 7);
    EXPECT_EQ(rings[0].timeoutSeconds, 25);
    // The identity is built from the member's id and the clock's milliseconds. The test clock has
    // not moved since the ring, so the same value can be worked out here.
    EXPECT_EQ(identities, QStringList{QStringLiteral("person-%1-%2").arg(jo).arg(clock.nowMs())});
    // Two checks said no and the third said yes, after which the checking stopped.
    EXPECT_EQ(roomChecks, 3);
    EXPECT_TRUE(dialled.isEmpty());
    // Asked once more, the hand-over is gone.
    EXPECT_EQ(connect(kPassRoom), (Json{{"ok", false}}));
}

TEST_F(CallPassingTest, AMemberWhoAcceptsButNeverJoinsIsNotReportedConnected) {
    // With 0 the member accepts the ring but does not turn up in the room. The count of checks
    // shows that the wait is bounded and ends in "not joined".
    joinsOnCheck = 0;
    const qint64 jo = addMember(QStringLiteral("Jo"), Json{{"device", 7}});
    passing->setPendingConnect(kPassRoom, Handover{jo, QString(), QStringLiteral("Duz")});
    EXPECT_EQ(connect(kPassRoom), (Json{{"ok", false}, {"why", "not joined"}, {"name", "Jo"}}));
    EXPECT_EQ(roomChecks, CallPassing::joinChecks);
}

TEST_F(CallPassingTest, ADeclinedAppRingDialsTheMembersNumberOverTheFirstLine) {
    deviceAnswer = DeviceAnswer{QStringLiteral("decline"), QStringLiteral("Jo's phone")};
    // The livekit line gets id 1 and is passed over. Of the other two, fxo with id 2 comes before
    // twilio with id 3, so the dial must show lineId 2.
    addLine(QStringLiteral("livekit"), Json{{"number", "+15550001111"}});
    addLine(QStringLiteral("fxo"), Json{{"number", "+441632960000"}});
    addLine(QStringLiteral("twilio"), Json{{"number", "+15550002222"}});
    // The number is cleaned before dialling: " 07700 900456 " loses its spaces and its leading 0
    // becomes +44, which gives +447700900456.
    const qint64 jo = addMember(QStringLiteral("Jo"), Json{{"device", 7}, {"number", " 07700 900456 "}});
    passing->setPendingConnect(kPassRoom,
                               Handover{jo, QStringLiteral("Wants a table."), QStringLiteral("Duz")});
    EXPECT_EQ(connect(kPassRoom),
              (Json{{"ok", true},
                    {"say", "Hi Jo, this is Duz. I have a caller for you. Wants a table. I’ll "
                            "connect you now."},
                    {"via", "phone"}}));
    ASSERT_EQ(dialled.size(), 1);
    // The dial gets the line's stored config with provider and lineId added to it.
    EXPECT_EQ(dialled[0],
              R"({"number":"+441632960000","provider":"fxo","lineId":2}|Jo|+447700900456|)" + kPassRoom);
    EXPECT_TRUE(QTest::qWaitFor([&] { return world->logged.contains("Connected a caller to Jo"); }));
}

TEST_F(CallPassingTest, AFailedDialOrNoWayToReachTheMemberIsNotOk) {
    dialFails = true;
    addLine(QStringLiteral("sip"), Json::object());
    const qint64 jo = addMember(QStringLiteral("Jo"), Json{{"number", "+447700900456"}});
    const qint64 sam = addMember(QStringLiteral("Sam"), Json::object());
    passing->setPendingConnect(kPassRoom, Handover{jo, QString(), QStringLiteral("Duz")});
    EXPECT_EQ(connect(kPassRoom), (Json{{"ok", false}, {"name", "Jo"}}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return world->logged.contains("Jo didn’t answer a passed call: Busy."); }));
    // Sam has neither device nor number, so there is nothing to try and the answer gives a reason,
    // unlike the failed dial above.
    passing->setPendingConnect(kPassRoom, Handover{sam, QString(), QStringLiteral("Duz")});
    EXPECT_EQ(connect(kPassRoom), (Json{{"ok", false}, {"why", "no number"}, {"name", "Sam"}}));
    // No member has the id 999. The answer is the same as for a member without a number, but the
    // name is null.
    passing->setPendingConnect(kPassRoom, Handover{999, QString(), QStringLiteral("Duz")});
    EXPECT_EQ(connect(kPassRoom), (Json{{"ok", false}, {"why", "no number"}, {"name", nullptr}}));
    // Jo has a number and there is a line, yet with the phone part not running the answer equals
    // that of a failed dial.
    phoneRunning = false;
    passing->setPendingConnect(kPassRoom, Handover{jo, QString(), QStringLiteral("Duz")});
    EXPECT_EQ(connect(kPassRoom), (Json{{"ok", false}, {"name", "Jo"}}));
}

TEST_F(CallPassingTest, CallEndDropsTheHandOver) {
    passing->setPendingConnect(kPassRoom, Handover{1, QString(), QStringLiteral("Duz")});
    passing->forgetCall(kPassRoom);
    EXPECT_EQ(connect(kPassRoom), (Json{{"ok", false}}));
}

TEST_F(CallPassingTest, TheNoteSeesTheLastFortyLinesAndIsFiledAsAMessage) {
    for (int i = 1; i <= 25; ++i) {
        world->live->callerLine(kPassRoom, QStringLiteral("caller line %1").arg(i));
        world->live->addAiLine(kPassRoom, QStringLiteral("ai line %1").arg(i));
    }
    // Jo cannot be reached here, and the note must be written all the same; the answer of connect
    // is therefore not looked at.
    const qint64 jo = addMember(QStringLiteral("Jo"), Json::object());
    passing->setPendingConnect(kPassRoom,
                               Handover{jo, QStringLiteral("Wants a table."), QStringLiteral("Duz")});
    connect(kPassRoom);
    const std::optional<DbRow> note = awaitNote();
    ASSERT_TRUE(note);
    const QStringList sent = world->modelMessages();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].startsWith("system: You write a short note for Jo, a member of the team,"));
    const QStringList lines = sent[1].mid(QStringLiteral("user: ").size()).split('\n');
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(lines.first(), "Caller: caller line 6");
    EXPECT_EQ(lines.last(), "Duz: ai line 25");
    EXPECT_EQ(note->text("kind"), "message");
    EXPECT_EQ(note->text("phone"), "+447700900123");
    EXPECT_EQ(note->text("summary"), "Call passed to Jo: Maria wants a table; booked Friday 7pm.");
    EXPECT_EQ(note->text("details").toStdString(),
              R"({"room":")" + kPassRoom.toStdString() +
                  R"(","passedTo":"Jo","by":"Duz","note":"Maria wants a table; booked Friday 7pm."})");
    EXPECT_EQ(note->text("agent"), "Duz");
    EXPECT_EQ(note->text("status"), "new");
}

TEST_F(CallPassingTest, ALongNoteIsCutAndAnEmptyOneFallsBackToTheBrief) {
    // The 500 letters are cut to 399 and an ellipsis, 400 characters in all. The blank second
    // reply makes the note fall back to the brief, with its outer spaces removed. The third room
    // has no lines and no brief, so a set sentence is expected and not the model's default reply
    // about Maria.
    world->model.then(CallWorld::completion({QString(500, QLatin1Char('x'))}));
    world->live->callerLine(kPassRoom, QStringLiteral("Can I speak to Jo?"));
    platform::testing::runTask(passing->notePassedCall(kPassRoom, "Jo", "Duz", "Wants Jo."), 20s);
    world->model.then(CallWorld::completion({QStringLiteral("  ")}));
    platform::testing::runTask(passing->notePassedCall(kPassRoom, "Jo", "Duz", " Wants Jo. "), 20s);
    platform::testing::runTask(passing->notePassedCall(QStringLiteral("pstn-in-2-quiet"), "Jo", "Duz", ""),
                               20s);
    const QList<DbRow> rows = db->select(QStringLiteral("SELECT summary FROM requests ORDER BY id"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].text("summary"), "Call passed to Jo: " + QString(399, QLatin1Char('x')) + "…");
    EXPECT_EQ(rows[1].text("summary"), "Call passed to Jo: Wants Jo.");
    EXPECT_EQ(rows[2].text("summary"), "Call passed to Jo: A caller asked to speak to you.");
}

TEST(CallPassingWords, TheIntroduction) {
    struct Case {
        const char* name;
        const char* brief;
        const char* say;
    };
    // Edges of the wording: an empty brief adds nothing, "Wants a refund" gets a full stop, and a
    // brief that ends in a quotation mark gets none. The name "J.o" contains a dot that must be
    // matched as a plain character: "Jxo" does not count as the same name, so that brief is read
    // out whole.
    const Case cases[] = {
        {"Jo", "", "Hi Jo, this is Duz. I have a caller for you. I’ll connect you now."},
        {"Jo", "The caller asked for Jo by name.",
         "Hi Jo, this is Duz. I have a caller who asked for you. I’ll "
         "connect you now."},
        {"Jo", "Wants a refund",
         "Hi Jo, this is Duz. I have a caller for you. Wants a refund. I’ll connect you now."},
        {"Jo", "Said \"urgent\"",
         "Hi Jo, this is Duz. I have a caller for you. Said \"urgent\" I’ll connect you now."},
        {"J.o", "The caller asked for Jxo by name. Hi",
         "Hi J.o, this is Duz. I have a caller for you. The caller "
         "asked for Jxo by name. Hi. I’ll connect you now."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallPassing::introduction(c.name, "Duz", c.brief), QString::fromUtf8(c.say)) << c.brief;
}

} // namespace
} // namespace harlune::testing
