// The session-side push pieces: the device registration as the cloud stand-in receives it, token
// refreshes for the registered account only, the notification permission, and the ring of a team call
// on a manual clock.

#include "brenvik_app/src/cloud/push_hooks.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include "platform/testing/category_messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using namespace std::chrono_literals;
using platform::testing::CloudStandin;
using platform::testing::runTask;

namespace {

// A push service that hands out the token it is given and answers the permission request as told.
class ScriptedPushClient : public PushClient {
public:
    std::optional<QString> current = QStringLiteral("fcm-first");
    PushPermission status = PushPermission::authorized;
    // Each permission request is kept here, so a test can check both how often Push asked and
    // which options it passed.
    std::vector<PushPermissionAsk> asked;

    // Both coroutines read the members when they are called, so a test that changes current or
    // status between calls changes the next answer without making a new client.
    QCoro::Task<std::optional<QString>> token() override { co_return current; }
    QCoro::Task<PushPermission> requestPermission(PushPermissionAsk ask) override {
        asked.push_back(ask);
        co_return status;
    }
};

// Push is a local of each test while the client, the clock, the timers and the API belong to the
// fixture, so the raw pointers handed to Push stay valid until it is gone.
class PushHooks : public StandinClientTest {
protected:
    void SetUp() override {
        // The sign-in goes through a temporary API object. The fixture's own api gets its token
        // source afterwards, so tokensAsked counts nothing of the set-up.
        owner = signInAs(*apiAt(cloud->url()), ownerId);
        api->tokenSource = [this] {
            ++tokensAsked;
            return standinAccessToken(owner.tokens.accessToken);
        };
        cloud->clearRequests();
    }

    Push::Options pushOptions(PushClient* client) {
        Push::Options options;
        options.client = client;
        options.appVersion = QStringLiteral("3.2.0+41");
        options.clock = &clock;
        options.timers = &timers;
        // The callback reads the member on every call. Assigning signedInAccount in the middle of
        // a test is therefore seen by a Push that already exists, which is how the tests play an
        // account change.
        options.account = [this] { return signedInAccount; };
        return options;
    }

    std::vector<Json> registrations() { return recorded("POST", QStringLiteral("/api/me/devices")); }

