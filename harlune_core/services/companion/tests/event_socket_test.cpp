/*
 * Opens real WebSocket connections to the fixture's server and checks how it greets, questions,
 * replaces and drops a paired device. DeviceSocket plays the device and keeps the frames it gets
 * in order, with the greeting at index 0 and questions after it. On the server's side a LiveDevice
 * stands for the open socket, and askInto stores the result of its ask so that a test can poll for
 * it. Time-outs follow the fixture's clock, which the tests move by hand before firing the
 * server's timers.
 */
#include "harlune_core/testing/host_server_fixture.h"

#include "harlune_core/services/companion/live_device.h"
#include "platform/async/clock_timers.h"

#include <QPointer>
#include <QWebSocket>

#include <optional>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

// A device's end of the event socket: what it received, and a way to answer.
class DeviceSocket {
public:
    DeviceSocket() {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            received.push_back(Json::parse(text.toStdString()));
        });
    }
    // Gives false if the connection is not up within ten seconds. The wait keeps the event loop
    // turning, which the socket needs to make progress.
    bool open(const QString& url) {
        socket.open(QUrl(url));
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 10'000);
    }
    // The count is a total since the socket was opened, not a number of new messages: with the
    // greeting as the first, a first question needs 2.
    bool waitForMessages(size_t count) {
        return QTest::qWaitFor([&] { return received.size() >= count; }, 10'000);
    }
    void reply(const std::string& id, bool ok) {
        socket.sendTextMessage(platform::dumpJsonQ(Json{{"id", id}, {"ok", ok}}));
    }
    bool waitForClose() {
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10'000);
    }

    QWebSocket socket;
    std::vector<Json> received;
};

// Runs LiveDevice::ask and keeps its answer once there.
QCoro::Task<void> askInto(LiveDevice* device, Json message, std::optional<Json>* answer) {
    *answer = co_await device->ask(std::move(message));
}

class EventSocketTest : public HostServerFixture {
protected:
    QString eventsUrl(const QString& token) const {
        return QStringLiteral("ws://127.0.0.1:%1/api/events?token=%2").arg(port).arg(token);
    }

    // Waits for the greeting before looking the device up, so that the server has finished taking
    // the socket on. The pointer belongs to the server and is null if any step failed.
    LiveDevice* connectDevice(DeviceSocket& device) {
        if (!device.open(eventsUrl(deviceToken)) || !device.waitForMessages(1))
            return nullptr;
        return server->liveDevice(deviceId);
    }

    // Connects the device and asks it a question, which the device has received on return.
    void askConnected(DeviceSocket& device, std::optional<Json>& answer, QCoro::Task<void>& task) {
        // ASSERT macros can only return from a void function, so the results go out through
        // references, and callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop when it fails.
        LiveDevice* live = connectDevice(device);
        ASSERT_NE(live, nullptr);
        // The coroutine runs up to its first wait within this call, so the question is under way
        // before the next line. It writes through the pointer later, so the caller's answer must
        // outlive it.
        task = askInto(live, approve, &answer);
        ASSERT_TRUE(device.waitForMessages(2));
    }

    // Makes the upgrade request with curl because a refusal is an ordinary HTTP answer, whose
    // status and body the tests want to read.
    CurlAnswer upgrade(const QString& query) {
        return curl({"-H", "Connection: Upgrade", "-H", "Upgrade: websocket", "-H",
                     "Sec-WebSocket-Version: 13", "-H",
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==", url("/api/events" + query)});
    }

    static const Json approve;
};

const Json EventSocketTest::approve = {
    {"type", "approve"}, {"server", "Bookings"}, {"tool", "cancel_booking"}, {"args", {{"id", 7}}}};

TEST_F(EventSocketTest, APairedDeviceIsGreetedAndCountsAsLive) {
    int changes = 0;
    // Registered before the device connects, so that the count covers both the arrival (1) and the
    // departure (2).
    server->addListener([&] { ++changes; });
    DeviceSocket device;
    ASSERT_TRUE(device.open(eventsUrl(deviceToken)));
    ASSERT_TRUE(device.waitForMessages(1));
    EXPECT_EQ(device.received[0], (Json{{"type", "hello"}, {"hostName", "Front desk"}}));
    LiveDevice* live = server->liveDevice(deviceId);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->name(), u"Till phone");
    EXPECT_EQ(changes, 1);
    // Opening the socket is enough to fill in last_seen; the device has sent nothing yet.
    EXPECT_FALSE(db->query(QStringLiteral("devices")).value(0).value(QStringLiteral("last_seen")).isNull());

    device.socket.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->live().empty(); }, 10'000));
    EXPECT_EQ(changes, 2);
}

TEST_F(EventSocketTest, OnlyAPairedDeviceMayOpenTheSocket) {
    struct RefusalCase {
        const char* name;
        QString query;
    };
    const RefusalCase cases[] = {
        {"no token", ""},
        {"wrong token", "?token=nope"},
        {"the engine token", "?token=" + server->engineToken()},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CurlAnswer answer = upgrade(c.query);
        EXPECT_EQ(answer.status, 401);
        EXPECT_EQ(answer.body, R"({"error":"This device is not paired. Pair it again."})");
    }
    EXPECT_TRUE(server->live().empty());
}

