// The two prompts that ask for notification permission: the settings row and the ring-this-phone card,
// over push prompts scripted by the test.

#include "brenvik_app/src/push/notification_button.h"
#include "brenvik_app/src/push/ring_this_phone_card.h"
#include "brenvik_app/src/push/tests/device_settings_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::device_settings_testing {
namespace {

using platform::PushPermission;

// Puts each of the two permission prompts on screen and checks it against a scripted `prompts`
// object. A test sets the answers in `prompts`, shows the view, presses items by their object
// names, then reads texts, enabled states, snacks and the number of enable requests. The script
// has to be set before the step that reads it: permission and availability before the view is
// shown, a held request before the press. Held requests stay pending until `release()`, which is
// what makes the busy state observable. The parameterized suites run one test body over tables of
// answers, permissions and looks.
class NotificationButtonTest : public DeviceSettingsTest {
protected:
    NotificationButtonState* showButton(const QString& wording = QStringLiteral("en"), Look look = {}) {
        return modelOf<NotificationButtonState>(
            show(QStringLiteral("NotificationButton"), wording, look, {560, 180}));
    }
};

// `answer` is what the scripted request returns and `fails` makes it fail instead, so the two lead
// to different messages. `message` is UTF-16 so that the Persian text compares exactly. `name`
// becomes the test's suffix, so it must be unique in the table and use only letters, digits and
// underscores.
struct EnableOutcome {
    const char* name = "";
    bool answer = false;
    bool fails = false;
    const char* wording = "en";
    const char16_t* message = u"";
};

class NotificationButtonOutcomes : public NotificationButtonTest,
                                   public ::testing::WithParamInterface<EnableOutcome> {};

TEST_P(NotificationButtonOutcomes, ShowTheirMessageAndFreeTheButton) {
    // Without the hold, the request could finish before the busy checks below get to look.
    prompts->holdEnable = true;
    prompts->enableAnswer = GetParam().answer;
    prompts->enableFails = GetParam().fails;
    NotificationButtonState* state = showButton(QString::fromLatin1(GetParam().wording));
    ASSERT_TRUE(state);
    ASSERT_TRUE(press(QStringLiteral("notification-enable")));
    EXPECT_TRUE(state->busy());
    EXPECT_FALSE(item(QStringLiteral("notification-enable"))->isEnabled());
    // A second press while the first waits asks nothing more.
    state->enable();
    prompts->release();
    ASSERT_TRUE(waitSnack(QString::fromUtf16(GetParam().message)));
    EXPECT_FALSE(state->busy());
    EXPECT_TRUE(item(QStringLiteral("notification-enable"))->isEnabled());
    // Still one after two calls: the `enable()` made while busy never reached the prompts.
    EXPECT_EQ(prompts->enables, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationButtonOutcomes,
    ::testing::Values(
        EnableOutcome{"granted", true, false, "en", u"Notifications are enabled."},
        EnableOutcome{
            "refused", false, false, "en",
            u"Notifications are off. You can keep using Brenvik and enable notifications in your device "
            u"settings later."},
        EnableOutcome{"failed", false, true, "en",
                      u"Notifications could not be enabled. You can try again later in Settings."},
        EnableOutcome{"granted_persian", true, false, "fa", u"اعلان‌ها فعال شدند."}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(NotificationButtonTest, SaysEnablingWhileItRuns) {
    prompts->holdEnable = true;
    NotificationButtonState* state = showButton();
    ASSERT_TRUE(state);
    EXPECT_EQ(textOf(QStringLiteral("notification-enable")), QStringLiteral("Enable"));
    ASSERT_TRUE(press(QStringLiteral("notification-enable")));
    EXPECT_EQ(textOf(QStringLiteral("notification-enable")), QStringLiteral("Enabling…"));
    prompts->release();
    // The released request finishes through the event loop, so the label is read only once
    // `busy()` has fallen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->busy(); }, 10'000));
    EXPECT_EQ(textOf(QStringLiteral("notification-enable")), QStringLiteral("Enable"));
}

TEST_F(NotificationButtonTest, WhereThePushClientDidNotStartItSaysSoAndAsksNothing) {
    prompts->isUnavailable = true;
    NotificationButtonState* state = showButton();
    ASSERT_TRUE(state);
    EXPECT_EQ(textOf(QStringLiteral("notification-subtitle")),
              QStringLiteral("Notifications are unavailable on this device right now."));
    EXPECT_FALSE(item(QStringLiteral("notification-enable"))->isEnabled());
    // A disabled button cannot be pressed, so the task is run directly. The zero count then shows
    // that the state itself refuses, not just the button.
    runTask(state->_enable());
    EXPECT_EQ(prompts->enables, 0);
    savePicture(QStringLiteral("notification-button-unavailable-light"));

    // The service tells when it changes; the row follows.
    prompts->isUnavailable = false;
    // Setting the flag announces nothing, so the test emits the signal itself. The checks follow
    // with no wait of their own.
    emit prompts->availabilityChanged();
    EXPECT_TRUE(item(QStringLiteral("notification-enable"))->isEnabled());
    EXPECT_EQ(
        textOf(QStringLiteral("notification-subtitle")),
        QStringLiteral("Allow notifications for calls, orders and messages, even when Brenvik is closed. "
                       "This is optional."));
}

class RingThisPhoneTest : public DeviceSettingsTest {
protected:
    // Frames run before returning so that the permission answer can reach the card. Otherwise a
    // test that expects no card could pass just because it looked too early.
    RingThisPhoneCardState* showCard(const QString& wording = QStringLiteral("en"), Look look = {}) {
        RingThisPhoneCardState* state = modelOf<RingThisPhoneCardState>(
            show(QStringLiteral("RingThisPhoneCard"), wording, look, {560, 260}));
        runFrames();
        return state;
    }
};

// There are two ways of not knowing the permission: an empty `permission` is a read that gives no
// answer, `readFails` a read that fails. `shown` is the expected result, the other fields are
// inputs.
struct PermissionCase {
    const char* name = "";
    std::optional<PushPermission> permission{};
    bool readFails = false;
    bool offered = true;
    bool unavailable = false;
    bool shown = false;
};

class RingThisPhoneByPermission : public RingThisPhoneTest,
                                  public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(RingThisPhoneByPermission, ShowsTheCardOnlyWhenPermissionIsKnownToBeMissing) {
    prompts->permission = GetParam().permission;
    prompts->permissionFails = GetParam().readFails;
    prompts->isOffered = GetParam().offered;
    prompts->isUnavailable = GetParam().unavailable;
    RingThisPhoneCardState* state = showCard();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->shown(), GetParam().shown);
    // Both the model's value and the item on screen are checked, so a card that stops following
    // its model is caught too.
    EXPECT_EQ(shownNow(QStringLiteral("ring-this-phone")), GetParam().shown);
}

// Only denied and not determined show the card; provisional already counts as permission. The last
// three rows keep `denied`, which alone would show it, and change one flag each, so every one of
// them proves that its flag hides the card by itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, RingThisPhoneByPermission,
    ::testing::Values(PermissionCase{"denied", PushPermission::denied, false, true, false, true},
                      PermissionCase{"not_determined", PushPermission::notDetermined, false, true, false,
                                     true},
                      PermissionCase{"authorized", PushPermission::authorized, false, true, false, false},
                      PermissionCase{"provisional", PushPermission::provisional, false, true, false, false},
                      PermissionCase{"unreadable", std::nullopt, false, true, false, false},
                      PermissionCase{"read_fails", PushPermission::denied, true, true, false, false},
                      PermissionCase{"not_offered", PushPermission::denied, false, false, false, false},
                      PermissionCase{"client_not_started", PushPermission::denied, false, true, true, false}),
    [](const auto& named) { return std::string(named.param.name); });

// Permission and answer stay at the fixture's defaults, which have to give a visible card and a
// granted request.
TEST_F(RingThisPhoneTest, TurningOnGoesAwayOnceGranted) {
    prompts->holdEnable = true;
    RingThisPhoneCardState* state = showCard();
    ASSERT_TRUE(state && waitShown(QStringLiteral("ring-this-phone")));
    ASSERT_TRUE(press(QStringLiteral("ring-this-phone-on")));
    EXPECT_EQ(textOf(QStringLiteral("ring-this-phone-on")), QStringLiteral("Turning on…"));
    EXPECT_FALSE(item(QStringLiteral("ring-this-phone-on"))->isEnabled());
    prompts->release();
    EXPECT_TRUE(waitGone(QStringLiteral("ring-this-phone")));
    EXPECT_EQ(prompts->enables, 1);
    // Success is told by the card going away, with no snack, unlike the settings row, which
    // announces it.
    EXPECT_TRUE(snackText().isEmpty());
}

// Refusal and failure share one message here, while the settings row words them differently.
TEST_F(RingThisPhoneTest, ARefusedOrFailedRequestKeepsTheCardAndSaysWhereToTurnItOn) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        // Each pass gets a fresh harness. A snack left from the first pass could otherwise satisfy
        // the wait in the second.
        harness = std::make_unique<harlune::ui::testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        prompts->enableAnswer = false;
        prompts->enableFails = fails;
        RingThisPhoneCardState* state = showCard();
        ASSERT_TRUE(state && waitShown(QStringLiteral("ring-this-phone")));
        ASSERT_TRUE(press(QStringLiteral("ring-this-phone-on")));
        ASSERT_TRUE(
            waitSnack(QStringLiteral("Notifications are off for this app. Turn them on in your phone’s "
                                     "Settings → Notifications → Brenvik Business.")));
        EXPECT_TRUE(shownNow(QStringLiteral("ring-this-phone")));
        // The card has to be usable again, so that the user can retry after the refusal.
        EXPECT_FALSE(state->busy());
        EXPECT_EQ(textOf(QStringLiteral("ring-this-phone-on")), QStringLiteral("Turn on"));
    }
}