    // Runs the event loop until `done` holds; false after 10 s.
    static bool waitUntil(const std::function<bool()>& done) {
        QDeadlineTimer deadline(10'000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        // The condition is looked at once more after the loop, so one that came true in the last
        // pass counts even if the deadline has expired by then.
        return done();
    }

    // The keys come out in the order in which the object iterates, and callers compare that order
    // as it is. The expected list has platform before app, so an object that sorted its keys would
    // not match.
    static std::vector<std::string> keysOf(const Json& object) {
        std::vector<std::string> keys;
        for (const auto& item : object.items())
            keys.push_back(item.key());
        return keys;
    }

    SignedIn owner;
    std::unique_ptr<ControlApi> api = apiAt(cloud->url());
    // Goes up as soon as a request needs an access token, before anything reaches the cloud. Tests
    // use it to tell at once, without waiting on the event loop, whether a registration was
    // started.
    int tokensAsked = 0;
    std::optional<QString> signedInAccount = ownerId;
    ScriptedPushClient pushClient;
};

} // namespace

TEST_F(PushHooks, RegistersThisDeviceInTheBodyOrderTheCloudExpects) {
    Push push(pushOptions(&pushClient));
    runTask(push.registerThisDevice(*api, prefs));

    const std::vector<Json> sent = registrations();
    // Stops the test here on a wrong count, because front() below needs at least one element.
    ASSERT_EQ(sent.size(), 1u);
    // The stand-in checks the order against its contract too: a 200 means it held.
    EXPECT_EQ(sent.front().value("status", 0), 200);
    const Json& body = sent.front().at("body");
    EXPECT_EQ(keysOf(body),
              (std::vector<std::string>{"platform", "app", "fcmToken", "voipToken", "appVersion"}));
    EXPECT_EQ(body.at("platform"), "macos");
    EXPECT_EQ(body.at("app"), "business");
    EXPECT_EQ(body.at("appVersion"), "3.2.0+41");
    // A finished registration leaves a device id in the preferences. Other tests take its absence
    // as the sign that no registration was completed.
    ASSERT_TRUE(prefs.pushDevice());
    EXPECT_FALSE(prefs.pushDevice()->isEmpty());
}

TEST_F(PushHooks, RefreshedTokenRegistersAgainOnlyForTheSameAccount) {
    Push push(pushOptions(&pushClient));
    // Before any registration a refresh has nothing to follow.
    emit pushClient.tokenRefreshed(QStringLiteral("fcm-early"));
    EXPECT_EQ(tokensAsked, 0);

    runTask(push.registerThisDevice(*api, prefs));
    // Kept as a copy, because the second registration is recognised below by the stored id
    // becoming a different one.
    const std::optional<QString> firstDevice = prefs.pushDevice();
    ASSERT_EQ(registrations().size(), 1u);

    // The registration starts at once (it asks for the access token first) and reaches the cloud.
    int asked = tokensAsked;
    emit pushClient.tokenRefreshed(QStringLiteral("fcm-second"));
    // Read right after the emit with no event loop in between, so the refresh has to start its
    // registration synchronously. The checks that a refresh is ignored rest on the same fact: an
    // unchanged counter means nothing was started.
    EXPECT_EQ(tokensAsked, asked + 1);
    ASSERT_TRUE(waitUntil([this] { return registrations().size() == 2; }));
    EXPECT_EQ(registrations().at(1).value("status", 0), 200);
    // The request being recorded is not enough to go on: the new id is stored after the answer has
    // come back, so this needs a wait of its own.
    ASSERT_TRUE(waitUntil([this, &firstDevice] { return prefs.pushDevice() != firstDevice; }));

    // Another account signed in meanwhile (or nobody): the refresh is not this push's to register.
    for (const std::optional<QString>& other : {std::optional<QString>(driverId), std::optional<QString>()}) {
        // The first pass has another account signed in, the second has nobody. The counter is read
        // again in each pass, so each refresh is judged alone.
        signedInAccount = other;
        asked = tokensAsked;
        emit pushClient.tokenRefreshed(QStringLiteral("fcm-other"));
        EXPECT_EQ(tokensAsked, asked);
    }
}

TEST_F(PushHooks, AnAccountChangeDuringTheRegistrationIsNotFollowed) {
    Push push(pushOptions(&pushClient));
    // A QCoro task starts running when it is called, so the registration begins under the owner.
    // The account changes while the task is suspended, and runTask then lets it finish under the
    // driver.
    QCoro::Task<void> registering = push.registerThisDevice(*api, prefs);
    signedInAccount = driverId;
    runTask(std::move(registering));
    // The registration ends without an error but stores no device id, and the refresh below finds
    // no registration to follow.
    EXPECT_FALSE(prefs.pushDevice());
    const int asked = tokensAsked;
    emit pushClient.tokenRefreshed(QStringLiteral("fcm-second"));
    EXPECT_EQ(tokensAsked, asked);
}

TEST_F(PushHooks, LinuxHasNoPushTokenAndTheSessionGoesOnWithoutPush) {
    // Declared before push so that it is destroyed after it: the options carry just a raw pointer
    // to this client.
    const std::unique_ptr<PushClient> system = systemPushClient();
    Push push(pushOptions(system.get()));
    EXPECT_EQ(runTask(system->token()), std::nullopt);
    // Having no token is an ordinary outcome: the call returns normally, sends no request and
    // stores no device id.
    EXPECT_NO_THROW(runTask(push.registerThisDevice(*api, prefs)));
    EXPECT_FALSE(runTask(push.askPermission()));
    EXPECT_TRUE(registrations().empty());
    EXPECT_FALSE(prefs.pushDevice());
}

TEST_F(PushHooks, PermissionCountsOnlyAuthorizedOrProvisional) {
    Push push(pushOptions(&pushClient));
    const std::vector<std::pair<PushPermission, bool>> cases = {{PushPermission::authorized, true},
                                                                {PushPermission::provisional, true},
                                                                {PushPermission::denied, false},
                                                                {PushPermission::notDetermined, false}};
    for (const auto& [status, allowed] : cases) {
        pushClient.status = status;
        EXPECT_EQ(runTask(push.askPermission()), allowed);
    }
    // One Push served all four cases, so four recorded requests show that each call asked the
    // client again and no earlier answer was reused.
    ASSERT_EQ(pushClient.asked.size(), cases.size());
    const PushPermissionAsk& ask = pushClient.asked.front();
    EXPECT_TRUE(ask.alert && ask.badge && ask.sound);
    EXPECT_FALSE(ask.provisional || ask.critical || ask.announcement || ask.carPlay);
}

TEST_F(PushHooks, ARingingCallStopsRingingHereAfterFortySeconds) {
    // Captured by reference below, so setting it later in the test changes what the existing Push
    // is told.
    bool onACall = false;
    Push::Options options = pushOptions(&pushClient);
    options.callActive = [&onACall] { return onACall; };
    Push push(options);
    QSignalSpy changes(&push, &Push::ringingChanged);

    push.onIncomingCall({QStringLiteral("biz_bakery"), QStringLiteral("call-1")});
    ASSERT_TRUE(push.ringing());
    EXPECT_EQ(push.ringing()->callId, QStringLiteral("call-1"));

    // A second call twenty seconds in starts the forty seconds afresh.
    clock.advance(20s);
    // Moving the clock runs no timer by itself; fireDue does that. At twenty seconds nothing is
    // due yet.
    timers.fireDue();
    push.onIncomingCall({QStringLiteral("biz_bakery"), QStringLiteral("call-2")});
    clock.advance(39s);
    timers.fireDue();
    // This is second 59. The first call's ring would have ended at 40, so a ring that is still on
    // shows that the second call replaced that timer. One more second makes 60, which is 20 + 40,
    // and the ring ends.
    ASSERT_TRUE(push.ringing());
    EXPECT_EQ(push.ringing()->callId, QStringLiteral("call-2"));
    clock.advance(1s);
    timers.fireDue();
    EXPECT_FALSE(push.ringing());
    // The three changes are call-1 starting, call-2 taking its place and the ring ending.
    EXPECT_EQ(changes.size(), 3);

    // On a call already: nothing rings.
    onACall = true;
    push.onIncomingCall({QStringLiteral("biz_bakery"), QStringLiteral("call-3")});
    EXPECT_FALSE(push.ringing());
    // The refused call must not leave a timer armed either.
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(PushHooks, RingingIsReportedAndAFailureOnlyPrinted) {
    Push::Options options = pushOptions(&pushClient);
    options.ringingClient = [this](const IncomingCall&) { return api.get(); };
    Push push(options);
    // The path is a pattern that covers any tenant and call, and the count of 1 uses the answer up
    // on the first report. The body is an empty object, so the report must not need any field of
    // it.
    cloud->fault({.method = "POST",
                  .path = QStringLiteral("/api/t/{tenant}/team-calls/{call}/ringing"),
                  .kind = CloudStandin::FaultKind::answer,
                  .count = 1,
                  .status = 200,
                  .body = "{}"});
    // Capturing starts before the first call, so the single line expected at the end also shows
    // that the successful report printed nothing.
    platform::testing::CategoryMessages printed("brenvik.cloud", QtWarningMsg);

    // The stand-in records paths decoded.
    const QString teamPath = QStringLiteral("/api/t/biz bakery/team-calls/call 1/ringing");
    // The spaces in both ids check that they are encoded into the path: the recorded, decoded path
    // has to match them exactly.
    push.onIncomingCall({QStringLiteral("biz bakery"), QStringLiteral("call 1")});
    ASSERT_TRUE(waitUntil([&] { return !recorded("POST", teamPath).empty(); }));
    EXPECT_EQ(recorded("POST", teamPath).front().value("status", 0), 200);

    // The stand-in keeps no customer calls: its 404 is printed, and the call rings on.
    push.onIncomingCall({QStringLiteral("biz_bakery"), QStringLiteral("c-2"), QStringLiteral("customer")});
    ASSERT_TRUE(waitUntil([&printed] { return !printed.lines.isEmpty(); }));
    ASSERT_EQ(printed.lines.size(), 1);
    EXPECT_TRUE(printed.lines.front().startsWith(QStringLiteral("[push] “ringing” not said: ")))
        << printed.lines.front().toStdString();
    EXPECT_TRUE(push.ringing());
    // A customer call is reported under a different path, which holds the call id but no tenant.
    EXPECT_EQ(recorded("POST", QStringLiteral("/api/market/calls/c-2/ringing")).size(), 1u);
}

TEST_F(PushHooks, StartedOnceRegistersTheSignedInAccountOnce) {
    int sessionChanges = 0;
    Push::Options options = pushOptions(&pushClient);
    options.sessionChanged = [&sessionChanges] { ++sessionChanges; };
    Push push(options);
    EXPECT_FALSE(push.isStarted());
    push.started();
    // The second call must change nothing: sessionChanged has run once in total when it is counted
    // below.
    push.started();
    EXPECT_TRUE(push.isStarted());
    EXPECT_EQ(sessionChanges, 1);
}
