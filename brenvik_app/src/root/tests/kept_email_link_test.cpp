/*
 * Checks that an e-mail link which arrives in local mode outlives the end of the process: it is
 * kept in the token vault and replayed at the next start. Two fake hosts stand for the two runs
 * and share the vault and the preferences folder. receiveInLocalMode() feeds the first host and
 * restart() builds the second and replays into it. The tests then look at the pending links, the
 * links shown and what is left in the vault.
 */
#include "brenvik_app/src/root/app_links.h"
#include "brenvik_app/src/root/kept_email_link.h"
#include "brenvik_app/src/root/tests/fake_link_host.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::links_testing;
using platform::testing::runTask;

namespace {

constexpr qint64 kMinute = 60'000;

// One run of the app in local mode that receives a link, then the next start in cloud mode on the same
// vault and preferences.
class KeptEmailLinkTest : public PendingLinksTest {
protected:
    void receiveInLocalMode(const QString& link) { runTask(AppLinks::opened(first, link)); }
    // The next start, `later` ms after the first run's time.
    FakeLinkHost& restart(qint64 later) {
        // A new process starts without pending links. Clearing them here means that a link found
        // after the replay came from the vault and not from the first run.
        clear();
        next = std::make_unique<FakeLinkHost>(dir.path(), FakeMode::cloud);
        // The new host was built with an empty vault of its own, so this has to come before the
        // replay.
        next->vault = first.vault;
        // Counted from the first host's clock, so `later` is the age of the kept link.
        next->now = first.now + later;
        runTask(AppLinks::replayKept(*next));
        return *next;
    }
    const QString key = QString::fromLatin1(KeptEmailLink::vaultKey);

    // Declared before the first host, which is built from its path.
    QTemporaryDir dir;
    FakeLinkHost first{dir.path(), FakeMode::local};
    std::unique_ptr<FakeLinkHost> next;
};

TEST_F(KeptEmailLinkTest, IsInTheVaultBeforeTheSwitchLeavesAndReplaysOnce) {
    receiveInLocalMode("/transfer?id=tr_9&token=tt");
    EXPECT_EQ(first.switches, 1);
    ASSERT_TRUE(first.vaultAtSwitch);
    // The copy was taken inside switchToCloud(), so a link written only after the switch would be
    // missing here.
    ASSERT_EQ(first.vaultAtSwitch->count(key), 1u);

    restart(14 * kMinute);
    ASSERT_TRUE(pendingTransferLink());
    EXPECT_EQ(*pendingTransferLink(), (EmailLink{EmailLinkKind::transfer, "tt", "tr_9", std::nullopt}));
    EXPECT_EQ(next->switches, 0);
    // The replay also takes the link out of the vault, which is why the second restart finds
    // nothing.
    EXPECT_TRUE(first.vault->values.empty());

    // Once only.
    restart(14 * kMinute);
    EXPECT_FALSE(pendingTransferLink());
}

TEST_F(KeptEmailLinkTest, DropsLinksOlderThanFifteenMinutes) {
    struct Case {
        qint64 later;
        bool replayed;
    };
    // The limit itself still counts: 900,000 ms is replayed and 900,001 ms is not. An age of -1,
    // as after the clock was set back, is dropped too. The vault ends up empty in each case.
    for (const Case& c : {Case{15 * kMinute, true}, Case{15 * kMinute + 1, false}, Case{-1, false}}) {
        receiveInLocalMode("/sign-in?error=expired");
        restart(c.later);
        EXPECT_EQ(pendingSignInLink().has_value(), c.replayed) << c.later;
        if (c.replayed) {
            EXPECT_EQ(pendingSignInLink()->error, "expired");
        }
        EXPECT_TRUE(first.vault->values.empty()) << c.later;
    }
}

TEST_F(KeptEmailLinkTest, VerificationComesBackToTheEmailLinkScreen) {
    receiveInLocalMode("/verify-email#token=v1");
    EXPECT_TRUE(first.shown.size() == 1u);
    // A verification goes to showEmailLink() on both runs, not to one of the pending slots.
    FakeLinkHost& again = restart(kMinute);
    ASSERT_EQ(again.shown.size(), 1u);
    EXPECT_EQ(again.shown[0], (EmailLink{EmailLinkKind::verify, "v1"}));
}

TEST_F(KeptEmailLinkTest, InvitationIsStoredAsAnInviteNotKept) {
    receiveInLocalMode("/invite?token=inv1");
    // The preferences carry the invitation over to the next start, and it is already there when
    // the switch happens.
    EXPECT_EQ(first.inviteAtSwitch, "inv1");
    EXPECT_TRUE(first.vaultAtSwitch->empty());
}

TEST_F(KeptEmailLinkTest, OnlyASwitchThatEndsTheProcessKeepsTheLink) {
    // With no mode chosen the switch leaves the process running, so the pending link in memory is
    // enough and nothing is written.
    first.mode = FakeMode::none;
    receiveInLocalMode("/transfer?id=tr_1");
    EXPECT_EQ(first.switches, 1);
    EXPECT_TRUE(first.vault->values.empty());

    first.mode = FakeMode::local;
    receiveInLocalMode("/sign-in?token=plain");
    // Still the one switch from above: a plain sign-in token in local mode neither switches nor is
    // kept.
    EXPECT_EQ(first.switches, 1);
    EXPECT_TRUE(first.vault->values.empty());
}

TEST_F(KeptEmailLinkTest, ALockedVaultDoesNotStopTheSwitch) {
    // The write now throws. The link must still become pending and the switch must still go ahead.
    first.vault->failWrites = true;
    receiveInLocalMode("/transfer?id=tr_1");
    EXPECT_EQ(first.switches, 1);
    EXPECT_TRUE(pendingTransferLink());
}

TEST_F(KeptEmailLinkTest, UnreadableOrMisplacedLinksAreDropped) {
    // In turn: text that is not JSON, a kind that does not exist, and a link without the time it
    // was kept. Each is removed from the vault as well, so it is not met again at the next start.
    for (const QString& text :
         {QStringLiteral("not json"), QStringLiteral(R"({"kind":"bogus","token":"t","at":1})"),
          QStringLiteral(R"({"kind":"verify","token":"t"})")}) {
        first.vault->values[key] = text;
        FakeLinkHost& again = restart(0);
        EXPECT_TRUE(again.shown.empty()) << text.toStdString();
        EXPECT_TRUE(first.vault->values.empty()) << text.toStdString();
    }
    // A start that is not in cloud mode after all does not switch again.
    receiveInLocalMode("/verify-email?token=v");
    // Built by hand because restart() makes a host in cloud mode.
    next = std::make_unique<FakeLinkHost>(dir.path(), FakeMode::local);
    next->vault = first.vault;
    next->now = first.now;
    runTask(AppLinks::replayKept(*next));
    EXPECT_EQ(next->switches, 0);
    EXPECT_TRUE(next->shown.empty());
    EXPECT_TRUE(first.vault->values.empty());
}

TEST_F(KeptEmailLinkTest, StoredFormCarriesEveryField) {
    const EmailLink link{EmailLinkKind::signIn, "", std::nullopt, "denied"};
    const auto kept = KeptEmailLink::fromText(KeptEmailLink::toText(link, 123));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->link, link);
    EXPECT_EQ(kept->keptAtMs, 123);
    const EmailLink transfer{EmailLinkKind::transfer, "t", "tr", std::nullopt};
    EXPECT_EQ(KeptEmailLink::fromText(KeptEmailLink::toText(transfer, 5))->link, transfer);
}

} // namespace
