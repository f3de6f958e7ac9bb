/*
 * Drives the gate with a signed-in root whose requests CloudStandin answers, and follows a press
 * from the button to what the root ends up with. The tests cover joining, agreeing to the terms,
 * failed answers and a sign-out during a running action. A press only starts the work: a test has
 * to wait for `busy` to fall, or for its own flag, before it looks at the outcome.
 */
#include "brenvik_app/src/gates/agree_screen.h"

#include "brenvik_app/src/gates/tests/gates_fixture.h"
#include "harlune_ui/testing/window_driver.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using gates_testing::GatesTest;
using harlune::ui::testing::waitUntil;
using platform::testing::CloudStandin;

class AgreeScreenTest : public GatesTest {
protected:
    // Binds to the fixture's `state`, so a root has to exist by then, or the gate stays without an
    // action. The kind alone binds nothing; the root set after it fills the texts and callbacks.
    std::unique_ptr<AgreeScreenState> gateFor(const QString& kind) {
        auto gate = std::make_unique<AgreeScreenState>();
        gate->setKind(kind);
        gate->setAppState(state.get());
        return gate;
    }
    void answerOnce(const QString& path, int status, const QByteArray& body) {
        CloudStandin::Fault fault;
        fault.method = "POST";
        fault.path = path;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = status;
        fault.body = body;
        // Used up by one request, so the next one gets the cloud's ordinary answer.
        fault.count = 1;
        cloud->fault(fault);
    }
};

TEST_F(AgreeScreenTest, JoiningCreatesTheBusinessAccountAndTheRootShowsTheHome) {
    BrenvikAppState& root = signedInRoot(QStringLiteral("acct_outsider"));
    ASSERT_EQ(root.firstScreenName(), QStringLiteral("joinApp"));
    auto gate = gateFor(QStringLiteral("joinApp"));
    EXPECT_EQ(gate->title(), QStringLiteral("Create your Brenvik Business account"));
    EXPECT_TRUE(gate->body().contains(QStringLiteral("as otto.outsider@example.test, but")));
    EXPECT_EQ(gate->agreeLabel(), QStringLiteral("Agree and create account"));

    gate->agree();
    EXPECT_TRUE(gate->busy());
    EXPECT_EQ(gate->agreeLabel(), QStringLiteral("Creating…"));
    // Dropped by the `_busy` check in agree(), since the first press set the flag before it
    // returned.
    gate->agree();
    // _agree() clears `busy` and calls `onDone` without suspending in between, so when this wait
    // ends the root already has the account.
    ASSERT_TRUE(waitUntil([&] { return !gate->busy(); }));
    EXPECT_EQ(requestLines(), std::vector<std::string>{"POST /api/me/apps"}) << "one press, one request";
    ASSERT_TRUE(root.account().has_value());
    EXPECT_TRUE(root.account()->apps->contains(QStringLiteral("business")));
    EXPECT_EQ(root.firstScreenName(), QStringLiteral("home"));
    EXPECT_EQ(root.pageName(), QString()) << "the mode chooser shows, not a gate";
}

