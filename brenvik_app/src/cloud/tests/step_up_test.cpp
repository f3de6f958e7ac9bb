// Step-up confirmation against the cloud stand-in's guarded account (two-step on, "billing" and "team"
// protected): one prompt for every demand made while it is open, its failure forgotten, and the page check
// that lets an earlier confirmation count.

#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace brenvik;
using namespace brenvik::session_testing;
using brenvik::standin_client::guardedCode;
using brenvik::standin_client::guardedId;
using namespace std::chrono_literals;
using platform::testing::CloudStandin;
using platform::testing::runTask;

namespace {

const QString guardedBusiness = QStringLiteral("biz_guarded");

// The root view's step-up dialog as a test drives it: it counts what it was shown, may stay open until
// the test lets it answer, and answers or fails as told.
struct PromptDesk {
    int shown = 0;
    std::vector<StepUpChallenge> challenges;
    bool answer = true;
    // While true, show stays suspended after reporting that it opened, which gives a test time to
    // start further demands.
    bool hold = false;
    // When set, the prompt ends in a UserError with this text and answer is not used.
    std::optional<QString> failWith;
    // Runs before the answer, as the real dialog confirms at the cloud first.
    std::function<QCoro::Task<void>()> confirm;
    platform::Wakeup release;
    platform::Notifier opened;

    // The lambda holds a plain pointer to this desk, so the desk must stay alive and in place
    // while the hook can be called. Fields are read at call time, so changes made after SetUp
    // still take effect.
    std::function<QCoro::Task<bool>(StepUpChallenge)> hook() {
        return [this](StepUpChallenge challenge) { return show(std::move(challenge)); };
    }

    // Count and challenge are stored before opened is notified, so a test woken by it can inspect
    // both at once.
    QCoro::Task<bool> show(StepUpChallenge challenge) {
        ++shown;
        challenges.push_back(std::move(challenge));
        opened.notifyListeners();
        // hold is tested again after each wake, so a wake alone does not end the wait.
        while (hold)
            co_await release.wait();
        // Runs before failWith and answer are looked at; an exception from the confirmation leaves
        // show right here.
        if (confirm) {
            QCoro::Task<void> confirming = confirm();
            co_await std::move(confirming);
        }
        if (failWith)
            throw platform::UserError(*failWith);
        co_return answer;
    }

    // hold has to be cleared before the wake: a resumed show tests it again and would go back to
    // waiting if it were still true.
    void letAnswer() {
        hold = false;
        release.wake();
    }
};

class StepUp : public SessionTest {
protected:
    // The session must exist before the prompt can be attached to it.
    void SetUp() override {
        makeSession();
        session->stepUpPrompt = desk.hook();
    }

    // The guarded account signed in on this device (with its authenticator code).
    void signInGuarded() {
        const QString link = cloud->loginLinkToken(guardedId);
        const SignedIn signedIn = runTask(authApi->completeSignIn(link, {}, std::nullopt, guardedCode));
        runTask(auth->setTokens(signedIn.tokens));
    }

    // The stand-in takes the person's confirmation: the account counts as elevated for ten minutes.
    QCoro::Task<void> elevateAtTheCloud() {
        QCoro::Task<Json> elevating = cloud->controlAsync("POST", QStringLiteral("/_standin/step-up"),
                                                          Json{{"account", "acct_guarded"}});
        co_await std::move(elevating);
    }

    // Earlier faults are cleared first, so in a table one row's answer cannot linger into the
    // next. This drops the faults for other paths as well.
    void answerSettings(int status, const Json& body) {
        cloud->clearFaults();
        cloud->fault(answerWith(QStringLiteral("/api/me/stepup"), status, body));
    }

    // Oldest first, so {403, 200} reads as refused, then repeated with success. A record without a
    // status shows up as -1.
    std::vector<int> billingStatuses() {
        std::vector<int> statuses;
        for (const Json& request : recorded("GET", QStringLiteral("/api/t/biz_guarded/billing")))
            statuses.push_back(request.value("status", -1));
        return statuses;
    }

