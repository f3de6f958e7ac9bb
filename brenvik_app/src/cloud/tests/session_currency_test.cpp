// Late answers: the stand-in holds an answer while the person signs out, switches workspace or the
// session goes, and the answer that arrives afterwards changes nothing.

#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

using namespace brenvik;
using namespace brenvik::session_testing;
using namespace std::chrono_literals;

namespace {

// Long enough for the interruption to finish first; the answer then comes on its own.
constexpr std::chrono::milliseconds heldFor = 1500ms;

class SessionCurrency : public SessionTest {
protected:
    // Runs the event loop (through the stand-in's request log) until the stand-in has received that
    // request; false when it never came.
    bool received(const QByteArray& method, const QString& path) {
        for (int look = 0; look < 500; ++look) {
            if (countOf(method, path) > 0)
                return true;
        }
        return false;
    }

    Workspace managed(const QString& id) {
        const std::vector<Workspace> all = session->managedWorkspaces();
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&id](const Workspace& workspace) { return workspace.id == id; });
        EXPECT_NE(found, all.end()) << id.toStdString();
        return found == all.end() ? Workspace{} : *found;
    }
};

// Which answer is held, and what happens while it is.
struct Interruption {
    std::string name;
    QString heldPath;
    // Signs out; otherwise the session is disposed.
    bool signOut = true;
};

class SessionLateAnswers : public SessionCurrency, public ::testing::WithParamInterface<Interruption> {};

TEST_P(SessionLateAnswers, ChangeNothingAfterTheSessionMovedOn) {
    const Interruption& row = GetParam();
    storeSignIn(QStringLiteral("acct_owner"));
    cloud->fault(holdAnswers(row.heldPath, heldFor));
    makeSession();
    cloud->clearRequests();
    QCoro::Task<void> restoring = session->restore();
    ASSERT_TRUE(
        received("GET", QString(row.heldPath).replace(QStringLiteral("{t}"), QStringLiteral("biz_bakery"))));

    if (row.signOut) {
        runTask(session->signOut());
        ASSERT_EQ(session->stage(), CloudStage::signedOut);
    } else {
        session->dispose();
    }
    const int noticesBefore = notices;

    // Only the person's load raises: later steps simply stop.
    bool changed = false;
    try {
        runTask(std::move(restoring), 10s);
    } catch (const SessionStateError& error) {
        changed = true;
        EXPECT_STREQ(error.what(), "Session changed");
    }
    EXPECT_EQ(changed, row.heldPath == QStringLiteral("/api/me"));
    EXPECT_EQ(session->stage(), row.signOut ? CloudStage::signedOut : CloudStage::restoring);
    EXPECT_EQ(notices, noticesBefore);
    EXPECT_FALSE(session->notice());
    EXPECT_FALSE(session->terms);
    EXPECT_FALSE(session->billing());
    EXPECT_EQ(models.count(), 0);
    if (row.signOut) {
        // Nothing of the person came back after the reset.
        EXPECT_FALSE(session->me());
        EXPECT_FALSE(session->workspace());
    }
}

INSTANTIATE_TEST_SUITE_P(
    HeldAnswers, SessionLateAnswers,
    ::testing::Values(Interruption{"PersonThenSignOut", QStringLiteral("/api/me")},
                      Interruption{"TermsThenSignOut", QStringLiteral("/api/t/{t}/terms")},
                      Interruption{"BillingThenSignOut", QStringLiteral("/api/t/{t}/billing")},
                      Interruption{"PersonThenDispose", QStringLiteral("/api/me"), false},
                      Interruption{"TermsThenDispose", QStringLiteral("/api/t/{t}/terms"), false}),
    [](const ::testing::TestParamInfo<Interruption>& tested) { return tested.param.name; });

TEST_F(SessionCurrency, LoadMeRaisesWhenTheSessionWasResetMeanwhile) {
    makeSession();
    runTask(auth->setTokens(signInAs(*authApi, QStringLiteral("acct_owner")).tokens));
    cloud->fault(holdAnswers(QStringLiteral("/api/me"), heldFor));
    QCoro::Task<Me> loading = session->loadMe();
    ASSERT_TRUE(received("GET", QStringLiteral("/api/me")));
    session->resetWorkspace();

    EXPECT_THROW(runTask(std::move(loading)), SessionStateError);
    EXPECT_FALSE(session->me());
}

// Switching workspace leaves the generation alone: the workspace part of the test drops the old answer.
TEST_F(SessionCurrency, TermsOfTheWorkspaceLeftBehindAreDropped) {
    storeSignIn(QStringLiteral("acct_owner"));
    makeSession();
    restore();
    ASSERT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
    ASSERT_EQ(models.count(), 1);

    cloud->fault(holdAnswers(QStringLiteral("/api/t/biz_cafe/terms"), heldFor));
    cloud->clearRequests();
    QCoro::Task<void> entering = session->enterWorkspace(managed(QStringLiteral("biz_cafe")));
    ASSERT_TRUE(received("GET", QStringLiteral("/api/t/biz_cafe/terms")));
    runTask(session->openWorkspace(managed(QStringLiteral("biz_bakery")), std::nullopt));
    ASSERT_EQ(session->stage(), CloudStage::ready);
    const int noticesBefore = notices;

    runTask(std::move(entering), 10s);
    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
    EXPECT_EQ(notices, noticesBefore);
    // No model was made for the workspace left behind, and no billing asked for it.
    EXPECT_EQ(models.count(), 2);
    for (const QUrl& uri : models.uris)
        EXPECT_EQ(uri.path(), QStringLiteral("/api/t/biz_bakery/rpc"));
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_cafe/billing")), 0);
}

TEST_F(SessionCurrency, LateBillingOfADisposedSessionConnectsNothing) {
    storeSignIn(QStringLiteral("acct_owner"));
    makeSession();
    restore();
    const int made = models.count();

    cloud->fault(holdAnswers(QStringLiteral("/api/t/biz_bakery/billing"), heldFor));
    cloud->clearRequests();
    QCoro::Task<bool> checking = session->checkPayment();
    ASSERT_TRUE(received("GET", QStringLiteral("/api/t/biz_bakery/billing")));
    session->dispose();
    const int noticesBefore = notices;

    EXPECT_FALSE(runTask(std::move(checking), 10s));
    EXPECT_EQ(models.count(), made);
    EXPECT_EQ(notices, noticesBefore);
}

} // namespace
