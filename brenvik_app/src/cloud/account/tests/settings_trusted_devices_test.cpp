#include "brenvik_app/src/cloud/account/tests/settings_fixture.h"

#include "brenvik_app/src/cloud/device_trust.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::settings_testing {
namespace {

using harlune::ui::testing::waitUntil;

// The account that all but one of these tests sign in with. Its sign-in takes the code below as
// well as a login link.
const QString twoStepId = QStringLiteral("acct_twostep");
const QString twoStepTotp = QStringLiteral("246810");
// The store on this device keeps trust under the address, not under the account id, so the
// sign-out test needs both.
const QString twoStepEmail = QStringLiteral("tara.twostep@example.test");

// Sessions and faults have to be set up before showPanel() is called, because it already waits for
// the end of the first load.
class TrustedDevicesTest : public SettingsViewTest {
protected:
    // A sign-in of the two-step account elsewhere that marked its device trusted.
    SignedIn trustElsewhere(const QString& name, const QString& platform) {
        DeviceTrust device;
        device.trustDevice = true;
        device.deviceName = name;
        device.platform = platform;
        // The tokens are only returned. A test that wants this device to hold the trust must store
        // it itself, as the sign-out test does with accounts().trust().
        const SignedIn signedIn = runTask(
            authApi->completeSignIn(cloud->loginLinkToken(twoStepId), device, std::nullopt, twoStepTotp));
        EXPECT_TRUE(signedIn.trustedDevice.has_value());
        return signedIn;
    }

    TrustedDevicesPanelState* panel() const { return modelOf<TrustedDevicesPanelState>("page", "model"); }

    // The panel over the signed-in session, once its list has loaded.
    TrustedDevicesPanelState* showPanel(Look look = {}, const QString& wording = QStringLiteral("en")) {
        // A view that does not load gives null, so callers assert on the result before using it.
        if (!show(QStringLiteral("TrustedDevicesPanel"), {760, 620}, look, wording))
            return nullptr;
        TrustedDevicesPanelState* state = panel();
        EXPECT_NE(state, nullptr);
        // Ages in the rows are then counted from the test's clock and do not depend on the real
        // time.
        if (state)
            state->useClock(&clock);
        // A load has ended when it either filled the list or left an error text. Waiting for
        // loaded() alone would run into the time limit in the test that answers the first load
        // with 500.
        EXPECT_TRUE(state && waitOn(*state, [&] {
                        return !state->loading() && (state->loaded() || !state->errorText().isEmpty());
                    }));
        harness->grab();
        return state;
    }

    QString snackText() const { return harness->property(QStringLiteral("snacks"), "text").toString(); }

    // The live trusted devices the stand-in holds for the account, read by a sign-in of its own.
    size_t standinDevices() {
        // A second client with a token of its own: the count does not rest on what the panel
        // believes, and it still works once the session under test is signed out.
        auto api = apiAt(cloud->url());
        // No device trust is asked for here, so the counting sign-in does not add to the number it
        // reads.
        const QString token =
            runTask(api->completeSignIn(cloud->loginLinkToken(twoStepId), {}, std::nullopt, twoStepTotp))
                .tokens.accessToken;
        api->tokenSource = [token] { return standin_client::standinAccessToken(token); };
        return runTask(trustedDevices(*api)).size();
    }
};

TEST_F(TrustedDevicesTest, RemovesOneDeviceThenAllOfThem) {
    trustElsewhere(QStringLiteral("Work laptop"), QStringLiteral("web"));
    // The laptop is trusted a minute before the other two. The newest comes first, so the laptop
    // is expected at index 2.
    clock.advance(std::chrono::minutes(1));
    trustElsewhere(QString(), QStringLiteral("ios"));
    trustElsewhere(QStringLiteral("Kitchen tablet"), QStringLiteral("android"));
    storeSignIn(twoStepId, twoStepTotp);
    makeSession();
    restore();
    ASSERT_TRUE(session->me());
    cloud->clearRequests();

    TrustedDevicesPanelState* state = showPanel();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->devices());
    // Three trusts, three rows: the sign-in stored for the session itself adds none.
    ASSERT_EQ(state->devices()->size(), 3u);
    const QVariantList rows = state->rows();
    // This phone was trusted with an empty name, so its title is the fallback text. The icons
    // below follow the platform: android gives "smartphone" and web gives "public".
    EXPECT_EQ(rows[1].toMap()["title"], QStringLiteral("A device"));
    EXPECT_EQ(rows[2].toMap()["title"], QStringLiteral("Work laptop"));
    EXPECT_TRUE(rows[2].toMap()["subtitle"].toString().startsWith(QStringLiteral("Trusted ")));
    EXPECT_EQ(rows[0].toMap()["icon"], QStringLiteral("smartphone"));
    EXPECT_EQ(rows[2].toMap()["icon"], QStringLiteral("public"));
    EXPECT_TRUE(shown(QStringLiteral("trusted-remove-all")));
    savePicture(QStringLiteral("trusted-devices-three"));

