// Start, device registration with its retries, token refreshes, permission and withdrawal, against the
// cloud stand-in on a manual clock.

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/push/tests/push_fixture.h"

#include <QSignalSpy>

#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::push_testing;
using platform::testing::CategoryMessages;
using platform::testing::CloudStandin;

namespace {

class PushRegistration : public PushTest {
protected:
    // The owner signed in, the service attached as the root state attaches it, then started.
    void startSignedIn() {
        signedInAs(standin_client::ownerId);
        // Drops what signing in sent, so that the recorded requests begin with the service's own.
        cloud->clearRequests();
        makePush();
        push->attachAuth(auth.get());
        push->attachSession(session.get());
        runTask(push->start());
    }

    bool waitForLines(const CategoryMessages& log, int count) {
        return QTest::qWaitFor([&] { return log.lines.size() >= count; }, 10'000);
    }

    // Returns the keys in the object's own order. The expected list starts with "platform" and
    // "app", which is not alphabetical, so the check needs a Json type that keeps insertion order.
    static std::vector<std::string> keysOf(const Json& object) {
        std::vector<std::string> keys;
        for (const auto& item : object.items())
            keys.push_back(item.key());
        return keys;
    }

    CloudStandin::Fault devicesFail(int status = 500) {
        // The fault is limited to POST, so a withdrawal by DELETE is not affected by it.
        return answerWith(QStringLiteral("/api/me/devices"), status,
                          Json{{"error", {{"code", "broken"}, {"message", "Devices are down."}}}}, "POST");
    }
};

} // namespace

TEST_F(PushRegistration, StartsTheClientOnceAndNotAtAllWithoutPush) {
    makePush();
    runTask(push->start());
    runTask(push->start());
    EXPECT_EQ(client.starts, 1);
    EXPECT_FALSE(push->unavailable());

    offered = false;
    // The second service shares the fake client, so an unchanged start count proves that it left
    // the client alone.
    Push without(pushOptions());
    runTask(without.start());
    EXPECT_EQ(client.starts, 1);
    EXPECT_FALSE(without.offered());
    // No value stands for "can't be known here", which differs from a denied permission.
    EXPECT_FALSE(runTask(without.permissionNow()).has_value());
}

TEST_F(PushRegistration, AFailedStartIsUnavailableAndRegistersNothing) {
    client.startFails = true;
    signedInAs(standin_client::ownerId);
    cloud->clearRequests();
    makePush();
    // The spy and the log are in place before start(), as the failure is reported during it.
    QSignalSpy changes(push.get(), &Push::availabilityChanged);
    CategoryMessages log("brenvik.push");
    push->attachAuth(auth.get());
    push->attachSession(session.get());
    runTask(push->start());

    EXPECT_TRUE(push->unavailable());
    EXPECT_GE(changes.size(), 1);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.front().startsWith(QStringLiteral("[push] the push client did not start: ")))
        << log.lines.front().toStdString();
    // Enabling ends with false when the client never started, instead of asking for permission.
    EXPECT_FALSE(runTask(push->enable()));
    EXPECT_FALSE(runTask(push->permissionNow()).has_value());
    // The run that waited for the client ended instead of waiting for good.
    settle();
    EXPECT_TRUE(registrations().empty());
}

