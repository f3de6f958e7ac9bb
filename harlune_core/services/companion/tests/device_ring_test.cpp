/*
 * Runs rings end to end: a host server, phones connected over real sockets, and a clock the tests
 * move by hand. startRing() starts the host's ring coroutine and hands back a shared slot that
 * stays empty until the ring ends. A test then answers, cancels, disconnects or lets time pass,
 * waits for the slot to fill, and compares the result with the frames each phone received. To show
 * that a phone was not sent something, a test first flushes a marker to it and then compares the
 * full list of message types.
 */
#include "harlune_core/testing/host_server_fixture.h"
#include "harlune_core/testing/ring_phone.h"

#include "harlune_core/services/companion/live_device.h"
#include "platform/async/clock_timers.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;
using RingResult = std::shared_ptr<std::optional<RingAnswer>>;

// The arguments are taken by value because they must live in the coroutine's frame while the ring
// is open; a reference to the caller's string could dangle after the first suspension.
QCoro::Task<void> ringInto(HostServer* server, QString callId, RingOptions options, RingResult result) {
    *result = co_await server->ring(callId, QStringLiteral("Ana Ruiz"), QStringLiteral("Main line"),
                                    QStringLiteral("+15550100"), std::move(options));
}

// answeredBy is Json rather than a string because a ring that no device ended carries null there.
Json ringEndMessage(const std::string& callId, const Json& answeredBy, const std::string& action) {
    return Json{{"type", "ring_end"}, {"callId", callId}, {"answeredBy", answeredBy}, {"action", action}};
}

// Three paired devices: the fixture's "Till phone" and "Kitchen tablet" allow ringing, "Back office" not.
class DeviceRingTest : public HostServerFixture {
protected:
    void SetUp() override {
        HostServerFixture::SetUp();
        const auto kitchen = server->devices().add(QStringLiteral("Kitchen tablet"), QStringLiteral("ios"));
        kitchenId = kitchen.id;
        kitchenToken = kitchen.token;
        const auto office = server->devices().add(QStringLiteral("Back office"), QStringLiteral("linux"));
        officeId = office.id;
        officeToken = office.token;
        // Set in the database after pairing, so tests can connect this device and still expect it
        // to stay silent.
        db->update(QStringLiteral("devices"), officeId, {{QStringLiteral("ring"), 0}});
    }

    RingResult startRing(const QString& callId, RingOptions options = {}) {
        auto result = std::make_shared<std::optional<RingAnswer>>();
        // A QCoro task runs at once up to its first suspension, so a ring that needs no waiting
        // has filled the result before this returns. The task is kept in the fixture while the
        // ring is open.
        tasks.push_back(ringInto(server.get(), callId, std::move(options), result));
        return result;
    }

    // Connects the till phone and rings it alone; it has the ring on return.
    void ringTill(RingPhone& till, const QString& callId, RingResult& result) {
        ASSERT_TRUE(till.connectTo(port, deviceToken));
        // Handed back through a parameter because the ASSERT macros return without a value and so
        // need a void function.
        result = startRing(callId);
        ASSERT_TRUE(till.waitFor("ring"));
    }

