#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/biometric_vault.h"
#include "brenvik_app/src/cloud/device_sign_in.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/native_device_authenticator.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include "platform/core/method_channel.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/software_passkey_authenticator.h"
#include "platform/testing/test_biometric_check.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::CloudStandin;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;
using platform::testing::SoftwarePasskeyAuthenticator;
using platform::testing::TestBiometricCheck;

namespace {

// The second account, used where a credential turns out to belong to somebody other than the
// remembered owner.
const QString adminId = QStringLiteral("acct_admin");
// The vault puts this in front of its own key in the secure store. If the two drifted apart,
// hasVaultItem would answer false for everything, and checks that an item is gone would pass
// without meaning.
const QString storageName = QStringLiteral("brenvik.biometric.signin/");

// A biometric check that lets the test act while the person is being asked.
class PromptingCheck : public TestBiometricCheck {
public:
    std::function<void()> onPrompt;

    QCoro::Task<void> confirm(QString prompt, QString cancelText) override {
        // The callback is taken out of the member before it is called, so it runs for one prompt,
        // and a callback that sets onPrompt again is not overwritten.
        if (onPrompt)
            std::exchange(onPrompt, {})();
        // The base check starts after the callback has returned, so whatever the test did there
        // comes before the person's answer.
        auto asking = TestBiometricCheck::confirm(std::move(prompt), std::move(cancelText));
        co_await std::move(asking);
    }
};

// Device sign-in of a token keeper on the real cloud stand-in, with a software passkey authenticator and a
// biometric check the test answers. The stand-in offers every sign-in method unless a test says otherwise.
class DeviceSignInStandin : public StandinClientTest {
protected:
    // The fakes and the api are declared before auth on purpose: members are initialised in order,
    // and makeAuth reads them while auth is being initialised.
    std::shared_ptr<SoftwarePasskeyAuthenticator> passkeys = std::make_shared<SoftwarePasskeyAuthenticator>();
    std::shared_ptr<PromptingCheck> biometrics = std::make_shared<PromptingCheck>();
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    std::unique_ptr<ControlApi> api = apiAt(cloud->url());
    std::unique_ptr<Auth> auth = makeAuth(prefs, DeviceFacilities{passkeys, biometrics});

    // Dispose runs here while the members still exist. Afterwards auth is destroyed before the api
    // it was given by reference.
    ~DeviceSignInStandin() override { auth->dispose(); }

    // The preferences are a parameter so that a test can pass region-scoped ones. A test that
    // replaces auth disposes the old one first, because the destructor reaches just the current
    // one.
    std::unique_ptr<Auth> makeAuth(const Prefs& on, DeviceFacilities devices) {
        return std::make_unique<Auth>(*api, on, secrets, clock, timers, std::move(devices));
    }

    // The reference belongs to the current auth, so it has to be fetched again after a test has
    // replaced auth.
    DeviceSignIn& device() { return auth->deviceSignIn(); }

    void signInAsAccount(const QString& account) { runTask(auth->setTokens(signInAs(*api, account).tokens)); }

    // Enables device sign-in as the account, then leaves the session: the next sign-in starts signed out.
    void enableAs(const QString& account) {
        // The order matters: enabling needs the live session of the account, and clearing the
        // tokens afterwards leaves the kind and the remembered account in place for the next
        // sign-in.
        signInAsAccount(account);
        runTask(device().enable(account));
        runTask(auth->clearTokens());
    }

    // A fresh start for the owner: no passkey on the platform, the kind back to "declined", and passkeys
    // available or not.
    void startOver(bool platformHasPasskeys) {
        passkeys->forget(QStringLiteral("brenvik.test"));
        passkeys->available = platformHasPasskeys;
        runTask(device().setFlag(ownerId, QStringLiteral("declined")));
    }

    // The stand-in's sign-in options are exactly these from now on.
    void offer(const Json& options) {
        // This removes every earlier fault, not just an earlier offer. A test that also wants a
        // refusal has to set it after calling offer().
        cloud->clearFaults();
        CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = QStringLiteral("/api/auth/options");
        fault.kind = CloudStandin::FaultKind::answer;
        fault.body = QByteArray::fromStdString(options.dump());
        cloud->fault(fault);
    }

