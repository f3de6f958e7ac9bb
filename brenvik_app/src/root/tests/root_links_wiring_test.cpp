/*
 * Checks what the root does with links: one given at the start, ones that arrive later, one kept
 * in the vault and the browser's return from a sign-in. Tests put the saved mode, link source and
 * vault they need in place before startState, because the state receives them when it is built.
 * They then emit a link or move the clock, and read the visits, the first screen or the session's
 * restore count. A link may be handled partly after the emit returns, so several tests wait for a
 * change signal before they check.
 */
#include "brenvik_app/src/root/tests/root_fixture.h"

#include "brenvik_app/src/cloud/oauth_vault.h"
#include "brenvik_app/src/root/kept_email_link.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

namespace brenvik::testing {
namespace {

using platform::testing::runTask;

const QString kBooking = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString kOtherBooking = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

class RootLinksTest : public RootTest {
protected:
    void makeLinks(std::optional<QString> startLink = std::nullopt) {
        LinkSource::Options made;
        // A fresh name for each source keeps test runs side by side from sharing one.
        made.socketName =
            QStringLiteral("brenvik-root-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        made.startLink = std::move(startLink);
        links = std::make_unique<LinkSource>(made);
    }
    // Lets a link's handling that went past its first wait finish.
    void settle() {
        QSignalSpy changed(&visits, &platform::Notifier::changed);
        if (changed.isEmpty())
            changed.wait(1000);
    }
    void keepLink(const EmailLink& link, qint64 keptAtMs) {
        // Written straight into the vault's values in the kept form, as if an earlier run had
        // stored the link.
        vault->values[QString::fromLatin1(KeptEmailLink::vaultKey)] = KeptEmailLink::toText(link, keptAtMs);
    }
};

TEST_F(RootLinksTest, TheStartLinkIsHandledAtStart) {
    makeLinks(QStringLiteral("/?booking_food=") + kBooking);
    startState();
    if (!visits.values().bookingFoodVisit)
        settle();
    EXPECT_EQ(visits.values().bookingFoodVisit, kBooking);
    // The state already took the link while starting, so a second take finds nothing.
    EXPECT_FALSE(links->takeStartLink().has_value()) << "the start link is taken once";
}

TEST_F(RootLinksTest, LaterLinksArriveUntilDispose) {
    makeLinks();
    startState();
    emit links->linkReceived(QStringLiteral("/?booking_food=") + kBooking);
    if (!visits.values().bookingFoodVisit)
        settle();
    EXPECT_EQ(visits.values().bookingFoodVisit, kBooking);

    state->dispose();
    emit links->linkReceived(QStringLiteral("/?booking_food=") + kOtherBooking);
    // Gives a handler that was still connected the chance to run, so the unchanged booking means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(visits.values().bookingFoodVisit, kBooking) << "the link subscription is cancelled";
}

TEST_F(RootLinksTest, APlainSignInLinkShowsTheLinkScreenBeforeTheGates) {
    saveMode(QStringLiteral("cloud"));
    makeLinks();
    BrenvikAppState& root = startState();
    signIn();
    // An account with only the "food" app lands on joinApp, which gives the link screen a gate to
    // come before.
    root._sawAccount(accountOf("a1", QStringList{"food"}));
    ASSERT_EQ(root.firstScreenName(), "joinApp");
    QSignalSpy rebuilds(&root, &BrenvikAppState::screenChanged);

    emit links->linkReceived(QStringLiteral("/sign-in?token=tok-1"));
    // The signal may fire inside the emit or later, so the spy is made beforehand and checked
    // before waiting.
    ASSERT_TRUE(!rebuilds.isEmpty() || rebuilds.wait(1000));
    ASSERT_TRUE(root.pendingLink().has_value());
    EXPECT_EQ(root.pendingLink()->token, "tok-1");
    EXPECT_EQ(root.firstScreenName(), "emailLink");
    EXPECT_EQ(root.pageName(), "EmailLinkScreen");

    root.linkDone();
    EXPECT_FALSE(root.pendingLink().has_value());
    EXPECT_EQ(root.firstScreenName(), "joinApp");
    // One restore came from the start and the second from linkDone.
    EXPECT_EQ(sessions[0]->restores, 2) << "the session restores again to pick the sign-in up";
}

TEST_F(RootLinksTest, ABrowserReturnIsPairedWithTheVerifierKeptInTheRootsSecureStorage) {
    BrenvikAppState& root = startState();
    // One minute after the manual clock's time, so the record stays current while the clock stands
    // still.
    const QString expires =
        QDateTime::fromMSecsSinceEpoch(clock.nowMs() + 60'000, Qt::UTC).toString(Qt::ISODateWithMs);
    // The origin is taken from the root's own API address, so the record belongs to the server the
    // root talks to.
    secrets->items.insert(OAuthVault::key, platform::dumpJsonQ(Json{
                                               {"expires", platform::toStdString(expires)},
                                               {"origin", platform::toStdString(originOf(root.apiBaseUrl()))},
                                               {"verifier", "kept-verifier"},
                                               {"fresh", false}}));

    const QUrl link(QStringLiteral("brenvik-business://signed-in?code=c-1"));
    // The link's code c-1 and the kept verifier are joined into one token. The second call finds
    // no record and so gives none.
    EXPECT_EQ(runTask(root.browserSignInToken(link)), QStringLiteral("oauth:app:c-1:kept-verifier"));
    EXPECT_FALSE(secrets->items.contains(OAuthVault::key)) << "the record is used once";
    EXPECT_EQ(runTask(root.browserSignInToken(link)), std::nullopt);
}

TEST_F(RootLinksTest, FinishingANonSignInLinkDoesNotRestoreAgain) {
    saveMode(QStringLiteral("cloud"));
    makeLinks();
    BrenvikAppState& root = startState();
    QSignalSpy rebuilds(&root, &BrenvikAppState::screenChanged);
    emit links->linkReceived(QStringLiteral("/verify-email?token=v-1"));
    ASSERT_TRUE(!rebuilds.isEmpty() || rebuilds.wait(1000));
    ASSERT_EQ(root.firstScreenName(), "emailLink");
    root.linkDone();
    // The link screen closes in the same way as for a sign-in, but the count stays at the 1 from
    // the start.
    EXPECT_EQ(sessions[0]->restores, 1);
}

TEST_F(RootLinksTest, AKeptLinkIsReplayedBeforeTheSessionRestores) {
    saveMode(QStringLiteral("cloud"));
    // Kept one minute before the manual clock's time.
    keepLink(EmailLink{EmailLinkKind::signIn, QString(), std::nullopt, QStringLiteral("access_denied")},
             clock.nowMs() - 60'000);
    startState();
    QCoreApplication::processEvents();
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_EQ(sessions[0]->restores, 1);
    EXPECT_EQ(sessions[0]->signInPendingAtRestore, true) << "the replayed link waits for the restore";
    EXPECT_TRUE(vault->values.empty()) << "a kept link is replayed once";
}

TEST_F(RootLinksTest, AVaultThatNeverAnswersDelaysTheRestoreOnlyUpToTheLimit) {
    saveMode(QStringLiteral("cloud"));
    // Replaced before the start, since the state gets its vault then.
    vault = std::make_shared<HangingVault>();
    startState();
    QCoreApplication::processEvents();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->restores, 0);

    // Tests both sides of the limit: at 1999 ms the restore still waits, and one more millisecond
    // makes 2000 and lets it run.
    clock.advance(std::chrono::milliseconds(1999));
    timers.fireDue();
    EXPECT_EQ(sessions[0]->restores, 0);
    clock.advance(std::chrono::milliseconds(1));
    timers.fireDue();
    EXPECT_EQ(sessions[0]->restores, 1);
}

} // namespace
} // namespace brenvik::testing
