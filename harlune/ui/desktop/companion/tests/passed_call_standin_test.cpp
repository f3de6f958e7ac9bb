#include "harlune/ui/desktop/companion/tests/ring_fixture.h"
#include "harlune_core/services/voice_engine/media_token.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/media_room_process.h"
#include "platform/testing/standin_media_client.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

// The passed call in a real loopback media room: the stand-in room server checks the join token, keeps
// this device's microphone switches and takes the caller's phone leg out of the room.
class PassedCallStandinTest : public testing::RingFixture {
protected:
    void SetUp() override {
        RingFixture::SetUp();
        ASSERT_TRUE(room.ready) << room.errors.toStdString();
        // Set after the base set-up and before a test calls startState() or shows the overlay, so
        // the call is joined through this client.
        media = platform::testing::makeStandinMediaClient();
    }
    // Starts from the fixture's usual join details and replaces just the address and the token, so
    // the other fields stay as they are. The token is signed for room call-42, the room every
    // query here names.
    Json details(const QString& identity) const {
        TokenGrants grants;
        grants.room = QStringLiteral("call-42");
        const QString token =
            mediaToken(QString::fromLatin1(kSecret), identity, grants, QDateTime::currentSecsSinceEpoch());
        Json made = joinDetails();
        made["url"] = platform::toStdString(room.url());
        made["token"] = platform::toStdString(token);
        return made;
    }
    // The room's record for owner-desk, oldest first; a token signed for another identity would
    // not show up here.
    QList<bool> microphone() {
        return room.microphone(QStringLiteral("call-42"), QStringLiteral("owner-desk"));
    }

    static constexpr const char* kSecret = "passed-call-secret";
    // Takes the secret that details() signs with; if the two differed, the room would refuse the
    // join.
    platform::testing::MediaRoomProcess room{
        platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)), QStringLiteral("harlune"),
        QString::fromLatin1(kSecret)};
};

TEST_F(PassedCallStandinTest, JoinsWithTheMicrophoneOnMutesAndEndsWhenTheCallerHangsUp) {
    // The caller is in the room before this device joins, so a later leave is a real departure.
    ASSERT_TRUE(room.addAgent(QStringLiteral("call-42"), QStringLiteral("sip_+447700900123")));
    startState();
    engine().setPassedCall(details(QStringLiteral("owner-desk")));
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("passed-call-status") == u"On the call"; }, 10'000))
        << text("passed-call-status").toStdString();
    EXPECT_EQ(microphone(), QList<bool>{true});

    // Pressed twice without waiting for the room: the label is back at once, while the room's list
    // grows to three, true from joining, then false and true.
    ASSERT_TRUE(press("passed-call-mute"));
    ASSERT_TRUE(press("passed-call-mute"));
    EXPECT_EQ(view->property("passed-call-mute", "label").toString(), "Mute");
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone().size() == 3; }, 10'000));
    EXPECT_EQ(microphone(), (QList<bool>{true, false, true}));

    ASSERT_TRUE(room.leave(QStringLiteral("call-42"), QStringLiteral("sip_+447700900123")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine().passedCall() && !visible("passed-call"); }, 10'000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !room.participant(QStringLiteral("call-42"), QStringLiteral("owner-desk"))["present"]; },
        10'000))
        << "this device left the room";
}

TEST_F(PassedCallStandinTest, ATokenTheRoomRefusesIsSaidAsTheReason) {
    startState();
    Json refused = details(QStringLiteral("owner-desk"));
    // The address stays good, so the failure comes from the token alone.
    refused["token"] = "not-a-token";
    engine().setPassedCall(refused);
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("passed-call-status") != u"Connecting…"; }, 15'000));
    EXPECT_TRUE(text("passed-call-status").startsWith(u"Couldn’t join the call: "))
        << text("passed-call-status").toStdString();
    // A refused join leaves the call on the engine until someone hangs up.
    ASSERT_TRUE(press("passed-call-hang-up"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine().passedCall(); }, 5000));
}

} // namespace
} // namespace harlune::desk
