/*
 * Starts rings for incoming calls and checks how each is planned, offered to devices and ended,
 * partly by calling Ringing directly and partly over HTTP as the voice agent. A typical test puts
 * a line in the lines map, starts the ring with ringFor, ends it by completing devicePick or
 * moving the clock with pass, and reads the outcome from /api/call-answer or world->live. The
 * hooks handed to Ringing record what they receive in the fixture's lists. Ring time follows the
 * manual clock, so no test sits through a real ring.
 */
#include "harlune_core/testing/host_server_fixture.h"
#include "harlune_engine/engine/ringing.h"
#include "harlune_engine/engine/tests/call_end_fixture.h"
#include "harlune_engine/local_api/engine_routes.h"
#include "harlune_engine/local_api/ring_routes.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QUrl>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

// The digits after "pstn-in-" select the line, here 3, and the part between the underscores is the
// caller's number. The tail sets one call apart from another by the same caller.
const QString kRingRoom = QStringLiteral("pstn-in-3-_+447700900123_AbC");

// Ringing behind the real host server: the lines it reads, the devices it rings (answered by the test)
// and the voice agent's "/api/call-answer".
class RingRoutesTest : public HostServerFixture {
protected:
    // Builds from the bottom up: the base fixture's database and clock, the CallWorld over them,
    // Ringing over the world's live calls and timers, then the routes and their server. Later
    // stages are handed references or raw pointers to earlier ones, so the order matters.
    void SetUp() override {
        HostServerFixture::SetUp();
        world = std::make_unique<CallWorld>(*db, clock);
        RingingDeps deps;
        deps.lineById = [this](qint64 id) -> QCoro::Task<std::optional<LineRecord>> {
            const auto found = lines.find(id);
            co_return found == lines.end() ? std::nullopt : std::optional<LineRecord>(found->second);
        };
        deps.scenarioRunning = [this] { return scenarioRunning; };
        deps.contactName = [](QString number) -> QCoro::Task<QString> {
            co_return number == u"+447700900123" ? QStringLiteral("Maria") : QString();
        };
        deps.toast = [this](QString text) { toasts << text; };
        deps.log = world->recordLog();
        deps.userName = [] { return QStringLiteral("  Sam   Porter "); };
        // Plays the devices' part. The ring is recorded first, which is what awaitDeviceRing looks
        // for, and the coroutine then suspends until the test completes devicePick. If the wait
        // ends without a choice, the answer is "ai" with an empty device name.
        deps.ringDevices = [this](DeviceRing ring) -> QCoro::Task<DeviceAnswer> {
            rings.push_back(ring);
            // Kept alive here while a device makes up its mind.
            const std::shared_ptr<PendingRingAnswer> pick = devicePick;
            const std::optional<Json> chosen = co_await pick->wait(60s);
            co_return chosen ? DeviceAnswer{platform::stringOf((*chosen)["action"]),
                                            platform::stringOf(chosen->value("device", Json("")))}
                             : DeviceAnswer{QStringLiteral("ai"), {}};
        };
        deps.withdrawRing = [this](QString callId) { withdrawn << callId; };
        deps.mediaUrl = []() -> std::optional<QString> { return QStringLiteral("ws://127.0.0.1:7880"); };
        deps.mediaToken = [this](QString identity, QString name, QString room) -> QCoro::Task<QString> {
            tokensFor << identity + "|" + name + "|" + room;
            co_return QStringLiteral("media-token");
        };
        ringing = std::make_unique<Ringing>(*world->live, world->timers, clock, std::move(deps));
        RingRouteServices services;
        services.ringing = ringing.get();
        // The language is put into the text so that a test can see the request's lang=fr arrive
        // here.
        services.messageMode = [](QString, QString lang) -> QCoro::Task<QString> {
            co_return "Leave a message (" + lang + ")";
        };
        addRingRoutes(routes, services);

        callServer =
            makeServer(platform::testing::freePort(), [this](platform::http::Request request, QString path) {
                return routes.handle(std::move(request), std::move(path));
            });
        callServer->start();
        ASSERT_TRUE(callServer->isListening());
        port = callServer->port();
    }