    void answerWith(QByteArray method, const QString& path, int status, int count = 1) {
        CloudStandin::Fault fault;
        fault.method = std::move(method);
        fault.path = path;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = status;
        fault.count = count;
        fault.body = QByteArray::fromStdString(
            Json{{"error", {{"code", "refused"}, {"message", "Refused by the test."}}}}.dump());
        cloud->fault(fault);
    }

    // The secret store's item of the account's biometric secret.
    QString vaultItem(const QString& account) { return storageName + device().vaultKey(account); }
    // Looks at the store's items directly, so it raises no prompt and also finds an item that the
    // check would no longer unlock.
    bool hasVaultItem(const QString& account) { return secrets->items.contains(vaultItem(account)); }

    // Read as device sign-in reads it (the check prompts once).
    std::optional<QString> keptRefreshToken(const QString& account) {
        return runTask(device().vault().read(device().vaultKey(account)));
    }

    // Whether a refresh token still buys tokens at the stand-in (a good one is spent by trying).
    bool refreshWorks(const QString& refreshToken) {
        try {
            runTask(api->refresh(refreshToken));
            return true;
        } catch (const ApiException&) {
            // An answer from the service counts as "no". Any other exception passes through and
            // fails the test.
            return false;
        }
    }

    // The account the tokens belong to, asked at the stand-in.
    QString accountOf(const Tokens& tokens) {
        return runTask(makeControlApi(*api, tokens.accessToken)->me()).account.id;
    }

    // Counts since the last clearRequests(), so a test clears right before the step it wants to
    // measure.
    int requestCount(const QByteArray& method, const QString& path) {
        return int(recorded(method, path).size());
    }

    // Counts DELETE requests on any path. Revoking a device credential is such a request, so 0
    // shows that nothing was revoked.
    int deleteCount() {
        int deletes = 0;
        for (const Json& request : cloud->requests())
            deletes += request.value("method", std::string()) == "DELETE" ? 1 : 0;
        return deletes;
    }

    // Turned off means "declined" and not an absent kind, so shouldOffer() will not bring the
    // question up again. The remembered account, the credential id and the vault item have to go
    // as well, or a later attempt would start from half a set-up.
    void expectTurnedOff(const QString& account) {
        EXPECT_EQ(device().kind(account), QString("declined"));
        EXPECT_FALSE(device().user());
        EXPECT_FALSE(device().sessionFlag(account));
        EXPECT_FALSE(device().hasUser());
        EXPECT_FALSE(hasVaultItem(account));
        EXPECT_FALSE(device().busy());
    }
};

} // namespace

TEST_F(DeviceSignInStandin, APasskeyComesFirstAndSignsInAgain) {
    int notices = 0;
    device().addListener([&notices] { ++notices; });
    enableAs(ownerId);
    EXPECT_EQ(device().kind(ownerId), QString("passkey"));
    EXPECT_EQ(device().user(), ownerId);
    EXPECT_TRUE(device().hasUser());
    // Enabling changes both the kind and the remembered account, yet listeners hear of it once.
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(device().busy());
    EXPECT_EQ(passkeys->credentialCount(), 1);
    // A passkey keeps nothing in the secret store and holds no device credential.
    EXPECT_FALSE(hasVaultItem(ownerId));
    EXPECT_FALSE(device().sessionFlag(ownerId));
    EXPECT_EQ(requestCount("POST", "/api/auth/device-credential"), 0);
    ASSERT_TRUE(passkeys->lastRegistration);
    EXPECT_EQ(passkeys->lastRegistration->rpId, "brenvik.test");

    struct Case {
        bool automatic;
        platform::PasskeyMediation mediation;
    };
    // An automatic attempt uses conditional mediation and prefers passkeys that are at hand. One
    // started by the person uses ordinary mediation. The same registered passkey serves both
    // rounds.
    for (const Case& c : {Case{false, platform::PasskeyMediation::ordinary},
                          Case{true, platform::PasskeyMediation::conditional}}) {
        SCOPED_TRACE(c.automatic);
        const std::optional<SignedIn> signedIn = runTask(device().signIn(c.automatic));
        ASSERT_TRUE(signedIn);
        EXPECT_EQ(signedIn->account.id, ownerId);
        EXPECT_EQ(accountOf(signedIn->tokens), ownerId);
        ASSERT_TRUE(passkeys->lastAssertion);
        EXPECT_EQ(passkeys->lastAssertion->mediation, c.mediation);
        EXPECT_EQ(passkeys->lastAssertion->preferImmediatelyAvailable, c.automatic);
        EXPECT_FALSE(device().busy());
    }
    // The login went without a bearer token: nobody was signed in.
    for (const Json& login : recorded("POST", "/api/auth/passkey/login"))
        EXPECT_EQ(clientHeaders(login).count("authorization"), 0u);
}

