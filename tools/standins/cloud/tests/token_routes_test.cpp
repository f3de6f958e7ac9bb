#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/tests/standin_calls.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

struct Pair {
    QString access;
    QString refresh;
};

Pair pairOf(const Answer& answer) {
    return {answer.text("accessToken"), answer.text("refreshToken")};
}

class CloudStandinTokensTest : public ::testing::Test {
protected:
    Pair signIn(const QString& account) {
        const Answer answer = cloud_standin::testing::signInByLink(cloud, calls, account);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so can't be
        // used in a function that returns a Pair. A failed sign-in is recorded and the test
        // carries on with whatever was read.
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return pairOf(answer);
    }
    // Returns the whole answer, not a Pair, so that tests can also check the status and code of a
    // refusal.
    Answer refresh(const QString& token) {
        return calls.post(QStringLiteral("/api/auth/refresh"), Json{{"refreshToken", token.toStdString()}});
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinTokensTest, ARefreshTokenIsSpentOnceAndReplacedByANewPair) {
    const Pair first = signIn(QStringLiteral("acct_owner"));
    const Answer renewed = refresh(first.refresh);
    ASSERT_EQ(renewed.status, 200) << renewed.body.constData();
    const Pair second = pairOf(renewed);
    // The default of 0 makes a missing expiresIn fail this check with a plain mismatch.
    EXPECT_EQ(renewed.json.value("expiresIn", 0), 900);
    EXPECT_NE(second.access, first.access);
    EXPECT_NE(second.refresh, first.refresh);
    EXPECT_EQ(calls.me(second.access).status, 200);
    // The old access token lives out its own time.
    EXPECT_EQ(calls.me(first.access).status, 200);

    // Presented again at once (another app instance racing on the same stored sign-in): refused, but
    // the sign-in goes on with the newer token.
    const Answer spent = refresh(first.refresh);
    EXPECT_EQ(spent.status, 401);
    EXPECT_EQ(spent.code(), "refresh_reused");
    EXPECT_EQ(calls.me(second.access).status, 200);
    const Answer next = refresh(second.refresh);
    ASSERT_EQ(next.status, 200) << next.body.constData();
    EXPECT_EQ(calls.me(next.text("accessToken")).status, 200);
}

// The counterpart of the test above: there the spent token comes back with the clock unmoved and
// the sign-in survives, here it comes back 11 seconds later and the sign-in ends.
TEST_F(CloudStandinTokensTest, ALateReuseEndsTheWholeSignInButNoOther) {
    const Pair first = signIn(QStringLiteral("acct_owner"));
    // A second sign-in of the same account, left alone until the end to show that the damage stops
    // at one sign-in and doesn't reach the account.
    const Pair elsewhere = signIn(QStringLiteral("acct_owner"));
    const Pair second = pairOf(refresh(first.refresh));
    ASSERT_FALSE(second.refresh.isEmpty());
    const QString ticket =
        calls.post(QStringLiteral("/api/auth/stream-ticket"), Json::object(), second.access).text("ticket");
    ASSERT_FALSE(ticket.isEmpty());

    cloud.advanceClock(11);
    const Answer reused = refresh(first.refresh);
    EXPECT_EQ(reused.status, 401);
    EXPECT_EQ(reused.code(), "refresh_reused");
    // Everything of that sign-in is gone: the newer access and refresh tokens and its stream ticket.
    EXPECT_EQ(calls.me(second.access).code(), "unauthorized");
    // second.refresh was never spent, so the code is unauthorized and not refresh_reused: the
    // token is no longer known at all.
    EXPECT_EQ(refresh(second.refresh).code(), "unauthorized");
    EXPECT_EQ(
        cloud_standin::testing::tryUpgrade(cloud.port(), "/api/t/biz_bakery/rpc/ws?ticket=" + ticket).status,
        401);
    // The same person's other sign-in is untouched.
    EXPECT_EQ(calls.me(elsewhere.access).status, 200);
    EXPECT_EQ(refresh(elsewhere.refresh).status, 200);
}

TEST_F(CloudStandinTokensTest, LifetimesComeFromTheSettingsAndRunOnTheStandinsClock) {
    cloud.setLifetimes(Json{{"access", 120}, {"refresh", 600}});
    const Answer signedIn = cloud_standin::testing::signInByLink(cloud, calls, QStringLiteral("acct_admin"));
    ASSERT_EQ(signedIn.status, 200);
    EXPECT_EQ(signedIn.json.value("expiresIn", 0), 120);
    const Pair pair = pairOf(signedIn);

    // With a lifetime of 120, the token still works at 119 and is expired at exactly 120, so the
    // last valid second is the one before the limit.
    cloud.advanceClock(119);
    EXPECT_EQ(calls.me(pair.access).status, 200);
    cloud.advanceClock(1);
    const Answer expired = calls.me(pair.access);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.code(), "token_expired");