    // An offset from the manual clock as UTC text with milliseconds: isoAt(-60s) names a moment
    // one minute in the past.
    QString isoAt(std::chrono::milliseconds fromNow) const {
        return QDateTime::fromMSecsSinceEpoch(clock.nowMs() + fromNow.count(), Qt::UTC)
            .toString(Qt::ISODateWithMs);
    }

    PromptDesk desk;
};

} // namespace

// The held prompt forces the overlap: the engine's demand opens it, both requests are refused
// while it is open, and only then is it answered.
TEST_F(StepUp, RequestsAndTheEngineShareOnePromptAndItsAnswer) {
    signInGuarded();
    desk.hold = true;
    // The account has to be elevated before the prompt answers true, or the repeated requests
    // would be refused again.
    desk.confirm = [this] { return elevateAtTheCloud(); };
    CloudSession* s = session.get();

    // The engine's demand opens the prompt; the two refused requests arrive while it is open.
    QCoro::Task<bool> engine = s->_engineStepUp(QStringLiteral("billing"));
    ASSERT_TRUE(waitOn(desk.opened, [this] { return desk.shown == 1; }));
    int joined = 0;
    platform::Notifier joining;
    // A copy of the session's own hook, taken before the wrapper replaces it. The wrapper counts
    // the demands of refused requests and passes them on unchanged.
    const auto viaSession = s->api().stepUp;
    s->api().stepUp = [&joined, &joining, viaSession](StepUpChallenge challenge) {
        ++joined;
        joining.notifyListeners();
        return viaSession(std::move(challenge));
    };
    QCoro::Task<Billing> first = s->api().billing(guardedBusiness);
    QCoro::Task<Billing> second = s->api().billing(guardedBusiness);
    // Both requests must have been refused before the prompt is released; one that came later
    // would not show that an open prompt is shared.
    ASSERT_TRUE(waitOn(joining, [&joined] { return joined == 2; }));
    EXPECT_EQ(desk.shown, 1);

    desk.letAnswer();
    EXPECT_TRUE(runTask(std::move(engine)));
    EXPECT_NO_THROW(runTask(std::move(first)));
    EXPECT_NO_THROW(runTask(std::move(second)));

    EXPECT_EQ(desk.shown, 1);
    // Refused once each, then repeated once each after the one confirmation.
    EXPECT_EQ(billingStatuses(), (std::vector<int>{403, 403, 200, 200}));
    ASSERT_TRUE(session->stepUpSettings);
    const StepUpChallenge& shown = desk.challenges.front();
    EXPECT_EQ(shown.area, QStringLiteral("billing"));
    // The engine names just an area, so the methods and the phone in the challenge are expected to
    // come from the settings the session loaded.
    EXPECT_EQ(shown.methods, session->stepUpSettings->usable);
    EXPECT_TRUE(shown.methods.contains(QStringLiteral("email")));
    EXPECT_EQ(shown.phone, session->stepUpSettings->smsPhone);
    EXPECT_TRUE(shown.phone.has_value());
}

// Calls confirmStepUp directly, so no sign-in or refused request is needed.
TEST_F(StepUp, AFailingPromptFailsEveryoneWaitingAndIsForgotten) {
    desk.hold = true;
    desk.failWith = QStringLiteral("The dialog went away.");
    const StepUpChallenge challenge{QStringLiteral("team"), {QStringLiteral("email")}, std::nullopt};
    QCoro::Task<bool> opening = session->confirmStepUp(challenge);
    // Started while the first prompt is held, so it joins that one: both tasks throw, yet the desk
    // is shown once.
    QCoro::Task<bool> sharing = session->confirmStepUp(challenge);
    ASSERT_TRUE(waitOn(desk.opened, [this] { return desk.shown == 1; }));
    desk.letAnswer();
    EXPECT_THROW(runTask(std::move(opening)), platform::UserError);
    EXPECT_THROW(runTask(std::move(sharing)), platform::UserError);
    EXPECT_EQ(desk.shown, 1);

    // The next demand opens a prompt of its own.
    desk.failWith.reset();
    desk.answer = true;
    // letAnswer left hold false, so this prompt and the next answer at once. A yes is not
    // remembered either: the following demand asks again and gets a no, bringing the count to
    // three.
    EXPECT_TRUE(runTask(session->confirmStepUp(challenge)));
    EXPECT_EQ(desk.shown, 2);
    desk.answer = false;
    EXPECT_FALSE(runTask(session->confirmStepUp(challenge)));
    EXPECT_EQ(desk.shown, 3);
}