TEST_F(AgreeScreenTest, AgreeingToTheTermsReadsTheAccountAgainAndOpensTheHome) {
    struct Case {
        const char* account;
        QString title;
    };
    const std::vector<Case> cases{{"acct_unagreed", QStringLiteral("One last step")},
                                  {"acct_behind", QStringLiteral("Brenvik’s terms have changed")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        BrenvikAppState& root = signedInRoot(QString::fromLatin1(c.account));
        ASSERT_EQ(root.firstScreenName(), QStringLiteral("terms"));
        EXPECT_EQ(root.pageName(), RootPages::termsScreen);
        auto gate = gateFor(QStringLiteral("terms"));
        EXPECT_EQ(gate->title(), c.title);
        gate->agree();
        EXPECT_EQ(gate->agreeLabel(), QStringLiteral("Saving…"));
        ASSERT_TRUE(waitUntil([&] { return !gate->busy(); }));
        // Agreeing takes a second request to read the account, where joining gets by with its
        // single POST.
        EXPECT_EQ(requestLines(), (std::vector<std::string>{"POST /api/me/terms", "GET /api/me"}));
        ASSERT_TRUE(root.account().has_value());
        EXPECT_EQ(root.account()->appTerms->value(QStringLiteral("business")),
                  std::optional<QString>(QStringLiteral("2026-10-26")));
        EXPECT_EQ(root.firstScreenName(), QStringLiteral("home"));
        gate.reset();
        state.reset();
    }
}

TEST_F(AgreeScreenTest, AFailedActionShowsItsSentenceAndLeavesTheGateUsable) {
    BrenvikAppState& root = signedInRoot(QStringLiteral("acct_outsider"));
    auto gate = gateFor(QStringLiteral("joinApp"));
    QSignalSpy shown(gate.get(), &AgreeScreenState::errorShown);
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QString message;
    };
    // The first two answers have status 200 but hold no readable account, so the app's own
    // sentence is shown; the refusal brings the cloud's message instead.
    const std::vector<Case> cases{
        {"a user that is not an object", 200, R"({"user": "acct_outsider"})",
         QStringLiteral("Brenvik sent an answer this app cannot read. Please try again.")},
        {"no user", 200, R"({})",
         QStringLiteral("Brenvik sent an answer this app cannot read. Please try again.")},
        {"the cloud's refusal", 409,
         R"({"error": {"code": "terms_version_mismatch", "message": "These terms have changed."}})",
         QStringLiteral("These terms have changed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        answerOnce(QStringLiteral("/api/me/apps"), c.status, c.body);
        gate->agree();
        // errorShown is emitted before `busy` falls, so waiting for the latter is enough to count
        // the former.
        ASSERT_TRUE(waitUntil([&] { return !gate->busy(); }));
        ASSERT_EQ(shown.count(), 1);
        EXPECT_EQ(shown.at(0).at(0).toString(), c.message);
        EXPECT_EQ(gate->agreeLabel(), QStringLiteral("Agree and create account"));
        EXPECT_EQ(root.firstScreenName(), QStringLiteral("joinApp"));
    }
    // The gate is usable again: the next press goes through.
    gate->agree();
    ASSERT_TRUE(waitUntil([&] { return !gate->busy(); }));
    EXPECT_EQ(root.firstScreenName(), QStringLiteral("home"));
}

TEST_F(AgreeScreenTest, SigningOutWhileTheActionRunsLeavesNothingToDoAfterwards) {
    BrenvikAppState& root = signedInRoot(QStringLiteral("acct_outsider"));
    CloudStandin::Fault slow;
    slow.method = "POST";
    slow.path = QStringLiteral("/api/me/apps");
    slow.kind = CloudStandin::FaultKind::delay;
    // Long enough for the sign-out below to happen while the request is still pending.
    slow.delay = std::chrono::milliseconds(400);
    cloud->fault(slow);
    auto gate = gateFor(QStringLiteral("joinApp"));
    bool finished = false;
    const std::function<QCoro::Task<Account>()> joining = gate->action;
    // Whatever the answer (the sign-out may have ended the token the request carries), it ends.
    gate->action = [joining, &finished]() -> QCoro::Task<Account> {
        // This coroutine writes `finished` after its await through the closure, which stays alive
        // in the copy _agree() keeps.
        std::optional<Account> account;
        std::exception_ptr failure;
        try {
            QCoro::Task<Account> call = joining();
            account = co_await std::move(call);
        } catch (...) {
            failure = std::current_exception();
        }
        // Set on success and failure alike; the outcome is then passed on, so the gate meets the
        // same result as without the wrapper.
        finished = true;
        if (failure)
            std::rethrow_exception(failure);
        co_return *account;
    };
    QSignalSpy shown(gate.get(), &AgreeScreenState::errorShown);
    QSignalSpy changes(gate.get(), &AgreeScreenState::changed);

    gate->agree();
    ASSERT_TRUE(gate->busy());
    gate->other();
    ASSERT_TRUE(waitUntil([&] { return !root.auth().tokens().has_value(); }));
    EXPECT_NE(root.firstScreenName(), QStringLiteral("joinApp"));
    // The root took the gate off the screen.
    gate->leave();
    // The press itself emitted `changed`; from here on only signals after leave() are counted.
    changes.clear();
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    // `finished` turns true before _agree() resumes, so a few event rounds give a stray signal the
    // chance to appear.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(shown.count(), 0);
    // _agree() returns at its `_left` check, ahead of the line that clears `_busy`.
    EXPECT_TRUE(gate->busy());
    EXPECT_FALSE(root.account().has_value()) << "the joined account never reached the root";
}

} // namespace
} // namespace brenvik
