#include "brenvik_app/src/cloud/sign_in/tests/device_views_fixture.h"

#include "brenvik_app/src/cloud/sign_in/device_sign_in_button.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_state.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brenvik::device_views_testing {
namespace {

using platform::PasskeyMediation;

class DeviceSignInButton : public DeviceViewsTest {
protected:
    // A button over the keeper whose sign-ins are only recorded.
    std::unique_ptr<DeviceSignInButtonState> recordingButton() {
        auto button = std::make_unique<DeviceSignInButtonState>();
        button->setAuth(auth.get());
        // Stands in for the session's own completion, so handedOver tells whether an attempt got
        // as far as delivering a sign-in. The tokens still go to the keeper, as they would after a
        // real one.
        button->setSignInHandler([this](SignedIn signedIn) {
            handedOver.push_back(signedIn.account.id);
            return auth->setTokens(signedIn.tokens);
        });
        return button;
    }

    // Waits until `count` assertions have reached the authenticator's held prompt.
    bool heldAt(QSignalSpy& held, int count) {
        // The spy's count is a running total, so heldAt(held, 2) after heldAt(held, 1) waits for
        // one more prompt. The count is checked before wait(), which notices just the signals that
        // arrive after it is called; a prompt held earlier would otherwise run into the ten-second
        // limit.
        while (held.count() < count) {
            if (!held.wait(10'000))
                return false;
        }
        return true;
    }

    std::vector<QString> handedOver;
};

TEST_F(DeviceSignInButton, WithoutARememberedAccountThereIsNoButtonAndNoAttempt) {
    auto button = recordingButton();
    button->componentComplete();
    EXPECT_FALSE(button->buttonShown());
    EXPECT_FALSE(button->startPending());
    button->frameShown();
    EXPECT_FALSE(button->busy());

    // Set up, but the keeper is signed in already: pressing does nothing.
    setUpDevice(ownerId);
    signInKeeper(ownerId);
    // Setting up the device and signing in send requests of their own; clearing them lets the
    // check below see what the press alone sends.
    cloud->clearRequests();
    EXPECT_TRUE(button->buttonShown()) << "follows the device sign-in";
    runTask(button->_run(false));
    EXPECT_FALSE(button->busy());
    EXPECT_TRUE(cloud->requests().empty());
    EXPECT_TRUE(handedOver.empty());
}

TEST_F(DeviceSignInButton, TheQuietAttemptStartsAfterTheFirstFrameAndAPressReplacesIt) {
    setUpDevice(ownerId);
    makeSession();
    restore();
    ASSERT_EQ(session->stage(), CloudStage::signedOut);
    passkeys->holdAssertions = true;
    QSignalSpy held(passkeys.get(), &SoftwarePasskeyAuthenticator::assertionHeld);
    cloud->clearRequests();

    DeviceSignInButtonState button;
    button.setSessionObject(session.get());
    button.componentComplete();
    ASSERT_TRUE(button.buttonShown());
    EXPECT_TRUE(button.startPending());
    EXPECT_FALSE(button.busy());
    EXPECT_TRUE(cloud->requests().empty()) << "nothing before the first frame";

    // Read before the quiet attempt starts, so that the sum further down covers it.
    const int attempts = device().attempt();
    button.frameShown();
    ASSERT_TRUE(heldAt(held, 1));
    EXPECT_TRUE(button.busy());
    EXPECT_TRUE(button.waitingForPasskey()) << "no spinner: the button stays pressable";
    // Conditional mediation lets the passkey be offered without a modal prompt, which suits an
    // attempt nobody asked for. After the press the same check finds ordinary mediation.
    EXPECT_EQ(passkeys->lastAssertion->mediation, PasskeyMediation::conditional);
    EXPECT_TRUE(passkeys->lastAssertion->preferImmediatelyAvailable);

    button.press();
    button.press();
    ASSERT_TRUE(heldAt(held, 2));
    // The quiet attempt, its cancellation and the ordinary attempt each add one, which makes
    // three. A second press that cancelled again, or started its own attempt, would push the
    // number higher.
    EXPECT_EQ(device().attempt(), attempts + 3) << "one cancel between the two attempts: the second press "
                                                   "waits with the first";
    EXPECT_TRUE(button.busy());
    EXPECT_FALSE(button.waitingForPasskey());
    EXPECT_EQ(passkeys->lastAssertion->mediation, PasskeyMediation::ordinary);
    EXPECT_EQ(button.error(), std::nullopt);

    // Holding is switched off before the release, so no later assertion can get stuck.
    passkeys->holdAssertions = false;
    passkeys->release();
    ASSERT_TRUE(waitFor([&] { return session->me() && session->me()->account.id == ownerId; }))
        << "the session's own sign-in completion took the sign-in";
    ASSERT_TRUE(waitOn(button, [&] { return !button.busy(); }));
    EXPECT_EQ(button.error(), std::nullopt);
    // Two prompts were opened, but the cancelled one must not reach the service, so a single login
    // is recorded.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/passkey/login")), 1);
}

TEST_F(DeviceSignInButton, SigningInAnotherWayMeanwhileEndsTheAttemptSilently) {
    setUpDevice(ownerId);
    passkeys->holdAssertions = true;
    QSignalSpy held(passkeys.get(), &SoftwarePasskeyAuthenticator::assertionHeld);
    auto button = recordingButton();
    button->componentComplete();
    button->frameShown();
    ASSERT_TRUE(heldAt(held, 1));

    // The keeper gets its tokens while the prompt is still held. The released assertion then comes
    // too late, and its result is dropped without an error and without a hand-over.
    signInKeeper(ownerId);
    passkeys->release();
    ASSERT_TRUE(waitOn(*button, [&] { return !button->busy(); }));
    EXPECT_EQ(button->error(), std::nullopt);
    EXPECT_TRUE(handedOver.empty());
}

TEST_F(DeviceSignInButton, GoingAwayCancelsTheRunningAttempt) {
    setUpDevice(ownerId);
    passkeys->holdAssertions = true;
    QSignalSpy held(passkeys.get(), &SoftwarePasskeyAuthenticator::assertionHeld);
    auto button = recordingButton();
    // The task is kept apart from the button because it is awaited after the button is destroyed,
    // and it has to come to its end without it.
    QCoro::Task<void> running = button->_run(true);
    ASSERT_TRUE(heldAt(held, 1));
    // Read just before the button goes, so the difference of one is the cancellation made by its
    // destruction.
    const int cancels = passkeys->cancels;
    button.reset();
    runTask(std::move(running));
    EXPECT_EQ(passkeys->cancels, cancels + 1);
    EXPECT_FALSE(device().busy()) << "the cancelled attempt ended";
    EXPECT_FALSE(auth->tokens());
    EXPECT_TRUE(handedOver.empty());
}

TEST_F(DeviceSignInButton, TheSignInScreenClosesThePromptOfTheSessionsDeviceSignIn) {
    setUpDevice(ownerId);
    makeSession();
    restore();
    passkeys->holdAssertions = true;
    QSignalSpy held(passkeys.get(), &SoftwarePasskeyAuthenticator::assertionHeld);
    auto button = recordingButton();
    QCoro::Task<void> running = button->_run(true);
    ASSERT_TRUE(heldAt(held, 1));

    SignInScreenState screen;
    screen.setSession(session.get());
    // Filled in by setSession(). The screen and the button hold no reference to each other here;
    // the call reaches the running attempt because both work on the same device sign-in.
    ASSERT_TRUE(screen.cancelDeviceSignIn);
    const int cancels = passkeys->cancels;
    runTask(screen.cancelDeviceSignIn());
    runTask(std::move(running));
    EXPECT_EQ(passkeys->cancels, cancels + 1);
    EXPECT_FALSE(button->busy());
    EXPECT_TRUE(handedOver.empty());
}

// Each failure on a fresh device and stand-in: the button shows the one sentence and nobody is signed in.
struct FailureCase {
    const char* name;
    // Device sign-in with a device credential instead of a passkey.
    bool deviceCredential;
    // Runs after the device has been set up, so the fault strikes the sign-in and not the set-up.
    std::function<void(DeviceViewsTest&, SoftwarePasskeyAuthenticator&, TestBiometricCheck&)> arrange;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class DeviceSignInButtonFailure : public DeviceSignInButton,
                                  public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DeviceSignInButtonFailure, ShowsTheOneSentence) {
    // Decided before setUpDevice(), so that without an available passkey the set-up falls to the
    // device credential the row asks for.
    passkeys->available = !GetParam().deviceCredential;
    setUpDevice(ownerId);
    GetParam().arrange(*this, *passkeys, *biometrics);
    auto button = recordingButton();
    runTask(button->_run(false));
    EXPECT_EQ(button->error(), failureText);
    EXPECT_FALSE(button->busy());
    EXPECT_TRUE(handedOver.empty());
    EXPECT_FALSE(auth->tokens());
}

// The answer carries a message of its own, "Something broke.", which the button must not show in
// place of its fixed sentence.
CloudStandin::Fault serverError(const QString& path) {
    CloudStandin::Fault fault;
    fault.method = "POST";
    fault.path = path;
    fault.kind = CloudStandin::FaultKind::answer;
    fault.status = 500;
    fault.body = R"({"error":"server_error","message":"Something broke."})";
    return fault;
}

// The last argument names each test after its row instead of its index. GoogleTest needs these
// names to be unique and made of letters, digits or underscores, so a new row's name can't contain
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceSignInButtonFailure,
    ::testing::Values(
        FailureCase{"PromptCancelled", false,
                    [](DeviceViewsTest&, SoftwarePasskeyAuthenticator& passkeys, TestBiometricCheck&) {
                        passkeys.failNext = QStringLiteral("CANCELED");
                    }},
        FailureCase{"PasskeyDeleted", false,
                    [](DeviceViewsTest&, SoftwarePasskeyAuthenticator& passkeys, TestBiometricCheck&) {
                        passkeys.forget(QStringLiteral("brenvik.test"));
                    }},
        FailureCase{"ServiceFails", false,
                    [](DeviceViewsTest& test, SoftwarePasskeyAuthenticator&, TestBiometricCheck&) {
                        test.cloudStandin().fault(
                            serverError(QStringLiteral("/api/auth/passkey/login/options")));
                    }},
        FailureCase{"FaceNotRecognised", true,
                    [](DeviceViewsTest&, SoftwarePasskeyAuthenticator&, TestBiometricCheck& check) {
                        check.answerNext = QStringLiteral("FAILED");
                    }},
        FailureCase{"CredentialGoneFromTheVault", true,
                    [](DeviceViewsTest& test, SoftwarePasskeyAuthenticator&, TestBiometricCheck&) {
                        test.secretStore().items.clear();
                    }}),
    [](const ::testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace brenvik::device_views_testing