TEST_F(StepUp, WithoutAPromptTheRequestFailsWithItsOwnRefusal) {
    signInGuarded();
    // With an empty hook confirmStepUp resolves to false instead of throwing, and the request
    // surfaces its original 403 without being sent a second time.
    session->stepUpPrompt = {};
    EXPECT_FALSE(runTask(session->confirmStepUp({QStringLiteral("billing"), {}, std::nullopt})));
    const ApiException refused = standin_client::standinRefusal(session->api().billing(guardedBusiness));
    EXPECT_EQ(refused.status(), 403);
    EXPECT_EQ(refused.code(), QStringLiteral("stepup_required"));
    EXPECT_EQ(billingStatuses(), (std::vector<int>{403}));
}

TEST_F(StepUp, EngineDemandWithoutSettingsOffersEmailOnly) {
    signInGuarded();
    // Settings are planted so that the last check proves the failed load cleared them, not that
    // they were empty all along.
    session->stepUpSettings = StepUpSettings{};
    answerSettings(500, Json{{"error", {{"code", "internal_error"}, {"message", "Down."}}}});
    desk.answer = false;
    EXPECT_FALSE(runTask(session->_engineStepUp(QStringLiteral("team"))));
    ASSERT_EQ(desk.shown, 1);
    EXPECT_EQ(desk.challenges.front().area, QStringLiteral("team"));
    EXPECT_EQ(desk.challenges.front().methods, QStringList{QStringLiteral("email")});
    EXPECT_EQ(desk.challenges.front().phone, std::nullopt);
    EXPECT_FALSE(session->stepUpSettings);
}