    void TearDown() override {
        // The device gives up on a ring still out, as a host that goes withdraws its rings.
        devicePick->complete(Json{{"action", "cancel"}});
        // The server goes first because its routes reach Ringing through a raw pointer, and
        // Ringing goes before the world whose live calls and timers it was given.
        callServer.reset();
        ringing.reset();
        world.reset();
        HostServerFixture::TearDown();
    }

    void addLine(qint64 id, Json config) {
        LineRecord line;
        line.id = id;
        line.label = QStringLiteral("Shop");
        line.provider = QStringLiteral("twilio");
        line.cfg = std::move(config);
        lines[id] = line;
    }

    // Runs the coroutine to its end, for at most ten seconds. An empty result means there is no
    // plan for the room, whereas {"off":true} is a plan and counts as a result.
    std::optional<Json> ringFor(const QString& room) {
        return platform::testing::runTask(ringing->ringForCall(room), 10s);
    }

    // The voice agent asks how the ring ended, through the product's HTTP client, without blocking.
    QCoro::Task<platform::http::ClientResponse> askAnswer(QString room) {
        platform::http::ClientRequest request;
        request.method = "GET";
        // The room holds a plus sign, which a query may turn into a space, so it is sent
        // percent-encoded as %2B. The fixed lang=fr is what shows up in the message greeting.
        request.url = QUrl(url("/api/call-answer?lang=fr&room=" + QUrl::toPercentEncoding(room)));
        request.setHeader("Authorization", "Bearer " + callServer->engineToken().toUtf8());
        co_return co_await client.send(request);
    }

    // Blocks until the response is in, so it suits a ring that is already settled or a room that
    // has none. Tests that answer while a request is open use askAnswer and run its task
    // afterwards.
    Json answerNow(const QString& room) {
        const platform::http::ClientResponse answer = platform::testing::runTask(askAnswer(room), 20s);
        EXPECT_EQ(answer.status, 200);
        return answer.json();
    }

    // The clock has to move before fireDue, because a timer is due only once the clock has reached
    // its time.
    void pass(std::chrono::milliseconds time) {
        clock.advance(time);
        world->timers.fireDue();
    }