    const Answer renewed = refresh(pair.refresh);
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(calls.me(renewed.text("accessToken")).status, 200);
    // A rotated refresh token starts a full lifetime of its own.
    cloud.advanceClock(599);
    // The advances add up to 119 + 1 + 599 = 719 since sign-in, beyond the 600 of the first
    // refresh token. Success here is possible only because the replacement counts from its own
    // issue at 120.
    EXPECT_EQ(refresh(renewed.text("refreshToken")).status, 200);

    const Pair late = signIn(QStringLiteral("acct_admin"));
    // Exactly 600 is already too late, the same edge as for access tokens. The code is
    // token_expired, which sets plain ageing apart from reuse or a sign-in that was ended.
    cloud.advanceClock(600);
    const Answer stale = refresh(late.refresh);
    EXPECT_EQ(stale.status, 401);
    EXPECT_EQ(stale.code(), "token_expired");
}

TEST_F(CloudStandinTokensTest, SignOutEndsItsOwnSignInAndSignOutEverywhereEndsAll) {
    const Pair laptop = signIn(QStringLiteral("acct_owner"));
    const Pair phone = signIn(QStringLiteral("acct_owner"));
    const Pair tablet = signIn(QStringLiteral("acct_owner"));
    const Pair other = signIn(QStringLiteral("acct_admin"));

    EXPECT_EQ(calls.post(QStringLiteral("/api/auth/logout"), Json::object()).code(), "unauthorized");
    // Sign-out works with no body at all, as the client sends it, and with an access token past its time.
    cloud.advanceClock(901);
    const Answer out = calls.call("POST", QStringLiteral("/api/auth/logout"), std::nullopt, laptop.access);
    EXPECT_EQ(out.status, 200) << out.body.constData();
    EXPECT_EQ(refresh(laptop.refresh).code(), "unauthorized");
    // The phone's access token has expired as well, so a fresh one is needed for the next step.
    // That this refresh works also shows that the laptop's sign-out ended only its own sign-in.
    const Pair phoneNow = pairOf(refresh(phone.refresh));
    ASSERT_FALSE(phoneNow.access.isEmpty());

    EXPECT_EQ(
        calls.call("POST", QStringLiteral("/api/auth/logout-all"), std::nullopt, phoneNow.access).status,
        200);
    EXPECT_EQ(calls.me(phoneNow.access).code(), "unauthorized");
    EXPECT_EQ(refresh(phoneNow.refresh).code(), "unauthorized");
    EXPECT_EQ(refresh(tablet.refresh).code(), "unauthorized");
    EXPECT_EQ(refresh(other.refresh).status, 200);
}

TEST_F(CloudStandinTokensTest, TheStateFileHoldsHashesButNoTokenOrPassword) {
    const Answer signedIn = cloud_standin::testing::signInByLink(
        cloud, calls, QStringLiteral("acct_twostep"), Json{{"totp", "246810"}, {"trustDevice", true}});
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.constData();
    // Refreshing first means the search below covers both a spent pair and a current one.
    const Pair renewed = pairOf(refresh(signedIn.text("refreshToken")));
    const QString ticket =
        calls.post(QStringLiteral("/api/auth/stream-ticket"), Json::object(), renewed.access).text("ticket");
    const CloudStandin::PhoneChallenge challenge = cloud.phoneChallenge(QStringLiteral("acct_owner"));
    const QStringList secrets{signedIn.text("accessToken"),
                              signedIn.text("refreshToken"),
                              signedIn.text("trustedDevice"),
                              renewed.access,
                              renewed.refresh,
                              ticket,
                              challenge.challengeToken,
                              cloud.loginLinkToken(QStringLiteral("acct_admin"))};
    // Makes sure that real tokens were collected. An error text would be absent from the files
    // too, and the search would then prove nothing.
    for (const QString& secret : secrets)
        ASSERT_EQ(secret.size(), 43) << secret.toStdString();

    QByteArray stored;
    for (const QFileInfo& file : QDir(cloud.dataDir()).entryInfoList(QDir::Files)) {
        QFile content(file.filePath());
        ASSERT_TRUE(content.open(QIODevice::ReadOnly));
        stored += content.readAll();
    }
    // Shows that the right files were read and hold this sign-in. Without it, an empty or
    // unrelated folder would pass the checks for absence that follow.
    ASSERT_TRUE(stored.contains(cloud_standin::secretHash(renewed.refresh).toLatin1()));
    for (const QString& secret : secrets)
        EXPECT_FALSE(stored.contains(secret.toLatin1())) << secret.toStdString();
    for (const char* password :
         {"owner-test-password", "admin-test-password", "twostep-test-password", "invite-new-starter-test"})
        EXPECT_FALSE(stored.contains(password)) << password;
    // This is the prefix of an encoded Argon2id hash, so passwords are stored in hashed form and
    // not just left out.
    EXPECT_TRUE(stored.contains("$argon2id$"));
}

} // namespace