// Two reasons lead to the same fallback: in the first row the service offers passkeys and the
// platform has none, in the second it is the other way round. Both must end in a biometric kind
// with no passkey registered.
TEST_F(DeviceSignInStandin, ADeviceCredentialWhenPasskeysCannotBeUsedAndItRotates) {
    struct Case {
        const char* name;
        bool platformHasPasskeys;
        Json options;
    };
    const std::vector<Case> cases = {
        {"the platform has no passkeys", false, Json{{"passkey", true}, {"device_credential", true}}},
        {"the service offers none", true, Json{{"passkey", false}, {"device_credential", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearRequests();
        passkeys->available = c.platformHasPasskeys;
        offer(c.options);
        // The first round leaves the kind at "biometric". Setting it back makes the check below
        // prove that this round's enabling worked.
        runTask(device().setFlag(ownerId, QStringLiteral("declined")));
        enableAs(ownerId);
        EXPECT_EQ(device().kind(ownerId), QString("biometric"));
        EXPECT_EQ(device().user(), ownerId);
        EXPECT_EQ(passkeys->credentialCount(), 0);
        // Reading the token raises a prompt of its own, which is why the prompts are counted from
        // a later point.
        const std::optional<QString> first = keptRefreshToken(ownerId);
        ASSERT_TRUE(first);
        const std::optional<QString> firstId = device().sessionFlag(ownerId);
        ASSERT_TRUE(firstId);
        // The secret is in the device's store only: never in the preferences.
        EXPECT_FALSE(standinFileBytes(prefsPath).contains(first->toUtf8()));

        const int promptsBefore = biometrics->prompts;
        const std::optional<SignedIn> signedIn = runTask(device().signIn(false));
        ASSERT_TRUE(signedIn);
        EXPECT_EQ(signedIn->account.id, ownerId);
        EXPECT_EQ(accountOf(signedIn->tokens), ownerId);
        EXPECT_EQ(biometrics->prompts, promptsBefore + 1);
        EXPECT_EQ(biometrics->lastPrompt, "Sign in to Brenvik");
        EXPECT_EQ(biometrics->lastCancelText, "Cancel");

        // A new credential replaced the spent one, and the new one works the next time.
        const std::optional<QString> second = keptRefreshToken(ownerId);
        ASSERT_TRUE(second);
        EXPECT_NE(*second, *first);
        EXPECT_NE(device().sessionFlag(ownerId), firstId);
        // Using the first token here is harmless because signing in has already spent it. The
        // second one is not tried this way, since trying would use it up before the next sign-in
        // needs it.
        EXPECT_FALSE(refreshWorks(*first));
        EXPECT_TRUE(runTask(device().signIn(true)));
        EXPECT_EQ(device().kind(ownerId), QString("biometric"));
        // Renewal sends no DELETE: the old credential ended by being spent, so there is nothing to
        // revoke.
        EXPECT_EQ(deleteCount(), 0);
    }
}

TEST_F(DeviceSignInStandin, ThePromptSpeaksTheClientsLanguage) {
    // Without a passkey in the options the sign-in has to take the biometric way, the one that
    // hands its prompt texts to the check.
    offer(Json{{"device_credential", true}});
    api->setLanguage([] { return QStringLiteral("fa"); });
    enableAs(ownerId);
    ASSERT_TRUE(runTask(device().signIn(false)));
    EXPECT_EQ(biometrics->lastPrompt, QStringLiteral("ورود به Brenvik"));
    EXPECT_EQ(biometrics->lastCancelText, QStringLiteral("لغو"));
}

// Nothing ties the platform's passkey to the remembered account, so the mismatch shows only after
// the login has already opened a session for the admin.
TEST_F(DeviceSignInStandin, APasskeyOfAnotherAccountIsRefusedAndItsSessionEnded) {
    // The admin's passkey is the only one on this device, but the device remembers the owner.
    enableAs(adminId);
    // The flag alone is enough to make the owner look set up, as a passkey account has no vault
    // item that would be missing.
    runTask(device().setFlag(ownerId, QStringLiteral("passkey")));
    runTask(device().setUser(ownerId));
    // Whatever admin session is live now ends here, so that only the sign-in's own can remain.
    cloud->revokeAccount(adminId);

    const ApiException refused = standinRefusal(device().signIn(false));
    // The status is 400 here and 401 when a vault credential belongs to another account. The
    // difference decides what happens next: this refusal keeps the set-up, the 401 turns it off.
    EXPECT_EQ(refused.status(), 400);
    EXPECT_EQ(refused.code(), "different_account");
    EXPECT_EQ(refused.message(), "Choose the passkey for this account, or use another sign-in option.");
    // The admin session the stand-in handed out was logged out before the refusal.
    ASSERT_EQ(recorded("POST", "/api/auth/logout").size(), 1u);
    EXPECT_EQ(recorded("POST", "/api/auth/logout")[0].value("status", 0), 200);
    // The number of sessions this call still found to end. The first revocation had emptied the
    // list, so 0 means that the logout really closed the new one.
    EXPECT_EQ(cloud->revokeAccount(adminId), 0);
    // A 400 is no reason to turn device sign-in off.
    EXPECT_EQ(device().kind(ownerId), QString("passkey"));
    EXPECT_EQ(device().user(), ownerId);
    EXPECT_FALSE(device().busy());
}

// A 401 or 403 from the service tells the device that its credential is of no more use, so the
// set-up is removed locally. No DELETE follows.
TEST_F(DeviceSignInStandin, RefusalsTurnDeviceSignInOffWithoutRevoking) {
    struct Case {
        const char* name;
        bool passkey;
        std::function<void()> refuse;
        int status;
        // None: the stand-in's own code.
        std::optional<QString> code;
    };
    const std::vector<Case> cases = {
        {"the device credential was revoked", false, [this] { cloud->revokeAccount(ownerId); }, 401,
         std::nullopt},
        {"the refresh is forbidden", false, [this] { answerWith("POST", "/api/auth/refresh", 403); }, 403,
         "refused"},
        {"the credential belongs to another account", false,
         [this] {
             DeviceSignIn& signIn = device();
             // Puts the admin's valid token under the owner's key. The refresh then succeeds, and
             // the mismatch has to be found from the account it answers with.
             runTask(signIn.vault().write(signIn.vaultKey(ownerId),
                                          cloud->deviceCredential(adminId).refreshToken));
         },
         401, "different_account"},
        {"the passkey login is refused", true, [this] { answerWith("POST", "/api/auth/passkey/login", 401); },
         401, "refused"},
    };
    // Faults are cleared first so that a refusal from the previous row cannot hit this row's
    // set-up. startOver() also picks the way: without passkeys on the platform, enabling ends in a
    // biometric kind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        startOver(c.passkey);
        enableAs(ownerId);
        ASSERT_EQ(device().kind(ownerId), c.passkey ? QString("passkey") : QString("biometric"));
        // Comes after enabling, because a revocation done earlier would not touch the credential
        // that enabling creates.
        c.refuse();
        cloud->clearRequests();

        const ApiException refused = standinRefusal(device().signIn(false));
        EXPECT_EQ(refused.status(), c.status);
        if (c.code) {
            EXPECT_EQ(refused.code(), *c.code);
        }
        if (c.code == "different_account") {
            // The passkey way tells the person to choose another passkey. Here there is nothing to
            // choose, so the text names just the other options.
            EXPECT_EQ(refused.message(), "Use another sign-in option.");
        }
        expectTurnedOff(ownerId);
        EXPECT_EQ(deleteCount(), 0);
    }
}

TEST_F(DeviceSignInStandin, AMissingSecretTurnsItOffAndAnswersNothing) {
    struct Case {
        const char* name;
        std::function<void()> lose;
    };
    // In the second row the item is still in the store, but the changed set of enrolled fingers
    // makes it unreadable. It must be removed all the same, which expectTurnedOff() checks.
    const std::vector<Case> cases = {
        {"the item was deleted", [this] { secrets->items.remove(vaultItem(ownerId)); }},
        {"a finger was enrolled since", [this] { biometrics->enrolmentSet = "enrolled-set-2"; }},
    };
    offer(Json{{"device_credential", true}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second row changes this value, so each round sets it before enabling and the secret
        // is bound to a known set.
        biometrics->enrolmentSet = "enrolled-set-1";
        runTask(device().setFlag(ownerId, QStringLiteral("declined")));
        enableAs(ownerId);
        ASSERT_TRUE(hasVaultItem(ownerId));
        c.lose();
        cloud->clearRequests();

        // A lost secret gives an empty answer and not an exception, unlike a refusal by the
        // service.
        EXPECT_FALSE(runTask(device().signIn(false)));
        expectTurnedOff(ownerId);
        // Only the options were asked: no refresh and no revocation.
        EXPECT_EQ(requestCount("POST", "/api/auth/refresh"), 0);
        EXPECT_EQ(deleteCount(), 0);
    }
}

TEST_F(DeviceSignInStandin, CancelEndsAHeldAutomaticAttemptAndALaterOneWorks) {
    enableAs(ownerId);
    passkeys->holdAssertions = true;
    // The spy is made before the attempt starts. A task runs as soon as it is created, so a later
    // spy could miss the signal.
    QSignalSpy held(passkeys.get(), &SoftwarePasskeyAuthenticator::assertionHeld);
    QCoro::Task<std::optional<SignedIn>> automatic = device().signIn(true);
    ASSERT_TRUE(held.wait(10'000));
    EXPECT_TRUE(device().busy());
    // Cancelling has to raise this number, which sets the held attempt apart from any that
    // follows.
    const int attemptBefore = device().attempt();

    runTask(device().cancel());
    EXPECT_GT(device().attempt(), attemptBefore);
    // The held task is still awaited to its end. It must finish with an empty answer and must not
    // hang or throw.
    EXPECT_FALSE(runTask(std::move(automatic)));
    EXPECT_FALSE(device().busy());
    EXPECT_EQ(requestCount("POST", "/api/auth/passkey/login"), 0);
    // Still set up: a cancel is no refusal.
    EXPECT_EQ(device().kind(ownerId), QString("passkey"));

    // Without this the next attempt would be held as well and would not finish.
    passkeys->holdAssertions = false;
    const std::optional<SignedIn> explicitAttempt = runTask(device().signIn(false));
    ASSERT_TRUE(explicitAttempt);
    EXPECT_EQ(explicitAttempt->account.id, ownerId);
}

TEST_F(DeviceSignInStandin, ACancelledAttemptLogsOutTheSessionItObtained) {
    offer(Json{{"device_credential", true}});
    enableAs(ownerId);
    cloud->clearRequests();
    // The person cancels while the face is being checked; the attempt runs on to the end regardless.
    biometrics->onPrompt = [this] { auto cancelling = device().cancel(); };

    // The prompt is answered after the cancel, so the attempt goes on, spends the token and gets a
    // session. The caller no longer wants it, so the result is empty and the session is closed at
    // the service instead of staying open unseen.
    EXPECT_FALSE(runTask(device().signIn(false)));
    EXPECT_FALSE(device().busy());
    ASSERT_EQ(recorded("POST", "/api/auth/logout").size(), 1u);
    EXPECT_EQ(recorded("POST", "/api/auth/logout")[0].value("status", 0), 200);
    // enableAs() had cleared the tokens, so the bearer token on this request can come only from
    // the session the cancelled attempt obtained.
    EXPECT_EQ(clientHeaders(recorded("POST", "/api/auth/logout")[0]).count("authorization"), 1u);
}

// A failure of the check or the passkey sheet says nothing about the credential, so it reaches the
// caller with its own code and the set-up stays, in contrast to a refusal by the service.
TEST_F(DeviceSignInStandin, ThePlatformsFailuresPassOnUnchanged) {
    struct Case {
        const char* name;
        bool passkey;
        std::function<void()> fail;
        QString code;
    };
    const std::vector<Case> cases = {
        {"the face check was cancelled", false,
         [this] { biometrics->answerNext = QStringLiteral("CANCELED"); }, "CANCELED"},
        {"the face was not recognised", false, [this] { biometrics->answerNext = QStringLiteral("FAILED"); },
         "FAILED"},
        {"the passkey sheet was dismissed", true, [this] { passkeys->failNext = QStringLiteral("CANCELED"); },
         "CANCELED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver(c.passkey);
        enableAs(ownerId);
        const std::optional<QString> kind = device().kind(ownerId);
        // Set after enabling, so that the failure meets the sign-in and not the set-up.
        c.fail();
        try {
            runTask(device().signIn(false));
            ADD_FAILURE() << "signed in";
        } catch (const platform::PlatformException& error) {
            EXPECT_EQ(error.code(), c.code);
        }
        // Still set up for the next try.
        EXPECT_EQ(device().kind(ownerId), kind);
        EXPECT_EQ(device().user(), ownerId);
        EXPECT_FALSE(device().busy());
        // The failure was set for one use, so the same way works at once, with the same passkey or
        // secret.
        EXPECT_TRUE(runTask(device().signIn(false)));
    }
}

TEST_F(DeviceSignInStandin, OneEnableAtATime) {
    struct Case {
        const char* name;
        bool platformHasPasskeys;
        QByteArray method;
        QString path;
    };
    const std::vector<Case> cases = {
        {"passkey", true, "POST", "/api/auth/passkey/register/options"},
        {"device credential", false, "POST", "/api/auth/device-credential"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearRequests();
        startOver(c.platformHasPasskeys);
        signInAsAccount(ownerId);
        // The task runs up to its first wait when it is created, so busy is already true on the
        // next line without waiting for it.
        QCoro::Task<void> first = device().enable(ownerId);
        ASSERT_TRUE(device().busy());
        // The second returns at once, and a sign-in meanwhile answers nothing without a request.
        runTask(device().enable(ownerId), std::chrono::milliseconds(50));
        // The short limit separates an answer given at once from one that queues behind the
        // running enable.
        EXPECT_FALSE(runTask(device().signIn(false), std::chrono::milliseconds(50)));
        runTask(std::move(first));
        EXPECT_FALSE(device().busy());
        EXPECT_EQ(requestCount(c.method, c.path), 1);
        EXPECT_EQ(passkeys->credentialCount(), c.platformHasPasskeys ? 1 : 0);
        // One question for the options in the whole round: the first enable asked it, while the
        // second enable and the sign-in stopped before that point.
        EXPECT_EQ(requestCount("GET", "/api/auth/options"), 1);
    }
}

TEST_F(DeviceSignInStandin, NothingToSignInWithAsksNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The rows build on each other, as nothing is reset between them. The first needs a device
    // that remembers nobody, the second remembers the owner, and the third replaces the owner with
    // the admin, who has no kind at all. Order therefore matters.
    const std::vector<Case> cases = {
        {"no remembered account", [] {}},
        {"the remembered account declined",
         [this] {
             runTask(device().setUser(ownerId));
             runTask(device().setFlag(ownerId, QStringLiteral("declined")));
         }},
        {"the remembered account never set it up", [this] { runTask(device().setUser(adminId)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        cloud->clearRequests();
        // A remembered account is not enough for hasUser(): it also needs a kind that can sign in.
        EXPECT_FALSE(device().hasUser());
        EXPECT_FALSE(runTask(device().signIn(false)));
        EXPECT_TRUE(cloud->requests().empty()) << cloud->requests().dump();
    }
    // A passkey account once the service stops offering passkeys: nothing, and no biometric try either.
    enableAs(ownerId);
    // Set after enabling, since enabling has to find passkeys on offer to register one.
    offer(Json{{"device_credential", true}});
    cloud->clearRequests();
    const int prompts = biometrics->prompts;
    EXPECT_FALSE(runTask(device().signIn(false)));
    EXPECT_EQ(requestCount("POST", "/api/auth/passkey/login/options"), 0);
    EXPECT_EQ(requestCount("POST", "/api/auth/refresh"), 0);
    EXPECT_EQ(biometrics->prompts, prompts);
    // The set-up is kept when the service stops offering the way, as no credential was refused.
    EXPECT_EQ(device().kind(ownerId), QString("passkey"));
}

TEST_F(DeviceSignInStandin, ACredentialThatCannotBeKeptIsRevoked) {
    offer(Json{{"device_credential", true}});
    signInAsAccount(ownerId);
    cloud->clearRequests();
    secrets->failing = true;
    // The credential is created at the service first and stored second. When storing fails, no
    // device holds it, so it is revoked at once and neither kind nor account is recorded.
    EXPECT_THROW(runTask(device().enable(ownerId)), platform::UserError);
    secrets->failing = false;
    EXPECT_FALSE(device().busy());
    EXPECT_FALSE(device().kind(ownerId));
    EXPECT_FALSE(device().user());
    ASSERT_EQ(requestCount("POST", "/api/auth/device-credential"), 1);
    ASSERT_EQ(deleteCount(), 1);
    const Json revoked = cloud->requests().back();
    EXPECT_EQ(revoked.value("status", 0), 200);
    EXPECT_TRUE(QString::fromStdString(revoked.value("path", std::string()))
                    .startsWith("/api/auth/device-credential/"));

    // After a good sign-in a failed renewal of the credential only turns it off.
    runTask(device().enable(ownerId));
    runTask(auth->clearTokens());
    // Set after enabling, because enabling posts to the same path and would have taken the refusal
    // itself.
    answerWith("POST", "/api/auth/device-credential", 500);
    cloud->clearRequests();
    // The tokens are already there when the renewal fails, so the person is signed in. The old
    // refresh token is spent and no new one came, which leaves nothing for the next time, hence
    // turned off.
    const std::optional<SignedIn> signedIn = runTask(device().signIn(false));
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(accountOf(signedIn->tokens), ownerId);
    expectTurnedOff(ownerId);
    // The failed renewal issued no credential, so there is none to revoke.
    EXPECT_EQ(deleteCount(), 0);
}

TEST_F(DeviceSignInStandin, TheOfferNeedsAnUnaskedAccountBiometricsAndAWay) {
    // An offer needs four things together: no kind stored yet, a sensor with something enrolled,
    // options that could be fetched, and a usable way. A device credential is a way by itself, a
    // passkey just when the platform has passkeys too.
    struct Case {
        const char* name;
        std::optional<QString> kind;
        bool supported;
        bool enrolled;
        // None: the options request fails.
        std::optional<Json> options;
        bool platformHasPasskeys;
        bool offered;
    };
    const Json both{{"passkey", true}, {"device_credential", true}};
    const Json credentialOnly{{"device_credential", true}};
    const Json passkeyOnly{{"passkey", true}};
    const Json neither{{"email", true}};
    const std::vector<Case> cases = {
        {"never asked, everything there", std::nullopt, true, true, both, true, true},
        {"declined before", "declined", true, true, both, true, false},
        {"set up with a passkey", "passkey", true, true, both, true, false},
        {"set up with biometrics", "biometric", true, true, both, true, false},
        {"nothing enrolled", std::nullopt, true, false, both, true, false},
        {"no sensor", std::nullopt, false, false, both, true, false},
        {"device credential only", std::nullopt, true, true, credentialOnly, false, true},
        {"passkeys the platform has", std::nullopt, true, true, passkeyOnly, true, true},
        {"passkeys the platform lacks", std::nullopt, true, true, passkeyOnly, false, false},
        {"no way offered", std::nullopt, true, true, neither, true, false},
        {"the options cannot be fetched", std::nullopt, true, true, std::nullopt, true, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each row gets its own account, such as acct_offer_3, so a kind stored for one row cannot
        // decide another.
        const QString account = QStringLiteral("acct_offer_%1").arg(i);
        if (c.kind)
            runTask(device().setFlag(account, *c.kind));
        biometrics->supported = c.supported;
        biometrics->enrolled = c.enrolled;
        passkeys->available = c.platformHasPasskeys;
        if (c.options) {
            offer(*c.options);
        } else {
            cloud->clearFaults();
            // The count of 10 leaves room for the options being asked more than once in this row.
            // The faults are cleared before it because the offer of an earlier row would still
            // answer.
            answerWith("GET", "/api/auth/options", 500, 10);
        }
        EXPECT_EQ(runTask(device().shouldOffer(account)), c.offered);
        EXPECT_EQ(runTask(device().biometricsUsable()), c.supported && c.enrolled);
    }
    // Shown once per account: "Not now" records the refusal.
    biometrics->supported = biometrics->enrolled = true;
    offer(both);
    ASSERT_TRUE(runTask(device().shouldOffer(ownerId)));
    runTask(device().decline(ownerId));
    EXPECT_FALSE(runTask(device().shouldOffer(ownerId)));
    // Declining is kept per account: the owner's refusal does not silence the question for the
    // admin on the same device.
    EXPECT_TRUE(runTask(device().shouldOffer(adminId)));
}

TEST_F(DeviceSignInStandin, OutsideTheUkEveryKeyIsScopedToTheRegion) {
    auth->dispose();
    // The store underneath is the same one. The region shows just in the keys, where
    // brenvik.device_signin.user becomes brenvik.server.ir.brenvik.device_signin.user.
    auth = makeAuth(prefs.forRegion("ir"), DeviceFacilities{passkeys, biometrics});
    passkeys->available = false;
    enableAs(ownerId);
    ASSERT_EQ(device().kind(ownerId), QString("biometric"));
    const KeyValueStore& store = prefs.store();
    EXPECT_EQ(store.getString("brenvik.server.ir.brenvik.device_signin.user"), ownerId);
    EXPECT_EQ(store.getString("brenvik.server.ir.brenvik.device_signin." + ownerId), QString("biometric"));
    EXPECT_TRUE(store.getString("brenvik.server.ir.brenvik.device_signin.session." + ownerId));
    // The key without the region must stay empty, or another region would find an account
    // remembered that it does not know.
    EXPECT_FALSE(store.containsKey("brenvik.device_signin.user"));
    // The secure store is not part of the preferences, so the vault key has to carry the region
    // itself.
    EXPECT_TRUE(device().vaultKey(ownerId).startsWith("brenvik.server.ir.device-signin."));
    EXPECT_TRUE(keptRefreshToken(ownerId));
    EXPECT_TRUE(runTask(device().signIn(false)));
}

TEST_F(DeviceSignInStandin, WithoutTheDevicesFacilitiesItIsUnavailable) {
    auth->dispose();
    auth = makeAuth(prefs, DeviceFacilities{});
    signInAsAccount(ownerId);
    // A copy taken after signing in, which may store items of its own. Comparing with it shows
    // that the refused enable left nothing behind.
    const QMap<QString, QString> before = secrets->items;
    cloud->clearRequests();

    EXPECT_FALSE(runTask(device().biometricsUsable()));
    EXPECT_FALSE(runTask(device().shouldOffer(ownerId)));
    const ApiException refused = standinRefusal(device().enable(ownerId));
    // No request is sent in this test after the clearing, so this exception with its 503 is made
    // on the device and is not a service's answer.
    EXPECT_EQ(refused.status(), 503);
    EXPECT_EQ(refused.code(), "device_signin_unavailable");
    EXPECT_EQ(refused.message(), "Set up face or fingerprint recognition on this device first.");
    EXPECT_TRUE(refused.details().empty());
    EXPECT_FALSE(device().busy());
    EXPECT_FALSE(device().kind(ownerId));
    EXPECT_EQ(secrets->items, before);
    // Nothing was asked of the cloud: the device decided alone.
    EXPECT_TRUE(cloud->requests().empty()) << cloud->requests().dump();
    // The platform itself reports that it has no passkeys.
    try {
        runTask(device().authenticator().passkeysAvailable());
        ADD_FAILURE() << "the system's authenticator answered";
    } catch (const platform::PlatformException& error) {
        EXPECT_EQ(error.code(), "UNIMPLEMENTED");
    }
}

TEST_F(DeviceSignInStandin, AServerWithoutAnyWayRefusesToEnable) {
    // The one way offered is the one the platform lacks, so there is no fallback to a device
    // credential. The status and code match those of a device without biometrics, and the message
    // is what tells the two apart.
    offer(Json{{"passkey", true}});
    passkeys->available = false;
    signInAsAccount(ownerId);
    const ApiException refused = standinRefusal(device().enable(ownerId));
    EXPECT_EQ(refused.status(), 503);
    EXPECT_EQ(refused.code(), "device_signin_unavailable");
    EXPECT_EQ(refused.message(), "Device sign-in is not available on this server yet.");
    EXPECT_FALSE(device().busy());
    EXPECT_FALSE(device().kind(ownerId));
    // The failure leaves the object usable: once the platform has passkeys, enabling works.
    passkeys->available = true;
    runTask(device().enable(ownerId));
    EXPECT_EQ(device().kind(ownerId), QString("passkey"));
}