    // Spins the event loop for up to ten real seconds until ringDevices has been called. A ring
    // left in the list from an earlier pass satisfies it at once, so a loop must clear rings
    // first.
    bool awaitDeviceRing() {
        return QTest::qWaitFor([&] { return !rings.empty(); }, 10'000);
    }

    EngineRoutes routes;
    std::unique_ptr<CallWorld> world;
    std::unique_ptr<Ringing> ringing;
    std::unique_ptr<HostServer> callServer;
    platform::http::HttpClient client;
    std::map<qint64, LineRecord> lines;
    bool scenarioRunning = false;
    // Shared because the ringDevices coroutine keeps its own copy while it waits. A test can
    // therefore put a fresh one here without destroying the one a suspended coroutine is using.
    std::shared_ptr<PendingRingAnswer> devicePick = std::make_shared<PendingRingAnswer>();
    std::vector<DeviceRing> rings;
    QStringList toasts;
    QStringList withdrawn;
    QStringList tokensFor;
};

// The ring time is held between 5 and 120 seconds: 3 becomes 5 and 500 becomes 120. Digits in a
// string count as a number, while a missing or unreadable value gives 20. The mode "ring" ends in
// a message and "ring_then_ai" in the AI; "off" yields a plan without a ring, and "ai" or an
// unknown mode yields no plan.
TEST_F(RingRoutesTest, TheLinesAnswerSettingsGiveTheRingPlan) {
    struct Case {
        const char* config;
        const char* plan;
        qint64 ringMs;
    };
    const Case cases[] = {
        {R"({"answerMode":"ring","ringSeconds":3})", R"({"wait":5,"then":"message"})", 5'000},
        {R"({"answerMode":"ring_then_ai","ringSeconds":500})", R"({"wait":120,"then":"ai"})", 120'000},
        {R"({"answerMode":"ring_then_ai","ringSeconds":"45"})", R"({"wait":45,"then":"ai"})", 45'000},
        {R"({"answerMode":"ring"})", R"({"wait":20,"then":"message"})", 20'000},
        {R"({"answerMode":"ring","ringSeconds":"soon"})", R"({"wait":20,"then":"message"})", 20'000},
        {R"({"answerMode":"off"})", R"({"off":true})", 0},
        {R"({"answerMode":"ai"})", "none", 0},
        {R"({"answerMode":"shout"})", "none", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        addLine(3, Json::parse(c.config));
        // Each case needs a room of its own, since a room that has rung once gets no second plan.
        const QString room = QStringLiteral("pstn-in-3-_+447700900123_%1").arg(++n);
        const std::optional<Json> plan = ringFor(room);
        EXPECT_EQ(plan ? plan->dump() : "none", c.plan);
        const auto ring = world->live->ringing().find(room);
        // Zero marks the cases that must leave no entry among the ringing calls, whether the plan
        // was "off" or absent.
        if (c.ringMs == 0) {
            EXPECT_EQ(ring, world->live->ringing().end());
            continue;
        }
        ASSERT_NE(ring, world->live->ringing().end());
        // The clock stands still during the case, so the end can be compared exactly: a wait of 5
        // seconds ends 5,000 ms after now.
        EXPECT_EQ(ring->second.until, clock.nowMs() + c.ringMs);
        EXPECT_EQ(ring->second.number, "+447700900123");
        EXPECT_EQ(world->live->liveCalls().at(room).agent, "ringing");
    }
}

TEST_F(RingRoutesTest, ARoomRingsOnceAndTestOrScenarioCallsNever) {
    addLine(3, Json{{"answerMode", "ring"}});
    addLine(0, Json{{"answerMode", "ring"}});
    EXPECT_TRUE(ringFor(kRingRoom));
    EXPECT_FALSE(ringFor(kRingRoom));
    EXPECT_FALSE(ringFor(QStringLiteral("pstn-in-0-_+447700900123_x")));
    EXPECT_FALSE(ringFor(QStringLiteral("pstn-in-9-_+447700900123_x"))); // no such line
    EXPECT_FALSE(ringFor(QStringLiteral("talk-caller-shop-ab12_+447700900123_")));
    scenarioRunning = true;
    EXPECT_FALSE(ringFor(QStringLiteral("pstn-in-3-_+447700900123_y")));
    // The refused calls left nothing behind; the one entry is the first ring of kRingRoom.
    EXPECT_EQ(world->live->ringing().size(), 1u);
}

TEST_F(RingRoutesTest, AfterFiveHundredRoomsTheOldestMayRingAgain) {
    addLine(3, Json{{"answerMode", "off"}});
    // The bound is inclusive, so one room more than maxRungRooms is asked for and the last of them
    // pushes out room 0. The "off" plan starts no ring, yet its rooms are remembered as well.
    for (int i = 0; i <= Ringing::maxRungRooms; ++i)
        ASSERT_TRUE(ringFor(QStringLiteral("pstn-in-3-room-%1").arg(i)));
    EXPECT_TRUE(ringFor(QStringLiteral("pstn-in-3-room-0")));
    // Letting room 0 back in has just pushed out room 1, so room 2 is now the oldest one still
    // remembered and is refused.
    EXPECT_FALSE(ringFor(QStringLiteral("pstn-in-3-room-2")));
}

TEST_F(RingRoutesTest, ADeviceRingCarriesTheJoinOfferAndTheToastNamesTheContact) {
    addLine(3, Json{{"answerMode", "ring_then_ai"}, {"ringSeconds", 30}, {"number", "+441632960000"}});
    ASSERT_TRUE(ringFor(kRingRoom));
    ASSERT_TRUE(awaitDeviceRing());
    const DeviceRing& ring = rings.front();
    EXPECT_EQ(ring.callId, kRingRoom);
    EXPECT_EQ(ring.from, "Maria");
    EXPECT_EQ(ring.line, "Shop +441632960000");
    EXPECT_EQ(ring.number, "+447700900123");
    EXPECT_EQ(ring.timeoutSeconds, 30);
    ASSERT_TRUE(ring.join);
    // The dumped text is compared, which fixes the order of the keys as well as their values. Here
    // "from" is the line's label and number, not the caller.
    EXPECT_EQ(ring.join->dump(), R"({"url":"ws://127.0.0.1:7880","token":"media-token","room":")" +
                                     kRingRoom.toStdString() +
                                     R"(","brief":"","from":"Shop +441632960000"})");
    // The identity ends in the clock's milliseconds, and the name is the first word of "  Sam
    // Porter ".
    EXPECT_EQ(tokensFor, QStringList{QStringLiteral("person-ring-%1|Sam|").arg(clock.nowMs()) + kRingRoom});
    EXPECT_EQ(toasts,
              QStringList{"Maria is calling Shop +441632960000. Answer it in Calls, or let the AI take it."});
    EXPECT_EQ(world->logged, QStringList{"Ringing you: a call from Maria on Shop +441632960000"});
}

TEST_F(RingRoutesTest, ADeclineGivesTheLinesThenActionAtOnce) {
    struct Case {
        const char* mode;
        const char* answer;
    };
    // The first answer contains a parenthesis followed by a quote, which would end a plain raw
    // string early, hence the x delimiter.
    const Case cases[] = {{"ring", R"x({"go":"message","greeting":"Leave a message (fr)"})x"},
                          {"ring_then_ai", R"({"go":"ai"})"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The last pass left a recorded ring and a completed answer. With either still in place,
        // the test would go on before this ring, or the ring would be answered before the decline.
        rings.clear();
        devicePick = std::make_shared<PendingRingAnswer>();
        addLine(3, Json{{"answerMode", c.mode}, {"ringSeconds", 60}});
        const QString room = kRingRoom + QString::number(++n);
        ASSERT_TRUE(ringFor(room));
        ASSERT_TRUE(awaitDeviceRing());
        // QCoro tasks begin running when called, so the request is under way before the device
        // declines; runTask then waits for its result. The clock never moves, so the 60-second
        // timer can't be what ends the ring.
        auto waiting = askAnswer(room);
        devicePick->complete(Json{{"action", "decline"}, {"device", "Till phone"}});
        const platform::http::ClientResponse answer = platform::testing::runTask(std::move(waiting), 20s);
        EXPECT_EQ(answer.body.toStdString(), c.answer);
        EXPECT_EQ(world->live->ringing().count(room), 0u);
        EXPECT_EQ(world->live->liveCalls().at(room).agent, "listening");
        EXPECT_TRUE(withdrawn.contains(room));
    }
}

TEST_F(RingRoutesTest, WithNoDeviceTheRingLastsItsWholeTimeThenTakesTheThenAction) {
    addLine(3, Json{{"answerMode", "ring_then_ai"}, {"ringSeconds", 10}});
    ASSERT_TRUE(ringFor(kRingRoom));
    ASSERT_TRUE(awaitDeviceRing());
    // One millisecond short of the 10 seconds the ring is still there, and the next millisecond
    // ends it.
    pass(9'999ms);
    EXPECT_EQ(world->live->ringing().count(kRingRoom), 1u);
    pass(1ms);
    EXPECT_EQ(world->live->ringing().count(kRingRoom), 0u);
    // The device's own time-out ("ai" without a device) comes later and changes nothing.
    devicePick->complete(Json{{"action", "ai"}});
    EXPECT_EQ(answerNow(kRingRoom), (Json{{"go", "ai"}}));
}

TEST_F(RingRoutesTest, TheFirstAnswerWins) {
    addLine(3, Json{{"answerMode", "ring"}, {"ringSeconds", 20}});
    ASSERT_TRUE(ringFor(kRingRoom));
    ASSERT_TRUE(awaitDeviceRing());
    // Two requests wait at once (a retry of the voice agent): both hear the answer.
    auto waiting = askAnswer(kRingRoom);
    auto retry = askAnswer(kRingRoom);
    devicePick->complete(Json{{"action", "me"}, {"device", "Till phone"}});
    EXPECT_EQ(platform::testing::runTask(std::move(waiting), 20s).body,
              R"({"go":"person","by":"Till phone"})");
    EXPECT_EQ(platform::testing::runTask(std::move(retry), 20s).body, R"({"go":"person","by":"Till phone"})");
    // The owner's take-over and the ring's timer come too late.
    world->live->liveTakeover(kRingRoom, QStringLiteral("Sam"));
    pass(20s);
    // Asked again after the ring settled, the voice agent still hears how it ended.
    EXPECT_EQ(answerNow(kRingRoom), (Json{{"go", "person"}, {"by", "Till phone"}}));
}

TEST_F(RingRoutesTest, AnAnswerWithoutADeviceNameIsYourPhone) {
    addLine(3, Json{{"answerMode", "ring"}});
    ASSERT_TRUE(ringFor(kRingRoom));
    ASSERT_TRUE(awaitDeviceRing());
    devicePick->complete(Json{{"action", "me"}});
    EXPECT_EQ(answerNow(kRingRoom), (Json{{"go", "person"}, {"by", "your phone"}}));
}

TEST_F(RingRoutesTest, ADeviceThatAnswersOnceRingingHasGoneChangesNothing) {
    addLine(3, Json{{"answerMode", "ring"}, {"ringSeconds", 20}});
    ASSERT_TRUE(ringFor(kRingRoom));
    ASSERT_TRUE(awaitDeviceRing());
    // The pending answer belongs to the live calls and outlives Ringing, so it can still be
    // checked below. The routes keep a raw pointer to Ringing, so no request may be sent from here
    // on.
    ringing.reset();
    devicePick->complete(Json{{"action", "me"}, {"device", "Till phone"}});
    EXPECT_EQ(world->live->ringAnswers().count(kRingRoom), 1u);
    EXPECT_FALSE(world->live->ringAnswers().at(kRingRoom)->isComplete());
}

TEST_F(RingRoutesTest, ACallThatEndsWhileRingingIsNotSetListening) {
    addLine(3, Json{{"answerMode", "ring"}});
    ASSERT_TRUE(ringFor(kRingRoom));
    world->live->answerRing(kRingRoom, Json{{"go", "gone"}});
    // A decline moves the agent to "listening", but an outcome of "gone" leaves the state as it
    // was.
    EXPECT_EQ(world->live->liveCalls().at(kRingRoom).agent, "ringing");
    EXPECT_EQ(answerNow(kRingRoom), (Json{{"go", "gone"}}));
    ringing->forgetCall(kRingRoom);
    // With the call forgotten, the stored "gone" is lost and the room is answered like one that
    // never rang.
    EXPECT_EQ(answerNow(kRingRoom), (Json{{"go", "ai"}}));
}

TEST_F(RingRoutesTest, ARoomThatNeverRangIsAnsweredAiAtOnce) {
    EXPECT_EQ(answerNow(QStringLiteral("pstn-in-3-_+447700900999_Q")), (Json{{"go", "ai"}}));
}

// Whitespace of any kind separates the words and the first word is taken, so a tab works like a
// space. A name that is empty or blank gives "Owner".
TEST(RingingNames, TheOwnersFirstNameOrOwner) {
    struct Case {
        const char* user;
        const char* owner;
    };
    const Case cases[] = {{"  Sam   Porter ", "Sam"}, {"", "Owner"}, {"   ", "Owner"}, {"Ana\tMaria", "Ana"}};
    for (const Case& c : cases) {
        platform::ManualClock clock;
        platform::ClockTimers timers{clock};
        CallSlots callSlots{&clock};
        LiveCalls live(callSlots, timers, clock, LiveCallsDeps{});
        RingingDeps deps;
        deps.userName = [&] { return QString::fromUtf8(c.user); };
        const Ringing ringing(live, timers, clock, std::move(deps));
        EXPECT_EQ(ringing.ownerName(), c.owner) << c.user;
    }
}

} // namespace
} // namespace harlune::testing