// `name` ends both the test name and the picture names, so a duplicate would also mix up pictures.
struct PromptsPicture {
    const char* name = "";
    const char* wording = "en";
    Look look{};
    const char16_t* title = u"";
};

class PromptsPictures : public RingThisPhoneTest, public ::testing::WithParamInterface<PromptsPicture> {};

TEST_P(PromptsPictures, ShowTheCardAndTheRowInTheWording) {
    const QString wording = QString::fromLatin1(GetParam().wording);
    ASSERT_TRUE(showCard(wording, GetParam().look));
    ASSERT_TRUE(waitShown(QStringLiteral("ring-this-phone")));
    // Checking the title first makes sure the picture is taken in the intended wording.
    EXPECT_EQ(textOf(QStringLiteral("ring-this-phone-title")), QString::fromUtf16(GetParam().title));
    savePicture(QStringLiteral("ring-this-phone-") + QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(show(QStringLiteral("NotificationButton"), wording, GetParam().look, {560, 180}));
    savePicture(QStringLiteral("notification-button-") + QString::fromLatin1(GetParam().name));
}

// Direction is part of the look and not derived from the wording, so the Persian row sets both
// "fa" and `rtl`.
INSTANTIATE_TEST_SUITE_P(
    Looks, PromptsPictures,
    ::testing::Values(
        PromptsPicture{"light", "en", {}, u"Let calls and orders ring this phone"},
        PromptsPicture{"dark", "en", {.dark = true}, u"Let calls and orders ring this phone"},
        PromptsPicture{
            "persian",
            "fa",
            {.rtl = true},
            u"بگذارید تماس‌ها و سفارش‌ها روی این تلفن زنگ بزنند"}),
    [](const auto& named) { return std::string(named.param.name); });

} // namespace
} // namespace brenvik::device_settings_testing