    static bool waitForAnswer(const RingResult& result) {
        // Turns the event loop while it waits, up to ten seconds, so sockets and coroutines can
        // make progress.
        return QTest::qWaitFor([&] { return result->has_value(); }, 10'000);
    }

    // Sends the phone a marker after everything the host has sent it so far; true once it is there. What
    // the phone received before the marker is then complete.
    bool flush(RingPhone& phone, qint64 id) {
        // Goes through the same LiveDevice as the ring messages, so the marker is queued behind
        // them on one socket and arrives last.
        LiveDevice* live = server->liveDevice(id);
        if (!live)
            return false;
        live->send(Json{{"type", "marker"}});
        return phone.waitFor("marker");
    }

    void expectAnswer(const RingResult& result, const QString& action, std::optional<QString> device) {
        // The check comes first because the lines below dereference the optional. A failure here
        // leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(result->has_value());
        EXPECT_EQ((*result)->action, action);
        EXPECT_EQ((*result)->device, device);
    }

    qint64 kitchenId = 0;
    QString kitchenToken;
    qint64 officeId = 0;
    QString officeToken;
    std::vector<QCoro::Task<void>> tasks;
};

TEST_F(DeviceRingTest, NobodyToRingAnswersAiAtOnceAndSendsNothing) {
    struct NobodyCase {
        const char* name;
        bool connectOffice;
        bool onlyKitchen;
    };
    // In the last case the ring names the kitchen tablet, which is offline, while the office is
    // connected: the ring must not pass to another device.
    const NobodyCase cases[] = {
        {"no device connected", false, false},
        {"only a device that does not ring", true, false},
        {"the only device is not connected", true, true},
    };
    for (const NobodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        RingPhone office;
        if (c.connectOffice) {
            ASSERT_TRUE(office.connectTo(port, officeToken));
        }
        RingOptions options;
        if (c.onlyKitchen)
            options.onlyDevice = kitchenId;
        const RingResult result = startRing(QStringLiteral("room-1"), options);
        // Checked without waiting on purpose: with nobody to ring, the answer must be there as
        // soon as startRing() returns.
        ASSERT_NO_FATAL_FAILURE(expectAnswer(result, QStringLiteral("ai"), std::nullopt));
        EXPECT_FALSE(server->ringPending(QStringLiteral("room-1")));
        // A timer still active would mean that the ring had started its countdown for nobody.
        EXPECT_EQ(server->timers().activeCount(), 0);
        if (c.connectOffice) {
            ASSERT_TRUE(flush(office, officeId));
            EXPECT_EQ(office.types(), (std::vector<std::string>{"hello", "marker"}));
            office.socket.close();
            // Waits until the host has dropped the connection, so the next case does not start
            // with this office device still listed as live.
            ASSERT_TRUE(QTest::qWaitFor([&] { return server->live().empty(); }, 10'000));
        }
    }
}

TEST_F(DeviceRingTest, TheRingMessageCarriesTheCallAndWholeSeconds) {
    const Json join = {{"url", "ws://127.0.0.1:7880"}, {"token", "t0k"}, {"room", "room-2"}};
    struct MessageCase {
        const char* name;
        std::optional<std::chrono::milliseconds> timeout;
        std::optional<Json> join;
        int seconds;
    };
    // Part seconds are cut off, not rounded: 7500 ms is announced as 7. Without a timeout the
    // phone is told 20.
    const MessageCase cases[] = {
        {"the defaults", std::nullopt, std::nullopt, 20},
        {"a part second and a room to join", 7500ms, join, 7},
    };
    RingPhone till;
    ASSERT_TRUE(till.connectTo(port, deviceToken));
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        RingOptions options;
        if (c.timeout)
            options.timeout = *c.timeout;
        options.join = c.join;
        // One phone serves both cases and keeps its old messages, so the wait is for one more ring
        // than before: the first in case one, the second in case two.
        const size_t before = till.ofType("ring").size();
        const RingResult result = startRing(QStringLiteral("room-2"), options);
        ASSERT_TRUE(till.waitFor("ring", before + 1));
        Json expected{{"type", "ring"},        {"callId", "room-2"},  {"from", "Ana Ruiz"},
                      {"number", "+15550100"}, {"line", "Main line"}, {"seconds", c.seconds}};
        // The messages are compared whole, so without a room the key must be absent, not null.
        if (c.join)
            expected["join"] = *c.join;
        EXPECT_EQ(till.ofType("ring").back(), expected);
        // Ends the ring so that the next case can use the same call id without withdrawing this
        // one.
        server->cancelRing(QStringLiteral("room-2"));
        ASSERT_TRUE(waitForAnswer(result));
    }
}

TEST_F(DeviceRingTest, TheFirstAnswerWinsAndEveryRungDeviceHearsTheEnd) {
    RingPhone till;
    RingPhone kitchen;
    RingPhone office;
    ASSERT_TRUE(till.connectTo(port, deviceToken));
    ASSERT_TRUE(kitchen.connectTo(port, kitchenToken));
    // Turned off after connecting: the setting is read when the ring starts.
    db->update(QStringLiteral("devices"), officeId, {{QStringLiteral("ring"), 1}});
    ASSERT_TRUE(office.connectTo(port, officeToken));
    db->update(QStringLiteral("devices"), officeId, {{QStringLiteral("ring"), 0}});

    const RingResult result = startRing(QStringLiteral("room-3"));
    ASSERT_TRUE(till.waitFor("ring"));
    ASSERT_TRUE(kitchen.waitFor("ring"));
    EXPECT_TRUE(server->ringPending(QStringLiteral("room-3")));

    kitchen.answer("room-3", "me");
    ASSERT_TRUE(waitForAnswer(result));
    ASSERT_NO_FATAL_FAILURE(expectAnswer(result, QStringLiteral("me"), QStringLiteral("Kitchen tablet")));
    EXPECT_FALSE(server->ringPending(QStringLiteral("room-3")));

    // A second answer, sent after the kitchen tablet has won. It must neither change the result
    // nor cause another ring_end.
    till.answer("room-3", "decline");
    ASSERT_TRUE(till.roundTrip());
    ASSERT_TRUE(flush(till, deviceId));
    ASSERT_TRUE(flush(kitchen, kitchenId));
    ASSERT_TRUE(flush(office, officeId));
    EXPECT_EQ((*result)->action, u"me");
    // The winner and the loser get the same ending, which names the kitchen tablet, so the till
    // can tell who took the call.
    for (RingPhone* phone : {&till, &kitchen}) {
        EXPECT_EQ(phone->types(), (std::vector<std::string>{"hello", "ring", "ring_end", "marker"}));
        EXPECT_EQ(phone->ofType("ring_end").front(), ringEndMessage("room-3", "Kitchen tablet", "me"));
    }
    // The office was allowed to ring when it connected but not when the ring began, so it has only
    // the greeting and the marker.
    EXPECT_EQ(office.types(), (std::vector<std::string>{"hello", "marker"}));
    EXPECT_EQ(server->timers().activeCount(), 0);
}

TEST_F(DeviceRingTest, AnOnlyDeviceIsRungEvenWhenItDoesNotRing) {
    RingPhone till;
    RingPhone office;
    ASSERT_TRUE(till.connectTo(port, deviceToken));
    ASSERT_TRUE(office.connectTo(port, officeToken));
    RingOptions options;
    // Naming a device overrides its own ring setting and also narrows the ring: the till, which
    // would normally ring, hears nothing.
    options.onlyDevice = officeId;
    const RingResult result = startRing(QStringLiteral("room-4"), options);
    ASSERT_TRUE(office.waitFor("ring"));
    office.answer("room-4", "me");
    ASSERT_TRUE(waitForAnswer(result));
    ASSERT_NO_FATAL_FAILURE(expectAnswer(result, QStringLiteral("me"), QStringLiteral("Back office")));
    ASSERT_TRUE(flush(till, deviceId));
    EXPECT_EQ(till.types(), (std::vector<std::string>{"hello", "marker"}));
}

TEST_F(DeviceRingTest, HowARingEnds) {
    struct EndCase {
        const char* name;
        // Runs once the phone has the ring, and brings about the ending that the other fields
        // describe.
        std::function<void(RingPhone& till, const std::string& callId)> end;
        const char* action;
        std::optional<QString> device;
    };
    HostServer* host = server.get();
    platform::ClockTimers* timers = &server->timers();
    const EndCase cases[] = {
        {"an answer without an action",
         [](RingPhone& till, const std::string& callId) { till.answer(callId, {}); }, "ai",
         QStringLiteral("Till phone")},
        {"a decline", [](RingPhone& till, const std::string& callId) { till.answer(callId, "decline"); },
         "decline", QStringLiteral("Till phone")},
        {"the engine withdraws it",
         [host](RingPhone&, const std::string& callId) { host->cancelRing(QString::fromStdString(callId)); },
         "cancel", std::nullopt},
        {"nobody answers in time",
         [this, host, timers](RingPhone&, const std::string& callId) {
             // One millisecond short of the default 20 seconds the ring must still be open. Events
             // are processed before the check so that a ring ended too early would show; the last
             // millisecond then reaches 20'000 and ends it.
             clock.advance(19'999ms);
             timers->fireDue();
             QCoreApplication::processEvents();
             EXPECT_TRUE(host->ringPending(QString::fromStdString(callId)));
             clock.advance(1ms);
             timers->fireDue();
         },
         "ai", std::nullopt},
    };
    RingPhone till;
    ASSERT_TRUE(till.connectTo(port, deviceToken));
    // Numbers the calls and also counts the messages: the phone is shared, so in the third case
    // the wait is for its third ring and later its third ring_end.
    int ring = 0;
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string callId = "room-5-" + std::to_string(++ring);
        const RingResult result = startRing(QString::fromStdString(callId));
        ASSERT_TRUE(till.waitFor("ring", ring));
        c.end(till, callId);
        ASSERT_TRUE(waitForAnswer(result));
        ASSERT_NO_FATAL_FAILURE(expectAnswer(result, QString::fromLatin1(c.action), c.device));
        EXPECT_FALSE(server->ringPending(QString::fromStdString(callId)));
        ASSERT_TRUE(till.waitFor("ring_end", ring));
        // A cancelled or timed out ring has no device, which reaches the phone as null rather than
        // an empty name.
        const Json answeredBy = c.device ? Json(c.device->toStdString()) : Json(nullptr);
        EXPECT_EQ(till.ofType("ring_end").back(), ringEndMessage(callId, answeredBy, c.action));
        // Each ending, not only the timeout, must leave no countdown behind.
        EXPECT_EQ(server->timers().activeCount(), 0);
    }
}

TEST_F(DeviceRingTest, ANewRingOfACallWithdrawsTheOlderFirst) {
    RingPhone till;
    RingResult older;
    ASSERT_NO_FATAL_FAILURE(ringTill(till, QStringLiteral("room-6"), older));
    const RingResult newer = startRing(QStringLiteral("room-6"));
    ASSERT_TRUE(waitForAnswer(older));
    ASSERT_NO_FATAL_FAILURE(expectAnswer(older, QStringLiteral("cancel"), std::nullopt));
    // The pending ring is now the newer one: the older, as it finishes, must not remove the entry
    // that has taken over its call id.
    EXPECT_TRUE(server->ringPending(QStringLiteral("room-6")));
    ASSERT_TRUE(till.waitFor("ring", 2));
    // The end must come before the second ring. Both carry the same call id, so in the other order
    // the phone could take the end as meant for the new ring.
    EXPECT_EQ(till.types(), (std::vector<std::string>{"hello", "ring", "ring_end", "ring"}));
    EXPECT_EQ(till.received[2], ringEndMessage("room-6", nullptr, "cancel"));

    till.answer("room-6", "me");
    ASSERT_TRUE(waitForAnswer(newer));
    ASSERT_NO_FATAL_FAILURE(expectAnswer(newer, QStringLiteral("me"), QStringLiteral("Till phone")));
    EXPECT_FALSE(server->ringPending(QStringLiteral("room-6")));
    EXPECT_EQ(server->timers().activeCount(), 0);
}

TEST_F(DeviceRingTest, FramesThatAnswerNoPendingRingChangeNothing) {
    RingPhone till;
    RingResult result;
    ASSERT_NO_FATAL_FAILURE(ringTill(till, QStringLiteral("room-7"), result));
    // The first two stop in LiveDevice::onMessage() as no JSON object, the next two in
    // onRingAnswer() for a missing or numeric callId. The one for room-8 is well formed but names
    // no open ring, and the last has the right call but the wrong type.
    for (const char* frame : {"not json", "[1,2]", R"({"type":"answer","action":"me"})",
                              R"({"type":"answer","callId":7,"action":"me"})",
                              R"({"type":"answer","callId":"room-8","action":"me"})",
                              R"({"type":"ring","callId":"room-7","action":"me"})"})
        till.socket.sendTextMessage(QString::fromUtf8(frame));
    ASSERT_TRUE(till.roundTrip());
    EXPECT_FALSE(result->has_value());
    // Bad frames must not cost the phone its connection either.
    EXPECT_NE(server->liveDevice(deviceId), nullptr);
    EXPECT_TRUE(server->ringPending(QStringLiteral("room-7")));

    // Shows that the ring can still be answered after the frames that were ignored.
    till.answer("room-7", "decline");
    ASSERT_TRUE(waitForAnswer(result));
    ASSERT_NO_FATAL_FAILURE(expectAnswer(result, QStringLiteral("decline"), QStringLiteral("Till phone")));
}

TEST_F(DeviceRingTest, ADeviceThatLeavesDoesNotEndTheRing) {
    RingPhone till;
    RingPhone kitchen;
    ASSERT_TRUE(till.connectTo(port, deviceToken));
    ASSERT_TRUE(kitchen.connectTo(port, kitchenToken));
    const RingResult result = startRing(QStringLiteral("room-9"));
    ASSERT_TRUE(till.waitFor("ring"));
    ASSERT_TRUE(kitchen.waitFor("ring"));
    till.socket.close();
    // Waits for the host to notice the loss; checked sooner, the ring would be open merely because
    // nothing had happened yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->live().size() == 1; }, 10'000));
    EXPECT_TRUE(server->ringPending(QStringLiteral("room-9")));
    EXPECT_FALSE(result->has_value());

    kitchen.answer("room-9", "me");
    ASSERT_TRUE(waitForAnswer(result));
    ASSERT_NO_FATAL_FAILURE(expectAnswer(result, QStringLiteral("me"), QStringLiteral("Kitchen tablet")));
    ASSERT_TRUE(kitchen.waitFor("ring_end"));
}

TEST_F(DeviceRingTest, AServerThatGoesAwayWithdrawsItsRings) {
    RingPhone till;
    RingResult result;
    ASSERT_NO_FATAL_FAILURE(ringTill(till, QStringLiteral("room-10"), result));
    // Destroys the host while the ring coroutine is suspended. The coroutine must still finish,
    // with "cancel", and the result can be read afterwards because the test shares its ownership.
    server.reset();
    ASSERT_TRUE(waitForAnswer(result));
    ASSERT_NO_FATAL_FAILURE(expectAnswer(result, QStringLiteral("cancel"), std::nullopt));
}

} // namespace
} // namespace harlune::testing