TEST_F(EventSocketTest, AQuestionGetsTheReplyWithItsId) {
    DeviceSocket device;
    LiveDevice* live = connectDevice(device);
    ASSERT_NE(live, nullptr);

    std::optional<Json> first;
    std::optional<Json> second;
    auto firstTask = askInto(live, approve, &first);
    auto secondTask = askInto(live, approve, &second);
    // One greeting and two questions, both still open, so the replies below have to be told apart.
    ASSERT_TRUE(device.waitForMessages(3));
    const Json asked = device.received[1];
    EXPECT_EQ(asked["type"], "approve");
    EXPECT_EQ(asked["tool"], "cancel_booking");
    const std::string firstId = asked["id"];
    const std::string secondId = device.received[2]["id"];
    // An id is the clock's milliseconds times 1000, a dash and a counter. At 5 ms the two would be
    // 5000-0 and 5000-1: the clock stands still here, so the counter alone keeps them distinct.
    EXPECT_EQ(firstId, std::to_string(clock.nowMs() * 1000) + "-0");
    EXPECT_EQ(secondId, std::to_string(clock.nowMs() * 1000) + "-1");

    // Frames that answer nothing are passed over.
    device.socket.sendTextMessage(QStringLiteral("not json"));
    device.socket.sendTextMessage(QStringLiteral(R"([1,2])"));
    device.socket.sendTextMessage(QStringLiteral(R"({"id":"123-9","ok":true})"));
    // Answered in reverse order, so matching by arrival instead of by id would swap the two
    // results.
    device.reply(secondId, false);
    device.reply(firstId, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && second; }, 10'000));
    EXPECT_EQ(*first, (Json{{"id", firstId}, {"ok", true}}));
    EXPECT_EQ(*second, (Json{{"id", secondId}, {"ok", false}}));
}

TEST_F(EventSocketTest, AQuestionNobodyAnswersGivesUpAfterNinetySeconds) {
    DeviceSocket device;
    std::optional<Json> answer;
    QCoro::Task<void> task;
    ASSERT_NO_FATAL_FAILURE(askConnected(device, answer, task));
    const std::string id = device.received[1]["id"];

    clock.advance(89s);
    // Moving the clock runs nothing by itself; fireDue runs the timers that are now due. The turn
    // of the event loop after it gives a wrongly early answer the chance to show.
    server->timers().fireDue();
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer.has_value());

    // 89 s and 1 s make exactly the 90 s limit, so the time-out has to fire at the limit and not
    // just after it.
    clock.advance(1s);
    server->timers().fireDue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10'000));
    EXPECT_EQ(*answer, (Json{{"ok", false}, {"timeout", true}}));

    // A reply after the time-out changes nothing; the device still answers later questions.
    device.reply(id, true);
    std::optional<Json> next;
    auto nextTask = askInto(server->liveDevice(deviceId), approve, &next);
    ASSERT_TRUE(device.waitForMessages(3));
    // Index 2 is the new question: 0 is the greeting and 1 the question that timed out.
    device.reply(device.received[2]["id"], true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.has_value(); }, 10'000));
    EXPECT_EQ((*next)["ok"], true);
    // Checked last on purpose: frames keep their order, so the late reply was handled before the
    // one that answered the second question.
    EXPECT_EQ(*answer, (Json{{"ok", false}, {"timeout", true}}));
}

TEST_F(EventSocketTest, AQuestionToADeviceThatGoesAwayIsAnsweredNoAtOnce) {
    DeviceSocket device;
    std::optional<Json> answer;
    QCoro::Task<void> task;
    ASSERT_NO_FATAL_FAILURE(askConnected(device, answer, task));
    device.socket.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10'000));
    // A plain no, without the timeout field that an unanswered question gets.
    EXPECT_EQ(*answer, (Json{{"ok", false}}));
    // The question's 90 s timer has to go with it, or it would fire later for a question already
    // settled.
    EXPECT_EQ(server->timers().activeCount(), 0);
}

TEST_F(EventSocketTest, DroppingADeviceClosesItsSocketAtOnce) {
    DeviceSocket device;
    // QPointer turns null when the object is destroyed, which lets the test see the deletion
    // without touching freed memory.
    const QPointer<LiveDevice> live = connectDevice(device);
    ASSERT_NE(live, nullptr);
    int changes = 0;
    QObject::connect(server.get(), &platform::Notifier::changed, [&] { ++changes; });
    EXPECT_TRUE(server->dropDevice(deviceId));
    // The device leaves the live list within dropDevice itself, while the closing of the socket
    // and the deletion of its object are only waited for further down.
    EXPECT_TRUE(server->live().empty());
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(device.waitForClose());
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.isNull(); }, 10'000));
    // With no live socket left for the device, a second drop reports false.
    EXPECT_FALSE(server->dropDevice(deviceId));
}

TEST_F(EventSocketTest, TheNewestSocketOfADeviceWins) {
    DeviceSocket first;
    const QPointer<LiveDevice> older = connectDevice(first);
    ASSERT_NE(older, nullptr);
    DeviceSocket second;
    ASSERT_TRUE(second.open(eventsUrl(deviceToken)));
    ASSERT_TRUE(second.waitForMessages(1));
    EXPECT_TRUE(first.waitForClose());
    // The first socket's close has been handled and has left the second in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return older.isNull(); }, 10'000));
    LiveDevice* newer = server->liveDevice(deviceId);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(server->live().size(), 1u);
    // Sends through the remaining entry to show that it belongs to the second socket and still
    // works.
    newer->send(Json{{"type", "ring_end"}});
    ASSERT_TRUE(second.waitForMessages(2));
    EXPECT_EQ(second.received[1]["type"], "ring_end");
}

} // namespace
} // namespace harlune::testing