TEST_F(PushRegistration, RegistersTheAccountInTheOrderTheCloudReadsAndLogsNoSecret) {
    CategoryMessages log("brenvik.push");
    startSignedIn();
    ASSERT_TRUE(runUntil([this] { return prefs.pushDevice().has_value(); }, 0ms));

    const std::vector<Json> sent = registrations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().value("status", 0), 200);
    const Json& body = sent.front().at("body");
    // The comparison covers names, order and number of keys, so an added field fails here as well.
    EXPECT_EQ(keysOf(body),
              (std::vector<std::string>{"platform", "app", "fcmToken", "voipToken", "appVersion"}));
    EXPECT_EQ(body.at("platform"), "linux");
    EXPECT_EQ(body.at("app"), "business");
    EXPECT_EQ(body.at("appVersion"), "3.2.0+41");
    EXPECT_EQ(push->registeredFor(), standin_client::ownerId);

    // A failed refresh registration logs, and neither the token nor the device id shows in it.
    const QString device = *prefs.pushDevice();
    // The fault is set after the first registration succeeded, so only the refresh fails and a
    // device id is already saved to look for.
    cloud->fault(devicesFail());
    client.pushToken = QStringLiteral("fcm-secret-token-2");
    emit client.tokenRefreshed(client.pushToken);
    ASSERT_TRUE(waitForLines(log, 1));
    // Withdrawal puts the device id in its request path, so anything logged on the way is searched
    // too.
    runTask(push->unregister());
    for (const QString& line : log.lines) {
        for (const QString& secret :
             {QStringLiteral("fcm-secret-token-1"), QStringLiteral("fcm-secret-token-2"),
              QStringLiteral("apple-secret-token"), device})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

TEST_F(PushRegistration, RetriesAfterFiveThirtyOneTwentyAndSixHundredSecondsThenForgetsTheAccount) {
    CategoryMessages log("brenvik.push");
    cloud->fault(devicesFail());
    startSignedIn();
    // Four pauses lie between five attempts; the fifth failure is final and has no pause after it.
    const std::vector<std::chrono::seconds> waits = {5s, 30s, 120s, 600s};
    for (int attempt = 1; attempt <= 5; ++attempt) {
        ASSERT_TRUE(waitForLines(log, attempt)) << attempt;
        EXPECT_TRUE(
            log.lines.at(attempt - 1)
                .startsWith(
                    QStringLiteral("[push] registering this device failed (attempt %1): ").arg(attempt)))
            << log.lines.at(attempt - 1).toStdString();
        if (attempt == 5)
            break;
        const std::chrono::seconds pause = waits[size_t(attempt - 1)];
        // Stops one second short of the pause. After the first failure the clock moves 4 s and
        // there must still be one request; one more second reaches 5 s and lets the second go out.
        clock.advance(pause - 1s);
        timers.fireDue();
        // Gives a request that was sent too early the time to arrive, otherwise the count below
        // would prove nothing.
        settle();
        EXPECT_EQ(int(registrations().size()), attempt) << "too early after attempt " << attempt;
        clock.advance(1s);
        timers.fireDue();
    }
    settle();
    EXPECT_EQ(registrations().size(), 5u);
    // After the last attempt neither an account nor a device is remembered.
    EXPECT_FALSE(push->registeredFor().has_value());
    EXPECT_FALSE(prefs.pushDevice().has_value());
}

TEST_F(PushRegistration, AChangeOfTheAccountEndsARunningRetry) {
    CategoryMessages log("brenvik.push");
    cloud->fault(devicesFail());
    startSignedIn();
    ASSERT_TRUE(waitForLines(log, 1));
    // Both are detached while the first 5 s pause is running.
    push->attachSession(nullptr);
    push->attachAuth(nullptr);
    EXPECT_FALSE(push->registeredFor().has_value());
    // Longer than the longest pause of 600 s, so any retry still alive would be due.
    clock.advance(700s);
    timers.fireDue();
    settle();
    EXPECT_EQ(registrations().size(), 1u);
    EXPECT_EQ(log.lines.size(), 1);
}

TEST_F(PushRegistration, APlatformTokenStillMissingAfterTenChecksFailsTheAttempt) {
    CategoryMessages log("brenvik.push");
    client.missingPlatformTokens = 10;
    startSignedIn();
    // The clock has to move in steps here, since both the token checks and the retry wait on it.
    ASSERT_TRUE(runUntil([this] { return !registrations().empty(); }, 1s, 60s));
    // Ten checks a second apart, the failed attempt, 5 s, then the eleventh check finds the token.
    EXPECT_EQ(client.platformTokenChecks, 11);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(
        log.lines.front().startsWith(QStringLiteral("[push] registering this device failed (attempt 1)")));
}

TEST_F(PushRegistration, WithoutPermissionTheAccountIsForgottenQuietly) {
    CategoryMessages log("brenvik.push");
    for (const platform::PushPermission status :
         {platform::PushPermission::denied, platform::PushPermission::notDetermined}) {
        client.status = status;
        // The old service goes before the next one is made on the same client and session.
        push.reset();
        // Only the first round signs in; the second reuses that session with the other permission
        // status.
        if (!session)
            signedInAs(standin_client::ownerId);
        cloud->clearRequests();
        makePush();
        push->attachAuth(auth.get());
        push->attachSession(session.get());
        runTask(push->start());
        ASSERT_TRUE(runUntil([this] { return !push->registeredFor().has_value(); }, 0ms));
        EXPECT_TRUE(registrations().empty());
    }
    // A missing permission is a normal state, so neither round may log a failure.
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(PushRegistration, ATokenRefreshRegistersAgainOnlyWhileTheAccountStays) {
    startSignedIn();
    ASSERT_TRUE(runUntil([this] { return prefs.pushDevice().has_value(); }, 0ms));
    emit client.tokenRefreshed(QStringLiteral("fcm-secret-token-2"));
    ASSERT_TRUE(runUntil([this] { return registrations().size() == 2; }, 0ms));

    // Only the account is detached and the session stays attached, which must be enough to ignore
    // the next token.
    push->attachAuth(nullptr);
    emit client.tokenRefreshed(QStringLiteral("fcm-secret-token-3"));
    settle();
    EXPECT_EQ(registrations().size(), 2u);
}

namespace {

struct PushWithdrawalCase {
    std::string name{};
    // The stand-in's answer to the DELETE; 0: its own.
    int status = 0;
    // Whether the device id stays in prefs after signing out.
    bool deviceKept = false;
};

class PushWithdrawal : public PushRegistration, public ::testing::WithParamInterface<PushWithdrawalCase> {};

} // namespace

TEST_P(PushWithdrawal, SignOutWithdrawsTheDevice) {
    startSignedIn();
    ASSERT_TRUE(runUntil([this] { return prefs.pushDevice().has_value(); }, 0ms));
    // Copied before signing out, because a successful withdrawal clears it.
    const QString device = *prefs.pushDevice();
    if (GetParam().status != 0)
        cloud->fault(answerWith(QStringLiteral("/api/me/devices/{id}"), GetParam().status,
                                Json{{"error", {{"code", "x"}, {"message", "No."}}}}, "DELETE"));
    // Sign-out goes through the session and not the service, so this also checks that the attached
    // service takes part in it.
    runTask(session->signOut());

    const std::vector<Json> deleted = recorded("DELETE", QStringLiteral("/api/me/devices/") + device);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(prefs.pushDevice().has_value(), GetParam().deviceKept);
    EXPECT_FALSE(push->registeredFor().has_value());
}

// A 404 means the device is already gone and counts as withdrawn, so the id is cleared. After a
// 500 or 403 the cloud may still hold the device, so its id is kept.
INSTANTIATE_TEST_SUITE_P(Answers, PushWithdrawal,
                         ::testing::Values(PushWithdrawalCase{"removed", 0, false},
                                           PushWithdrawalCase{"alreadyGone", 404, false},
                                           PushWithdrawalCase{"serverError", 500, true},
                                           PushWithdrawalCase{"forbidden", 403, true}),
                         [](const auto& named) { return named.param.name; });

TEST_F(PushRegistration, ASignOutDuringThePermissionPromptAnswersFalseAndRegistersNothing) {
    startSignedIn();
    ASSERT_TRUE(runUntil([this] { return prefs.pushDevice().has_value(); }, 0ms));
    cloud->clearRequests();
    // Without a prepared answer the permission request stays open until answerPermission() is
    // called.
    client.requestAnswer.reset();
    // A QCoro task starts running at once, so it is already waiting at the prompt when the
    // sign-out begins.
    QCoro::Task<bool> enabling = push->enable();
    runTask(session->signOut());
    client.answerPermission(platform::PushPermission::authorized);
    // Permission was granted, yet the result is false because the account it was meant for has
    // left.
    EXPECT_FALSE(runTask(std::move(enabling)));
    settle();
    EXPECT_TRUE(registrations().empty());
    ASSERT_EQ(client.asked.size(), 1u);
    const platform::PushPermissionAsk& ask = client.asked.front();
    EXPECT_TRUE(ask.alert && ask.badge && ask.sound);
    EXPECT_FALSE(ask.provisional || ask.critical || ask.announcement || ask.carPlay ||
                 ask.appNotificationSettings);
}

TEST_F(PushRegistration, EnablingRegistersUnderTheSavedAccountOrSignedIn) {
    startSignedIn();
    ASSERT_TRUE(runUntil([this] { return prefs.pushDevice().has_value(); }, 0ms));
    struct Saved {
        std::optional<QString> active{};
        QString key{};
    };
    for (const Saved& saved : {Saved{standin_client::ownerId, standin_client::ownerId},
                               Saved{std::nullopt, QStringLiteral("signed-in")}}) {
        // The saved account is written and then loaded, so the service sees it through the account
        // store. With none saved, the registration is kept under the fixed key "signed-in".
        runTask(prefs.setActiveAccount(saved.active));
        auth->accounts().load();
        ASSERT_EQ(auth->accounts().active(), saved.active);
        cloud->clearRequests();
        EXPECT_TRUE(runTask(push->enable()));
        EXPECT_EQ(push->registeredFor(), saved.key);
        // Enabling registers again even though this device is already registered, once per call.
        EXPECT_EQ(registrations().size(), 1u);
    }

    client.requestAnswer = platform::PushPermission::denied;
    cloud->clearRequests();
    EXPECT_FALSE(runTask(push->enable()));
    EXPECT_TRUE(registrations().empty());
}