TEST_F(StepUp, PageCheckPromptsOnlyWhenTheAreaNeedsAFreshConfirmation) {
    signInGuarded();
    const auto settings = [](Json elevatedUntil, bool enabled = true) {
        return Json{{"enabled", enabled},
                    {"areas", {"billing", "team"}},
                    {"usable", {"totp", "email"}},
                    {"phone", "+44 •••• 109"},
                    {"elevatedUntil", std::move(elevatedUntil)}};
    };
    struct Case {
        const char* name;
        int status;
        Json body;
        const char* area;
        bool promptAnswer;
        // The expected result of needsStepUp: true means the page may open, whether or not a
        // prompt was needed for that.
        bool goesAhead;
        int prompts;
    };
    // Rows that expect no prompt have the desk decline, so their true result cannot have come from
    // the desk. An end 60 seconds ahead lets the page open, one 60 seconds past brings the prompt
    // back.
    const std::vector<Case> cases = {
        // Unreadable settings fail closed: the area opens only after the person confirmed.
        {"settings cannot be loaded, person declines", 503,
         Json{{"error", {{"code", "down"}, {"message", "Down."}}}}, "billing", false, false, 1},
        {"settings cannot be loaded, person confirms", 503,
         Json{{"error", {{"code", "down"}, {"message", "Down."}}}}, "billing", true, true, 1},
        {"two-step off", 200, settings(nullptr, false), "billing", false, true, 0},
        {"area not protected", 200, settings(nullptr), "payouts", false, true, 0},
        {"confirmed, time still ahead", 200, settings(platform::toStdString(isoAt(60s))), "billing", false,
         true, 0},
        {"confirmation ran out", 200, settings(platform::toStdString(isoAt(-60s))), "billing", false, false,
         1},
        {"never confirmed, person confirms", 200, settings(nullptr), "team", true, true, 1},
        {"never confirmed, person declines", 200, settings(nullptr), "team", false, false, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        answerSettings(row.status, row.body);
        // The desk is shared by the rows; without this reset the counts would add up and front()
        // would return an earlier row's challenge.
        desk.shown = 0;
        desk.challenges.clear();
        desk.answer = row.promptAnswer;
        EXPECT_EQ(runTask(session->needsStepUp(QString::fromLatin1(row.area))), row.goesAhead);
        EXPECT_EQ(desk.shown, row.prompts);
        if (row.status == 200) {
            EXPECT_TRUE(session->stepUpSettings &&
                        session->stepUpSettings->enabled == row.body.at("enabled"));
        }
        if (row.prompts == 1) {
            const StepUpChallenge& shown = desk.challenges.front();
            EXPECT_EQ(shown.area, QString::fromLatin1(row.area));
            // Without the settings only the e-mail code is sure to reach the person.
            const QStringList methods = row.status == 200
                                            ? QStringList{QStringLiteral("totp"), QStringLiteral("email")}
                                            : QStringList{QStringLiteral("email")};
            EXPECT_EQ(shown.methods, methods);
            if (row.status == 200) {
                EXPECT_EQ(shown.phone, QStringLiteral("+44 •••• 109"));
            }
        }
    }
}

TEST_F(StepUp, ConfirmationAtTheCloudCountsUntilItRunsOut) {
    signInGuarded();
    // The elevation is known to the cloud alone at this point, so going ahead without a prompt
    // relies on the end named in the settings that the page check loads.
    runTask(elevateAtTheCloud());
    EXPECT_TRUE(runTask(session->needsStepUp(QStringLiteral("billing"))));
    EXPECT_EQ(desk.shown, 0);
    ASSERT_TRUE(session->stepUpSettings && session->stepUpSettings->elevatedUntil);

    // Eleven minutes on, on both clocks: the ten-minute confirmation no longer counts.
    advanceBoth(11min);
    // Declining makes the false below the desk's answer, and the count confirms that it was asked.
    desk.answer = false;
    EXPECT_FALSE(runTask(session->needsStepUp(QStringLiteral("billing"))));
    EXPECT_EQ(desk.shown, 1);
}

namespace {

// The dialog's road: a code by e-mail, read from the stand-in's outbox as the person reads the mail, typed
// with a space as people do, and checked through the session.
QCoro::Task<void> confirmByEmail(CloudSession* session, CloudStandin* cloud) {
    QCoro::Task<void> sending = session->api().stepUpSend(QStringLiteral("email"));
    co_await std::move(sending);
    QCoro::Task<Json> reading = cloud->controlAsync("GET", QStringLiteral("/_standin/outbox"));
    const Json outbox = co_await std::move(reading);
    QString code;
    // The loop does not stop at a match, so the last "stepup" message listed supplies the code.
    for (const Json& message : outbox.value("messages", Json::array())) {
        if (message.value("kind", std::string()) == "stepup")
            code = platform::toQString(message.value("code", std::string()));
    }
    // A code such as 123456 is typed as "123 456". The check goes through the session rather than
    // its api, because the session is what keeps the confirmed end.
    QCoro::Task<void> verifying =
        session->verifyStepUp(QStringLiteral("email"), code.left(3) + " " + code.mid(3));
    co_await std::move(verifying);
}

} // namespace

TEST_F(StepUp, ACodeConfirmedInThePromptRepeatsTheRequestOnceACancelDoesNot) {
    signInGuarded();
    // A cancelled prompt hands the caller the original refusal: one 403, no repeat and no kept
    // end.
    desk.answer = false;
    const ApiException cancelled = standin_client::standinRefusal(session->api().billing(guardedBusiness));
    EXPECT_EQ(cancelled.code(), QStringLiteral("stepup_required"));
    EXPECT_EQ(billingStatuses(), (std::vector<int>{403}));
    EXPECT_FALSE(session->elevatedUntil);

    // Empties the request record so the statuses below cover the second call alone. desk.shown is
    // not reset, so the 2 expected there is one prompt for each billing call.
    cloud->clearRequests();
    desk.answer = true;
    // Runs inside the open prompt while the billing request is suspended, so the verification has
    // finished before that request is repeated.
    desk.confirm = [this] { return confirmByEmail(session.get(), cloud.get()); };
    EXPECT_NO_THROW(runTask(session->api().billing(guardedBusiness)));
    EXPECT_EQ(billingStatuses(), (std::vector<int>{403, 200}));
    EXPECT_EQ(desk.shown, 2);
    ASSERT_TRUE(session->elevatedUntil);
    EXPECT_GT(session->elevatedUntil->toMSecsSinceEpoch(), clock.nowMs());
    // The send and the check went once each, without a prompt of their own.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/stepup/send")), 1);
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/stepup/verify")), 1);
}

TEST_F(StepUp, VerifiedEndIsKeptAsAnsweredAndGoesWithTheWorkspaceState) {
    signInGuarded();
    // Only the digits go: the authenticator code typed with separators still counts.
    runTask(session->verifyStepUp(QStringLiteral("totp"), QStringLiteral("13 57-90")));
    ASSERT_TRUE(session->elevatedUntil);

    // An answer without "until" replaces the kept end with none.
    CloudStandin::Fault noEnd =
        answerWith(QStringLiteral("/api/auth/stepup/verify"), 200, Json{{"ok", true}}, "POST");
    cloud->fault(noEnd);
    runTask(session->verifyStepUp(QStringLiteral("totp"), guardedCode));
    EXPECT_FALSE(session->elevatedUntil);

    cloud->clearFaults();
    runTask(session->verifyStepUp(QStringLiteral("totp"), guardedCode));
    ASSERT_TRUE(session->elevatedUntil);
    session->resetWorkspace();
    EXPECT_FALSE(session->elevatedUntil);
}

TEST_F(StepUp, AWrongCodeLeavesTheKeptEndAlone) {
    signInGuarded();
    // The end is planted a minute ahead rather than earned, so the wrong code is the only
    // verification made here and a changed value could only be its doing.
    session->elevatedUntil = QDateTime::fromMSecsSinceEpoch(clock.nowMs() + 60'000, Qt::UTC);
    const std::optional<QDateTime> kept = session->elevatedUntil;
    const ApiException wrong = standin_client::standinRefusal(
        session->verifyStepUp(QStringLiteral("totp"), QStringLiteral("000000")));
    EXPECT_EQ(wrong.code(), QStringLiteral("invalid_code"));
    EXPECT_EQ(session->elevatedUntil, kept);
}

TEST_F(StepUp, PageCheckCountsTheSessionsOwnConfirmationWhenTheSettingsNameNone) {
    signInGuarded();
    // No "elevatedUntil" in the answer, which leaves the session's own end as the one thing that
    // can open the page without a prompt.
    const Json withoutEnd = Json{{"enabled", true}, {"areas", {"billing"}}, {"usable", {"email"}}};
    struct Case {
        const char* name;
        // Offset of the session's end from the manual clock; nullopt means the session holds no
        // end.
        std::optional<std::chrono::seconds> sessionEnd;
        bool goesAhead;
        int prompts;
    };
    const std::vector<Case> cases = {
        {"confirmed here, still ahead", 60s, true, 0},
        {"confirmed here, ran out", -60s, false, 1},
        {"never confirmed", std::nullopt, false, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        answerSettings(200, withoutEnd);
        // Cleared for each row, or the third would inherit the end set by the second.
        session->elevatedUntil.reset();
        if (row.sessionEnd)
            session->elevatedUntil = QDateTime::fromMSecsSinceEpoch(
                clock.nowMs() + std::chrono::milliseconds(*row.sessionEnd).count(), Qt::UTC);
        desk.shown = 0;
        // The desk declines, so a true result has to come from the kept end.
        desk.answer = false;
        EXPECT_EQ(runTask(session->needsStepUp(QStringLiteral("billing"))), row.goesAhead);
        EXPECT_EQ(desk.shown, row.prompts);
    }
}