    // One device: the one without a label.
    const QString unnamed = rows[1].toMap()["id"].toString();
    ASSERT_TRUE(click(QStringLiteral("trusted-remove-") + unnamed));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->saving() && state->devices()->size() == 2; }));
    EXPECT_EQ(snackText(), QStringLiteral("A device asks for the code again."));
    EXPECT_EQ(countOf("DELETE", QStringLiteral("/api/me/trusted-devices/") + unnamed), 1);
    EXPECT_EQ(standinDevices(), 2u);

    // All of them.
    ASSERT_TRUE(click(QStringLiteral("trusted-remove-all")));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->saving() && state->devices()->empty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("No device is trusted now: each asks for the code."));
    // The path is compared whole. The earlier removal of one device went to a longer path; if that
    // counted here too, the result would be 2.
    EXPECT_EQ(countOf("DELETE", QStringLiteral("/api/me/trusted-devices")), 1);
    EXPECT_EQ(standinDevices(), 0u);
    // The authenticator is on: the panel stays, saying none is trusted, with the way to sign out everywhere.
    EXPECT_TRUE(waitShown(QStringLiteral("trusted-none")));
    EXPECT_TRUE(shown(QStringLiteral("sign-out-everywhere")));
    EXPECT_FALSE(shown(QStringLiteral("trusted-remove-all")));
    savePicture(QStringLiteral("trusted-devices-none"));
}

TEST_F(TrustedDevicesTest, ARefusedRemovalKeepsTheListAndAFailedLoadOffersTryAgain) {
    storeSignIn(twoStepId, twoStepTotp);
    makeSession();
    restore();
    cloud->clearRequests();
    // Three entries, two of them usable: one id has a slash and a space, one is a number that is
    // read as the text "7", and the bare string is dropped. Hence the size of 2 below.
    const Json odd = Json{{"devices", Json::array({Json{{"id", "a/b c"}, {"label", "<b>Old</b> phone"}},
                                                   Json{{"id", 7}, {"platform", "web"}}, "not a device"})}};
    // Set before the panel opens, so that its very first load gets the 500.
    cloud->fault(answerWith(QStringLiteral("/api/me/trusted-devices"), 500, Json::object()));
    TrustedDevicesPanelState* state = showPanel();
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->loaded());
    EXPECT_TRUE(waitShown(QStringLiteral("trusted-error")));
    EXPECT_TRUE(shown(QStringLiteral("trusted-retry")));
    savePicture(QStringLiteral("trusted-devices-load-failed"));

    // The old fault is taken away first, so that the retry meets only the new answer.
    cloud->clearFaults();
    cloud->fault(answerWith(QStringLiteral("/api/me/trusted-devices"), 200, odd));
    ASSERT_TRUE(click(QStringLiteral("trusted-retry")));
    ASSERT_TRUE(waitOn(*state, [&] { return state->loaded(); }));
    ASSERT_EQ(state->devices()->size(), 2u);
    EXPECT_EQ(state->devices()->at(1).id, QStringLiteral("7"));
    EXPECT_FALSE(shown(QStringLiteral("trusted-error")));
    // Markup from the cloud is shown as it is written.
    EXPECT_EQ(harness->property(QStringLiteral("trusted-a/b c"), "title").toString(),
              QStringLiteral("<b>Old</b> phone"));

    // The cloud knows no such device: its message in the snack bar, the list as it was.
    ASSERT_TRUE(click(QStringLiteral("trusted-remove-a/b c")));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->saving(); }));
    EXPECT_EQ(state->devices()->size(), 2u);
    EXPECT_FALSE(snackText().isEmpty());
    // A removal that went through would have said exactly this, so the check tells a refusal from
    // a success.
    EXPECT_NE(snackText(), QStringLiteral("<b>Old</b> phone asks for the code again."));
    // The record holds the path decoded. The client builds it with the id as one segment,
    // a%2Fb%20c, as the test of trustedDevicePath() shows.
    EXPECT_EQ(countOf("DELETE", QStringLiteral("/api/me/trusted-devices/a/b c")), 1);
}

