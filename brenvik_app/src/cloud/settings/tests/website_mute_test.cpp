/*
 * Checks the switch that mutes a business's notifications: it loads its value with a GET, saves a
 * change with a PUT and moves only after the cloud has accepted it. The tests compare the switch
 * in the window, the view's state and the value the cloud holds, which they read or set through
 * the session's API. Faults on the one address make saves slow or refused and loads fail or return
 * odd bodies.
 */
#include "brenvik_app/src/cloud/settings/tests/website_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::website_testing {
namespace {

// Loading and saving share this address, so a fault meant for one of them has to name its method.
const QString kMute = QStringLiteral("/api/t/biz_bakery/notifications");

class WebsiteMuteTest : public WebsiteViewTest {
protected:
    // Waits only for loading to end, whether it worked or not; callers tell the two apart with
    // loaded().
    NotificationMuteState* showMute(const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* view = show(QStringLiteral("NotificationMute"), wording, look, {720, 420});
        NotificationMuteState* state = modelOf<NotificationMuteState>(view);
        EXPECT_NE(state, nullptr);
        if (state) {
            EXPECT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
        }
        return state;
    }
    // Asks the cloud directly, past the view, to show what was really stored and not what the
    // switch displays.
    bool muted() { return runTask(notificationsMuted(session->api(), QStringLiteral("biz_bakery"))); }
};

TEST_F(WebsiteMuteTest, TheSwitchMovesOnlyOnceTheCloudTookTheChange) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    NotificationMuteState* state = showMute();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->loaded());
    EXPECT_FALSE(state->muted());
    EXPECT_TRUE(enabledNow(QStringLiteral("mute-all-notifications")));
    EXPECT_EQ(sent("GET", kMute).size(), 1u);

    // Held while it saves: the switch, "Try again" and "Saving…".
    cloud->fault(holdAnswers(kMute, std::chrono::milliseconds(600), "PUT"));
    ASSERT_TRUE(press(QStringLiteral("mute-all-notifications")));
    ASSERT_TRUE(waitOn(*state, [&] { return state->saving(); }));
    // The PUT is still held for its 600 ms here, so a switch that moved ahead of the answer would
    // already read true.
    EXPECT_FALSE(state->muted());
    EXPECT_FALSE(enabledNow(QStringLiteral("mute-all-notifications")));
    EXPECT_EQ(textOf(QStringLiteral("notifications-progress-text")), QStringLiteral("Saving…"));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->saving(); }));
    EXPECT_TRUE(state->muted());
    EXPECT_TRUE(item(QStringLiteral("mute-all-notifications"))->property("checked").toBool());
    const std::vector<Json> puts = sent("PUT", kMute);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0]["body"], (Json{{"muted", true}}));
    EXPECT_TRUE(muted());
    // The thumb slides over.
    QTest::qWait(300);
    savePicture(QStringLiteral("website-mute-on"));

    // Refused: the message under the switch, which stays where it was.
    cloud->clearFaults();
    cloud->fault(answerWith(
        kMute, 403, Json{{"error", {{"code", "forbidden"}, {"message", "Muting is <b>off</b> here."}}}},
        "PUT"));
    // The switch is on, so this press asks to unmute; after the refusal both the view and the
    // cloud must still say muted.
    ASSERT_TRUE(press(QStringLiteral("mute-all-notifications")));
    // saving() alone could be false before the save has begun; the error appears only once the
    // refusal has arrived.
    ASSERT_TRUE(waitOn(*state, [&] { return !state->saving() && !state->errorText().isEmpty(); }));
    EXPECT_TRUE(state->muted());
    EXPECT_TRUE(item(QStringLiteral("mute-all-notifications"))->property("checked").toBool());
    // The tags in the message are expected as plain characters, neither removed nor changed.
    EXPECT_EQ(textOf(QStringLiteral("notifications-error")), QStringLiteral("Muting is <b>off</b> here."));
    EXPECT_TRUE(enabledNow(QStringLiteral("notifications-retry")));
    EXPECT_TRUE(muted());
}

TEST_F(WebsiteMuteTest, AFailedLoadLeavesTheSwitchOffAndUnusableUntilTryAgainLoads) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    // Stored as muted beforehand, so the false shown after the failed load differs from the real
    // value, and the true after the retry can only have come from the cloud.
    runTask(setNotificationsMuted(session->api(), QStringLiteral("biz_bakery"), true));
    // Drops the request made by the line above, which the check for no PUT would otherwise find.
    cloud->clearRequests();
    cloud->fault(answerWith(kMute, 500, Json::object()));
    NotificationMuteState* state = showMute();
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->loaded());
    EXPECT_FALSE(state->muted());
    EXPECT_FALSE(enabledNow(QStringLiteral("mute-all-notifications")));
    EXPECT_FALSE(textOf(QStringLiteral("notifications-error")).isEmpty());
    // Pressing the unusable switch sends nothing.
    press(QStringLiteral("mute-all-notifications"));
    // Gives a wrongly sent PUT time to be recorded, since its absence cannot be waited for.
    QTest::qWait(50);
    EXPECT_TRUE(sent("PUT", kMute).empty());
    savePicture(QStringLiteral("website-mute-error"));

    cloud->clearFaults();
    ASSERT_TRUE(press(QStringLiteral("notifications-retry")));
    ASSERT_TRUE(waitOn(*state, [&] { return state->loaded(); }));
    EXPECT_TRUE(state->muted());
    EXPECT_TRUE(state->errorText().isEmpty());
    EXPECT_TRUE(enabledNow(QStringLiteral("mute-all-notifications")));
}

TEST_F(WebsiteMuteTest, OnlyTheValueTrueCountsAsMuted) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    struct Case {
        const char* name;
        QByteArray body;
        bool muted;
        bool loaded;
    };
    // Nothing is converted: the text "true" and the number 1 both read as not muted. Even a body
    // that is not JSON counts as a loaded value of false when the status is 200, without an error.
    const Case cases[] = {
        {"true", R"({"muted": true})", true, true},     {"a text", R"({"muted": "true"})", false, true},
        {"a number", R"({"muted": 1})", false, true},   {"missing", R"({})", false, true},
        {"not JSON", "<html>busy</html>", false, true},
    };
    for (const Case& c : cases) {
        cloud->clearFaults();
        CloudStandin::Fault fault = answerWith(kMute, 200, Json::object());
        // answerWith takes JSON, so the raw bytes are put in afterwards; this is what allows a
        // body that does not parse.
        fault.body = c.body;
        cloud->fault(fault);
        NotificationMuteState* state = showMute();
        ASSERT_NE(state, nullptr) << c.name;
        EXPECT_EQ(state->loaded(), c.loaded) << c.name;
        EXPECT_EQ(state->muted(), c.muted) << c.name;
        EXPECT_TRUE(state->errorText().isEmpty()) << c.name;
    }
}

TEST_F(WebsiteMuteTest, ThePanelInLightDarkAndPersian) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    struct Shot {
        const char* name;
        Look look;
        const char* wording;
        const char16_t* title;
    };
    const Shot shots[] = {
        {"website-mute-light", {}, "en", u"Mute all business notifications"},
        {"website-mute-dark", {.dark = true}, "en", u"Mute all business notifications"},
        {"website-mute-fa",
         {.rtl = true},
         "faDigits",
         u"بی‌صدا کردن همهٔ اعلان‌های کسب‌وکار"},
    };
    for (const Shot& s : shots) {
        NotificationMuteState* state = showMute(QString::fromLatin1(s.wording), s.look);
        ASSERT_NE(state, nullptr);
        // A panel whose load failed would still be returned by showMute, so this keeps it out of
        // the pictures.
        ASSERT_TRUE(state->loaded()) << s.name;
        EXPECT_EQ(textOf(QStringLiteral("mute-title")), QString::fromUtf16(s.title));
        savePicture(QString::fromLatin1(s.name));
    }
    // Set after the loop so that only this last showing, which loads anew, meets the 500 and is
    // pictured with its error.
    cloud->fault(answerWith(kMute, 500, Json::object()));
    showMute(QStringLiteral("faDigits"), {.rtl = true});
    savePicture(QStringLiteral("website-mute-error-fa"));
}

} // namespace
} // namespace brenvik::website_testing