TEST_F(TrustedDevicesTest, WithoutAuthenticatorOrDevicesThePanelShowsNothing) {
    readyAs(QStringLiteral("acct_owner"));
    TrustedDevicesPanelState* state = showPanel();
    ASSERT_NE(state, nullptr);
    // Loaded and yet not shown: the panel is hidden because it has nothing to tell, not because
    // its load failed.
    ASSERT_TRUE(state->loaded());
    EXPECT_FALSE(state->shown());
    EXPECT_EQ(shown(QStringLiteral("trusted-devices")), nullptr);
}

TEST_F(TrustedDevicesTest, SigningOutEverywhereEndsEverySignInAndForgetsThisDevicesTrust) {
    const SignedIn elsewhere = trustElsewhere(QStringLiteral("Work laptop"), QStringLiteral("web"));
    const SignedIn here = storeSignIn(twoStepId, twoStepTotp);
    const SignedIn trusted = trustElsewhere(QStringLiteral("Brenvik on Mac"), QStringLiteral("macos"));
    // Puts the trust token into this device's own store, so that the sign-out has something to
    // forget.
    runTask(auth->accounts().trust(twoStepEmail, trusted.trustedDevice));
    makeSession();
    restore();
    ASSERT_TRUE(session->me());
    cloud->clearRequests();

    TrustedDevicesPanelState* state = showPanel();
    ASSERT_NE(state, nullptr);
    // Cancelled: nothing is sent and the person stays signed in.
    ASSERT_TRUE(click(QStringLiteral("sign-out-everywhere")));
    ASSERT_TRUE(waitShown(QStringLiteral("sign-out-everywhere-yes")));
    savePicture(QStringLiteral("trusted-devices-sign-out-everywhere"));
    ASSERT_TRUE(click(QStringLiteral("confirm-no")));
    ASSERT_TRUE(waitGone(QStringLiteral("sign-out-everywhere-yes")));
    QTest::qWait(50);
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/logout-all")), 0);
    EXPECT_NE(session->stage(), CloudStage::signedOut);
    EXPECT_FALSE(state->saving());

    ASSERT_TRUE(click(QStringLiteral("sign-out-everywhere")));
    ASSERT_TRUE(click(QStringLiteral("sign-out-everywhere-yes")));
    ASSERT_TRUE(waitUntil([&] { return session->stage() == CloudStage::signedOut; }));
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/logout-all")), 1);
    EXPECT_EQ(runTask(auth->accounts().trustedTokenFor(twoStepEmail)), std::nullopt);
    // Every sign-in ended at the cloud, and no device vouches for a sign-in any more.
    for (const SignedIn* signIn : {&elsewhere, &here, &trusted}) {
        // A refresh token that is still alive would be renewed here. The 401 shows that the cloud
        // itself ended the sign-in, while the session's stage only tells what happened on this
        // side.
        const auto renewal = standin_client::standinRefusal(authApi->refresh(signIn->tokens.refreshToken));
        EXPECT_EQ(renewal.status(), 401);
    }
    EXPECT_EQ(standinDevices(), 0u);
}

TEST_F(TrustedDevicesTest, TheListInLightDarkAndPersian) {
    trustElsewhere(QStringLiteral("Work laptop"), QStringLiteral("web"));
    trustElsewhere(QStringLiteral("Tara's phone"), QStringLiteral("ios"));
    storeSignIn(twoStepId, twoStepTotp);
    makeSession();
    restore();
    struct Shot {
        const char* name;
        Look look;
        const char* wording;
        const char16_t* title;
    };
    const Shot shots[] = {
        {"trusted-devices-light", {}, "en", u"Trusted devices"},
        {"trusted-devices-dark", {.dark = true}, "en", u"Trusted devices"},
        {"trusted-devices-fa", {.rtl = true}, "faDigits", u"دستگاه‌های مورد اعتماد"},
    };
    for (const Shot& s : shots) {
        // The view is loaded again for each look, so the state is fetched anew and not carried
        // over from the round before.
        TrustedDevicesPanelState* state = showPanel(s.look, QString::fromLatin1(s.wording));
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(state->loaded()) << s.name;
        EXPECT_EQ(textOf(QStringLiteral("trusted-title")), QString::fromUtf16(s.title));
        savePicture(QString::fromLatin1(s.name));
    }
}

} // namespace
} // namespace brenvik::settings_testing
